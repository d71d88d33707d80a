/*
 * Walks the server's tree reply depth first and appends the path of each mixer, input, effect and
 * meter it records, so a position in these lists is the index the rack uses. The walk carries its
 * context in members: an input goes to the mixer recorded last, and an effect or meter to the
 * input recorded last while insideInput is set. The getters look an index up, use a fallback name
 * only while no tree was read, and pass the result through Join, which keeps an unknown index
 * empty.
 */
#include "Rack_MixerPaths.h"

#include "rack/client/Rack_SessionData.h"
#include "rack/client/Rack_Values.h"
#include "model/CMxPropertyTable.h"
#include "model/CMxTypes.h"

#include <juce_events/juce_events.h>

namespace
{
constexpr int defaultInsertCount = 8;

// The "value" of a property in a node's "properties", or void.
juce::var propertyValue (const juce::var& properties, int propertyId)
{
    const auto& property = properties[CMxPropertyTable::GetNetworkName (propertyId)];
    return property.getDynamicObject() != nullptr ? property["value"] : juce::var();
}

// A child name becomes one path component; anything that could change the path's meaning is refused.
bool isPlainChildName (const juce::String& name)
{
    // A name such as "a/b" would read as two levels once ReadTree joins it into a path. A refused
    // child is skipped with everything below it.
    return name.isNotEmpty() && name.length() <= 64 && name != "." && name != ".."
           && ! name.containsAnyOf ("/?&=%\\ \t\r\n");
}
} // namespace

void Rack_MixerPaths::SetFromTree (const juce::var& tree)
{
    // Indexes come from the list sizes, so entries left from an earlier tree would shift every new
    // one.
    Clear();
    // Set even when the reply turns out to hold nothing: from here on an unlisted index gives an
    // empty path instead of a fallback name.
    treeRead = true;
    ReadTree (tree, "/", 0);
    insideInput = false;
}

void Rack_MixerPaths::Clear()
{
    treeRead = false;
    insideInput = false;
    mixerPaths.clear();
    mixerTypeIds.clear();
    channelPaths.clear();
    channelMixer.clear();
    effectPaths.clear();
    meterPaths.clear();
}

void Rack_MixerPaths::ReadTree (const juce::var& node, const juce::String& path, int depth)
{
    // The root is depth 0, so nodes at depth 12 are still read and their children are not.
    if (depth > maxTreeDepth || node.getDynamicObject() == nullptr)
        return;

    const auto& properties = node["properties"];
    int type = -1;

    // A node without a readable type is not recorded itself, but its children are still read
    // below.
    if (properties.getDynamicObject() != nullptr && Rack_Values::Read (propertyValue (properties, kPropType), type))
    {
        switch (type)
        {
            case kMixer:
            {
                insideInput = false;

                if ((int) mixerPaths.size() >= maxMixers)
                    break;

                mixerPaths.push_back (path);
                int typeId = -1;

                if (Rack_Values::Read (propertyValue (properties, kPropMixerTypeId), typeId))
                    mixerTypeIds[path] = typeId;

                break;
            }

            case kInput:
            {
                insideInput = false;

                // insideInput is already false here, so the effects and meters of an input that is
                // not recorded are left out too, instead of joining the previous channel.
                if (mixerPaths.empty() || (int) channelPaths.size() >= maxChannels)
                    break;

                // Numbering runs on across mixers: after two mixers with 16 inputs each, the first
                // input of the third becomes channel 32 and belongs to mixer 2.
                const int channel = (int) channelPaths.size();
                channelMixer[channel] = (int) mixerPaths.size() - 1;
                channelPaths.push_back (path);
                bool stereo = false;

                // The path asked about has the same text that GetChannelValuePath builds for this
                // channel; a different spelling would miss the waiting set.
                if (session != nullptr && ! IsSetPending (Join (path, PropertyName (kPropStereo) + "/value"))
                    && Rack_Values::Read (propertyValue (properties, kPropStereo), stereo))
                    session->SetStereo (channel, stereo, false);

                // Must be set before the children are read below, so that the effects and meters
                // among them go to this channel.
                insideInput = true;
                break;
            }

            // A bus is not recorded, but it ends the input before it; otherwise its effects and
            // meters would be added to that channel.
            case kAuxBus: insideInput = false; break;

            case kEffect:
            {
                if (! insideInput)
                    break;

                const int channel = (int) channelPaths.size() - 1;
                auto& effects = effectPaths[channel];

                if ((int) effects.size() >= maxChildrenPerChannel)
                    break;

                // The slot is the effect's position in the walk, not a number taken from its name:
                // the third effect recorded gets slot 2.
                effects.push_back (path);
                juce::String name;

                if (session != nullptr && ! IsSetPending (Join (path, PropertyName (kPropEffectName) + "/value"))
                    && Rack_Values::Read (propertyValue (properties, kPropEffectName), name))
                    session->SetEffectName (channel, (int) effects.size() - 1, name, false);

                break;
            }

            case kMeter:
            {
                if (! insideInput)
                    break;

                auto& meters = meterPaths[(int) channelPaths.size() - 1];

                if ((int) meters.size() < maxChildrenPerChannel)
                    meters.push_back (path);

                break;
            }

            // Other node types leave insideInput alone, so an effect nested below one of them
            // still goes to the input around it.
            default: break;
        }
    }

    // The order of the children decides the indexes. Each path ends in a slash, as in "/mixer_0/"
    // and then "/mixer_0/input_3/", so names can be appended directly.
    if (auto* children = node["children"].getDynamicObject())
        for (const auto& child : children->getProperties())
            if (const auto name = child.name.toString(); isPlainChildName (name))
                ReadTree (child.value, path + name + "/", depth + 1);
}

//==============================================================================
juce::String Rack_MixerPaths::PropertyName (int propertyId)
{
    return CMxPropertyTable::GetNetworkName (propertyId);
}

juce::String Rack_MixerPaths::Join (const juce::String& base, const juce::String& tail)
{
    // Without this check an unknown index would give a text such as "Stereo/value", which has lost
    // the node it belongs to.
    return base.isEmpty() ? juce::String() : base + tail;
}

juce::String Rack_MixerPaths::GetMixerPath (int mixer) const
{
    if (mixer >= 0 && mixer < (int) mixerPaths.size())
        return mixerPaths[(size_t) mixer];

    if (! treeRead && mixer >= 0)
        return "/mixer_" + juce::String (mixer) + "/";

    return {};
}

int Rack_MixerPaths::GetMixerTypeId (int mixer) const
{
    if (mixer < 0 || mixer >= (int) mixerPaths.size())
        return -1;

    // A recorded mixer whose type could not be read has no entry, so -1 does not prove that the
    // mixer is missing.
    const auto found = mixerTypeIds.find (mixerPaths[(size_t) mixer]);
    return found != mixerTypeIds.end() ? found->second : -1;
}

juce::String Rack_MixerPaths::GetMixerValuePath (int mixer, int propertyId) const
{
    return Join (GetMixerPath (mixer), PropertyName (propertyId) + "/value");
}

juce::String Rack_MixerPaths::GetChannelPath (int channel) const
{
    if (channel >= 0 && channel < (int) channelPaths.size())
        return channelPaths[(size_t) channel];

    // The fallback places every channel under mixer 0: channel 40 gives "/mixer_0/input_40/".
    if (! treeRead && channel >= 0)
        return "/mixer_0/input_" + juce::String (channel) + "/";

    return {};
}

juce::String Rack_MixerPaths::GetChannelPropertyPath (int channel, int propertyId) const
{
    return Join (GetChannelPath (channel), PropertyName (propertyId));
}

juce::String Rack_MixerPaths::GetChannelValuePath (int channel, int propertyId) const
{
    return Join (GetChannelPath (channel), PropertyName (propertyId) + "/value");
}

juce::String Rack_MixerPaths::GetMeterPath (int channel, int meter) const
{
    // Meters have no fallback name, so before the first tree this is empty for every channel.
    const auto found = meterPaths.find (channel);

    if (found == meterPaths.end() || meter < 0 || meter >= (int) found->second.size())
        return {};

    return found->second[(size_t) meter];
}

juce::String Rack_MixerPaths::GetMeterValuePath (int channel, int meter, int propertyId) const
{
    return Join (GetMeterPath (channel, meter), PropertyName (propertyId) + "/value");
}

juce::String Rack_MixerPaths::GetEffectPath (int channel, int slot) const
{
    if (slot < 0)
        return {};

    const auto found = effectPaths.find (channel);

    if (found != effectPaths.end())
        return slot < (int) found->second.size() ? found->second[(size_t) slot] : juce::String();

    // A negative channel must be stopped here, because its empty channel path would leave just
    // "effect_1/" for slot 1. Channel 2 with slot 1 gives "/mixer_0/input_2/effect_1/".
    if (! treeRead && channel >= 0)
        return GetChannelPath (channel) + "effect_" + juce::String (slot) + "/";

    return {};
}

juce::String Rack_MixerPaths::GetEffectPropertyPath (int channel, int slot, int propertyId) const
{
    return Join (GetEffectPath (channel, slot), PropertyName (propertyId));
}

juce::String Rack_MixerPaths::GetEffectValuePath (int channel, int slot, int propertyId) const
{
    return Join (GetEffectPath (channel, slot), PropertyName (propertyId) + "/value");
}

int Rack_MixerPaths::GetChannelMixer (int channel) const
{
    const auto found = channelMixer.find (channel);
    return found != channelMixer.end() ? found->second : 0;
}

int Rack_MixerPaths::GetInsertCount (int channel) const
{
    // A channel that the tree listed without effects has no entry either, so it answers 8 and not
    // 0, although GetEffectPath then gives no path for its slots.
    const auto found = effectPaths.find (channel);
    return found != effectPaths.end() ? (int) found->second.size() : defaultInsertCount;
}
