#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

class CMxBase;

/** A mixer template: one interface model the mixer supports. It names the model's mixer type, lists the
    device type codes of the units it serves and carries the model's built-in default session, from which the
    mixer server builds the mixer of a fresh unit or a new session. Templates are registered in MixerFactory.
*/
class MixerTypeBase
{
public:
    /** A template with a display name and a mixer type id (the mixer's kPropMixerTypeId), serving no device
        type until AddDeviceType. */
    MixerTypeBase (const juce::String& displayName, int32_t mixerTypeId);

    virtual ~MixerTypeBase() = default;

    /** The mixer type id. */
    int32_t GetMixerTypeId() const noexcept { return typeId; }

    /** The display name ("Talvern"). */
    const juce::String& GetName() const noexcept { return name; }

    /** Adds a device type code of a unit this template serves. */
    void AddDeviceType (int32_t code);

    /** True when the code is one the template serves. */
    bool SupportsDeviceType (int32_t code) const;

    /** The built-in default session: a complete session document holding the root and the template's mixer
        with all its channels and their starting values. */
    virtual juce::String GetDefaultSession() = 0;

    /** Builds the template's mixer in code, adds it to the parent and answers it, or null. The running system
        builds mixers from the default session instead.

        The build is handed to the engine services' codeBuiltMixerBuilder (the layer of the concrete mixer
        classes makes it with its object factory); without one nothing is built (null). */
    virtual CMxBase* CreateMixer (CMxBase* parent);

private:
    juce::String name;
    int32_t typeId;
    std::vector<int32_t> deviceTypes;

    JUCE_DECLARE_NON_COPYABLE (MixerTypeBase)
};
