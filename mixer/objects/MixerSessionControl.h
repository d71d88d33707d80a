#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class CMxBase;

/** What the mixer objects ask of the engine that runs them: replacing the session, adding and removing mixers,
    the reload in progress and the connecting notice.

    The engine's services hold its implementation (EngineServices::sessionControl) while it runs. Otherwise the
    defaults below stand in: no session changes, no reload in progress, no notice, so mixer objects also work on
    their own (in tests and tools). Message thread only.
*/
class MixerSessionControl
{
public:
    virtual ~MixerSessionControl() = default;

    /** The control in use: the engine services' one, else the defaults. */
    static MixerSessionControl& get();

    /** Replaces the session by the default session of a mixer type (-1: the running session's) for a unit (-1: a
        free session-only id). The default does nothing. */
    virtual void NewSession (int /*mixerTypeId*/, uint64_t /*hardwareId*/) {}

    /** Adds a mixer of a type from its default session. The default does nothing. */
    virtual void AddMixer (int /*mixerTypeId*/) {}

    /** Removes one mixer from the session. The default does nothing. */
    virtual void RemoveMixer (CMxBase* /*mixer*/) {}

    /** Loads the default session of a mixer type for a unit and answers that unit's mixer, or null. The default
        loads nothing and answers null. */
    virtual CMxBase* LoadDefaultSessionForType (int /*mixerTypeId*/, uint64_t /*hardwareId*/, bool /*add*/)
    {
        return nullptr;
    }

    /** With two merged mixers, copies the first one's ADAT inputs into the given one. The default does nothing. */
    virtual void SyncMergedMixerInputs (CMxBase* /*mixer*/) {}

    /** True while a session reload remembers the unit of a hardware id as online. The default: no reload runs. */
    virtual bool WasHardwareOnlineBeforeReload (uint64_t /*hardwareId*/) { return false; }

    /** Shows the connecting notice, holding the update ticks while it is open when asked, and returns at once;
        connected runs once the notice has closed, told whether the units have settled: its wait ran out or its user
        closed it (false: a quit or a stop closed it). The default shows nothing and runs connected at once. */
    virtual void ShowConnectingToHardware (bool /*pauseTimers*/, std::function<void (bool settled)> connected)
    {
        if (connected)
            connected (true);
    }
};
