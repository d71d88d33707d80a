#pragma once

#include "model/CMxObject.h"

/** Holds the one mixer object that a component or window is bound to (or none). */
class MixerConnection
{
public:
    MixerConnection() = default;

    /** Clears the pointer; the object itself is never deleted through it. */
    virtual ~MixerConnection();

    /** Binds to an object (may be null). */
    virtual void attachToMixerObject (DMixer::CMxObject* object);

    /** Unbinds. */
    virtual void detachFromMixerObject();

    /** The bound object, or null. */
    DMixer::CMxObject* getMixerObject() const noexcept { return mixerObject; }

protected:
    DMixer::CMxObject* mixerObject = nullptr;

private:
    MixerConnection (const MixerConnection&) = delete;
    MixerConnection& operator= (const MixerConnection&) = delete;
};
