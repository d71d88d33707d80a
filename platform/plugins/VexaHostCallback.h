#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
class AudioPluginInstance;
}

/** What a host answers when one of its plug-ins asks it something through a vendor-specific request.

    The host (an insert chain) implements this and hands it to every plug-in it holds with
    VexaPluginInstance::setHostCallback. The plug-in calls it on the thread it asks from; the record pointer comes
    straight from the plug-in, so an implementation checks it (null, size field too small) before writing.
*/
class VexaHostCallback
{
public:
    virtual ~VexaHostCallback() = default;

    /** Answers 'CHGM': fills the PluginHostInfo at record for the asking plug-in. 1 when filled, 0 when refused. */
    virtual juce::pointer_sized_int getHostInfo (juce::AudioPluginInstance& asking, void* record) = 0;

    /** Answers 'CHGN': fills the PluginNeighbourInfo at record for the asking plug-in. 1 when filled, 0 when
        refused. */
    virtual juce::pointer_sized_int getNeighbourInfo (juce::AudioPluginInstance& asking, void* record) = 0;
};
