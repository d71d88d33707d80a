#pragma once

#include "model/CMxTypes.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <vector>

class Rack_SessionData;

/** Turns the rack's indexes (mixer, channel, insert slot, meter) into server paths and back.

    It is filled from the server's recursive tree reply: every mixer and every input channel in tree order, and
    per channel its insert effects and meters. Channel indexes run over all mixers. Before the first tree the
    mixer, channel and effect paths fall back to the usual names of mixer 0; once a tree was read, an index it
    did not list has no path (empty text), and every path built on an empty one stays empty. The tree's
    "Stereo" and "EffectName" values go to the session values on the way, except where a set of that value is
    still waiting for its echo: the tree may have been read before the set arrived. Message thread only.
*/
class Rack_MixerPaths
{
public:
    static constexpr int maxMixers = 16;             ///< mixers beyond this many are not recorded
    static constexpr int maxChannels = 1024;         ///< channels beyond this many are not recorded
    static constexpr int maxChildrenPerChannel = 64; ///< effects or meters per channel beyond this are not recorded
    static constexpr int maxTreeDepth = 12;          ///< nodes deeper than this are not read

    /** An empty index; the tree's values go nowhere until a session is set. */
    Rack_MixerPaths() = default;

    /** Sets the session values that receive the tree's "Stereo" and "EffectName" values (null: none). */
    void SetSession (Rack_SessionData* sessionData) noexcept { session = sessionData; }

    /** Sets what tells whether a set of a value path still waits for its echo (none: no set ever waits). */
    void SetPendingSetCheck (std::function<bool (const juce::String& valuePath)> check)
    {
        isSetPending = std::move (check);
    }

    /** Clears the index and reads a tree reply. */
    void SetFromTree (const juce::var& tree);
    /** Forgets everything, back to the state before any tree (fallback paths). */
    void Clear();

    //==============================================================================
    /** The name that ends a property's paths on the server, from the mixer's one property table ("" for an id
        out of range). Every path the rack builds names its property by id through this. */
    static juce::String PropertyName (int propertyId);

    juce::String GetRootPath() const { return "/"; }
    juce::String GetRootValuePath (int propertyId) const { return "/" + PropertyName (propertyId) + "/value"; }
    juce::String GetRootChildPath (int propertyId, const juce::String& child) const
    {
        return "/" + PropertyName (propertyId) + "/" + child;
    }

    juce::String GetMixerPath (int mixer) const;
    /** The "MixerTypeId" of a MADI unit. */
    static constexpr int mixerTypeMADI = kMixerTypeM64;

    /** The mixer's "MixerTypeId"; -1 when none was recorded. */
    int GetMixerTypeId (int mixer) const;
    juce::String GetMixerValuePath (int mixer, int propertyId) const;

    juce::String GetChannelPath (int channel) const;
    juce::String GetChannelPropertyPath (int channel, int propertyId) const;
    juce::String GetChannelValuePath (int channel, int propertyId) const;

    juce::String GetMeterPath (int channel, int meter) const;
    juce::String GetMeterValuePath (int channel, int meter, int propertyId) const;

    juce::String GetEffectPath (int channel, int slot) const;
    juce::String GetEffectPropertyPath (int channel, int slot, int propertyId) const;
    juce::String GetEffectValuePath (int channel, int slot, int propertyId) const;

    /** The number of insert effects recorded for the channel; 8 when it has none recorded. */
    int GetInsertCount (int channel) const;

    /** The number of mixers and of channels recorded. */
    int GetNumMixers() const noexcept { return (int) mixerPaths.size(); }
    int GetNumChannels() const noexcept { return (int) channelPaths.size(); }

private:
    void ReadTree (const juce::var& node, const juce::String& path, int depth);
    static juce::String Join (const juce::String& base, const juce::String& tail);

    bool IsSetPending (const juce::String& valuePath) const { return isSetPending && isSetPending (valuePath); }

    Rack_SessionData* session = nullptr;
    std::function<bool (const juce::String&)> isSetPending;
    bool treeRead = false;
    bool insideInput = false;
    std::vector<juce::String> mixerPaths;
    std::map<juce::String, int> mixerTypeIds;
    std::vector<juce::String> channelPaths;
    std::map<int, int> channelMixer;
    std::map<int, std::vector<juce::String>> effectPaths;
    std::map<int, std::vector<juce::String>> meterPaths;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** True once a tree reply was read. */
    bool HasTree() const noexcept { return treeRead; }
    /** The index of the channel's mixer; 0 for a channel that is not recorded. */
    int GetChannelMixer (int channel) const;
};
