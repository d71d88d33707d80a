#pragma once

#include "model/MixerTypeBase.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

/** The registry of mixer templates: which template serves a unit's device type, a template's display name
    and default session text, and its code-built mixer.

    Made on first use (getInstance) with the templates "Talvern" (mixer type 0), "Talvern 16" (1) and "Tolvane"
    (3), in that order; the "Pellorin" template (2) exists but is not registered, so lookups of type 2 find
    nothing. Deleted at shutdown. Used on the message thread.
*/
class MixerFactory : private juce::DeletedAtShutdown
{
public:
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (MixerFactory)

    /** The first registered template with a mixer type id, or null. */
    MixerTypeBase* FindType (int32_t mixerTypeId) const;

    /** True when a template with the mixer type id is registered. */
    bool HasMixerType (int32_t mixerTypeId) const { return FindType (mixerTypeId) != nullptr; }

    /** The mixer type id of the last registered template serving a device type code; -1 when none does. */
    int32_t GetMixerTypeIdForDevice (int32_t deviceTypeCode) const;

    /** The display name of a mixer type; empty when not registered. */
    juce::String GetMixerTypeName (int32_t mixerTypeId) const;

    /** The default session text of a mixer type; empty when not registered. */
    juce::String GetDefaultSession (int32_t mixerTypeId) const;

    /** The code-built mixer of a mixer type under the parent (MixerTypeBase::CreateMixer); null when not
        registered. */
    CMxBase* CreateMixer (int32_t mixerTypeId, CMxBase* parent) const;

    /** The mixer type id of the template at an index of registration; -1 when the index is out of range. */
    int32_t GetTypeIdAt (int32_t index) const;

    /** The number of registered templates. */
    int32_t GetNumTypes() const noexcept { return (int32_t) types.size(); }

    /** Registers a template (null is ignored) and answers its index, or -1. The factory owns it. */
    int32_t AddType (std::unique_ptr<MixerTypeBase> type);

private:
    MixerFactory();
    ~MixerFactory() override;

    std::vector<std::unique_ptr<MixerTypeBase>> types;

    JUCE_DECLARE_NON_COPYABLE (MixerFactory)
};
