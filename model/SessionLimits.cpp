/*
 * Measures a session against fixed limits and against channel counts taken from the registered
 * templates, and answers the first excess as text. The text check only counts opening tags, so it
 * can run before parsing; the tree check then goes down from root to mixers, channels and effects,
 * counting by object type.
 */
#include "model/SessionLimits.h"

#include "model/CMxBase.h"
#include "model/MixerFactory.h"
#include "platform/text/BoundedDocument.h"

#include <array>
#include <string_view>

namespace
{
// One index ties together the types, their words and the counts, so all three keep the same order.
constexpr std::array<int, 3> channelTypes { kInput, kAuxBus, kOutput };
constexpr std::array<const char*, 3> channelWords { "inputs", "aux buses", "outputs" };

// The largest count of each channel type among the mixers of the registered templates' default sessions.
const std::array<int, 3>& mostChannels()
{
    // Worked out on first use and then kept, so templates registered after that do not raise the
    // limits.
    static const auto counts = []
    {
        std::array<int, 3> most {};
        auto& factory = *MixerFactory::getInstance();

        for (int i = 0; i < factory.GetNumTypes(); ++i)
        {
            const auto document = BoundedDocument::parseXml (factory.GetDefaultSession (factory.GetTypeIdAt (i)));
            const auto* tree = document != nullptr ? document->getChildByName ("mixer_tree") : nullptr;
            const auto* root = tree != nullptr ? tree->getChildByName ("mixer_object") : nullptr;

            // A default session that does not parse or has no root object adds nothing to the
            // limits.
            if (root == nullptr)
                continue;

            for (const auto* mixer : root->getChildWithTagNameIterator ("mixer_object"))
            {
                std::array<int, 3> counted {};

                for (const auto* channel : mixer->getChildWithTagNameIterator ("mixer_object"))
                    for (size_t k = 0; k < channelTypes.size(); ++k)
                        if (CMxBase::XmlObjectTypeOf (*channel) == channelTypes[k])
                            ++counted[k];

                // Takes the largest count per type, not a sum: mixers with 22 and 26 inputs give
                // 26. The limits for inputs and outputs may thus come from different models.
                for (size_t k = 0; k < channelTypes.size(); ++k)
                    most[k] = juce::jmax (most[k], counted[k]);
            }
        }

        return most;
    }();

    return counts;
}
} // namespace

int SessionLimits::GetMostChannels (int objectType)
{
    for (size_t k = 0; k < channelTypes.size(); ++k)
        if (channelTypes[k] == objectType)
            return mostChannels()[k];

    return 0;
}

juce::String SessionLimits::FindExcess (const juce::XmlElement& tree)
{
    const auto* root = tree.getChildByName ("mixer_object");

    if (root == nullptr)
        return {};

    int mixers = 0;

    for (const auto* mixer : root->getChildWithTagNameIterator ("mixer_object"))
    {
        // Objects of other types are passed over with all they contain.
        if (CMxBase::XmlObjectTypeOf (*mixer) != kMixer)
            continue;

        if (++mixers > kMostMixers)
            return "more than " + juce::String (kMostMixers) + " mixers";

        std::array<int, 3> counted {};

        for (const auto* channel : mixer->getChildWithTagNameIterator ("mixer_object"))
        {
            const auto type = CMxBase::XmlObjectTypeOf (*channel);

            // The count rises only when the type matches, because && stops before the increment
            // otherwise. With a limit of 2 aux buses, the third one is refused.
            for (size_t k = 0; k < channelTypes.size(); ++k)
                if (type == channelTypes[k] && ++counted[k] > mostChannels()[k])
                    return "more than " + juce::String (mostChannels()[k]) + " " + channelWords[k] + " in a mixer";

            // Starts again for each channel, so the ninth effect in any one channel is refused.
            int effects = 0;

            for (const auto* effect : channel->getChildWithTagNameIterator ("mixer_object"))
                if (CMxBase::XmlObjectTypeOf (*effect) == kEffect && ++effects > kMostEffectsPerChannel)
                    return "more than " + juce::String (kMostEffectsPerChannel) + " effects in a channel";
        }
    }

    return {};
}

juce::String SessionLimits::FindExcessInText (const juce::String& text)
{
    // Comes to 1 + 4 * (1 + 64 * 9) = 2309, so the 2310th tag is refused.
    const auto most = kMostObjectsInText;
    const std::string_view bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    const std::string_view tag ("<mixer_object");
    int objects = 0;

    // Closing tags do not match, as a slash follows their bracket. Going on after each match keeps
    // the search to one pass.
    for (auto found = bytes.find (tag); found != std::string_view::npos; found = bytes.find (tag, found + tag.size()))
        if (++objects > most)
            return "more than " + juce::String (most) + " mixer objects";

    return {};
}
