#pragma once

#include <cstdint>

class CMxBase;

/** What the unit list asks of the root of the mixer tree: the mixer that serves a unit, whose type and unit order
    make the name the list composes for the unit.

    The root class implements this beside CMxBase; while the root does not (or there is no root), no unit has a
    mixer. Message thread only.
*/
class MixerDeviceListRoot
{
public:
    virtual ~MixerDeviceListRoot() = default;

    /** The first mixer, by mixer index, with that hardware id; null when none. */
    virtual CMxBase* FindMixerOfUnit (uint64_t hardwareId) = 0;

    /** FindMixerOfUnit of the root, when it has it; else null. */
    static CMxBase* FindMixerOfUnitInRoot (uint64_t hardwareId);
};
