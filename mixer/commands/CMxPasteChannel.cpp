/*
 * Loads one copied channel element into several channels. The posted paths are looked up one by
 * one, and those that do not fit are skipped. Each match gets its own trimmed copy, so the
 * clipboard stays whole for the next paste.
 */
#include "mixer/commands/CMxPasteChannel.h"

#include "mixer/objects/CMxChannelSlots.h"
#include "mixer/commands/CMxCopyChannelClipboard.h"
#include "mixer/plugins/StPluginHelperBatch.h"
#include "model/CMxBase.h"

CMxPasteChannel::CMxPasteChannel()
    : CMxPostCommand ("pasteChannel")
{
}

void CMxPasteChannel::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
        object->setProperty ("channelPaths", juce::Array<juce::var> { "<path 1>", "<path 2>", "<------>", "<path N>" });
}

int CMxPasteChannel::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    // Null when the clipboard has not been created yet, which is refused below like an empty one.
    auto* clipboard = CMxCopyChannelClipboard::getInstanceWithoutCreating();
    const auto* paths = command["channelPaths"].getArray();

    if (clipboard == nullptr || clipboard->elements.isEmpty() || paths == nullptr)
        return kMxErrCommand;

    const auto& copied = *clipboard->elements.getFirst();
    bool pasted = false;

    {
        // Each chain the loads touch is rebuilt once, when the batch ends.
        StPluginHelperBatch batch;

        for (const auto& path : *paths)
        {
            auto* channel = CMxChannelSlots::FindChannel (path.toString());

            // An input's settings make no sense on an aux bus, nor the other way round.
            if (channel == nullptr || ! CMxChannelSlots::IsElementOfType (copied, *channel))
                continue;

            // DropSlotsOutside trims the element to this channel's slots. Trimming the clipboard's
            // own element instead would lose slots that a later channel in the list may have.
            juce::XmlElement element (copied);
            CMxChannelSlots::DropSlotsOutside (element, *channel);
            channel->LoadFromXmlInPlace (element, false, {});
            pasted = true;
        }
    }

    return pasted ? kMxSuccess : kMxErrCommand;
}
