/*
 * Copies a channel by saving it to XML, stripping its physical identity and replacing the
 * clipboard's content. The steps that can fail come before the clipboard is touched.
 */
#include "mixer/commands/CMxCopyChannel.h"

#include "mixer/objects/CMxChannelSlots.h"
#include "mixer/commands/CMxCopyChannelClipboard.h"
#include "model/CMxBase.h"

CMxCopyChannel::CMxCopyChannel()
    : CMxPostCommand ("copyChannel")
{
}

void CMxCopyChannel::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
        object->setProperty ("channelPath", "<path>");
}

int CMxCopyChannel::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    auto* clipboard = CMxCopyChannelClipboard::getInstance();
    auto* channel = CMxChannelSlots::FindChannel (command["channelPath"].toString());
    auto element = channel != nullptr ? channel->SaveToXml() : nullptr;

    if (element == nullptr)
        return kMxErrCommand;

    // Strips the saved copy only; the channel in the session keeps its identity.
    CMxChannelSlots::RemoveChannelIdentity (*element);
    clipboard->elements.clear();
    // The OwnedArray takes over the released element and deletes it at the next clear().
    clipboard->elements.add (element.release());
    return kMxSuccess;
}
