#include "mixer/commands/CMxMoveChannel.h"

#include "mixer/objects/CMxChannelSlots.h"
#include "model/CMxBase.h"

CMxMoveChannel::CMxMoveChannel()
    : CMxPostCommand ("moveChannel")
{
}

void CMxMoveChannel::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
    {
        object->setProperty ("srcPath", "<track source path>");
        object->setProperty ("dstPath", "<track destination path>");
    }
}

int CMxMoveChannel::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    auto* source = CMxChannelSlots::FindChannel (command["srcPath"].toString());
    auto* destination = CMxChannelSlots::FindChannel (command["dstPath"].toString());

    // A destination that would keep any of its slots would lose the source's inserts there.
    if (source == nullptr || destination == nullptr || source == destination
        || source->GetObjectType() != destination->GetObjectType() || CMxChannelSlots::KeepsAnySlot (*destination))
        return kMxErrCommand;

    // The source's inserts must all find a slot: a destination with fewer slots takes no used slot past its last.
    for (int i = CMxChannelSlots::GetSlotCount (*destination), n = CMxChannelSlots::GetSlotCount (*source); i < n; ++i)
        if (CMxChannelSlots::IsSlotUsed (*source, i))
            return kMxErrCommand;

    const auto element = source->SaveToXml();

    if (element == nullptr)
        return kMxErrCommand;

    CMxChannelSlots::RemoveChannelIdentity (*element);
    CMxChannelSlots::DropSlotsOutside (*element, *destination);

    for (int i = 0, count = CMxChannelSlots::GetSlotCount (*source); i < count; ++i)
        CMxChannelSlots::ClearSlot (*source, i);

    destination->LoadFromXmlInPlace (*element, false, {});
    return kMxSuccess;
}
