#include "mixer/commands/CMxMoveInsert.h"

#include "mixer/objects/CMxChannelSlots.h"
#include "model/CMxBase.h"

CMxMoveInsert::CMxMoveInsert()
    : CMxPostCommand ("moveInsert")
{
}

void CMxMoveInsert::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
    {
        object->setProperty ("srcPath", "<track source path>");
        object->setProperty ("srcIndex", "<source index>");
        object->setProperty ("dstPath", "<track destination path>");
        object->setProperty ("dstIndex", "<destination index>");
    }
}

int CMxMoveInsert::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    auto* source = CMxChannelSlots::FindChannel (command["srcPath"].toString());
    const auto sourceIndex = ReadInteger (command, "srcIndex", 0);
    auto* destination = CMxChannelSlots::FindChannel (command["dstPath"].toString());
    const auto destinationIndex = ReadInteger (command, "dstIndex", 0);

    // Checked before anything changes (indexes at full width, so none wraps round into a slot): an insert taken
    // out of its slot must have somewhere to go.
    if (source == nullptr || destination == nullptr || ! sourceIndex || ! destinationIndex
        || ! juce::isPositiveAndBelow (*sourceIndex, (juce::int64) CMxChannelSlots::GetSlotCount (*source))
        || ! juce::isPositiveAndBelow (*destinationIndex, (juce::int64) CMxChannelSlots::GetSlotCount (*destination))
        || CMxChannelSlots::KeepsAnySlot (*destination))
        return kMxErrCommand;

    const auto from = (int) *sourceIndex;
    const auto to = (int) *destinationIndex;
    const auto moved = CMxChannelSlots::SaveSlot (*source, from);

    if (moved == nullptr)
        return kMxErrCommand;

    CMxChannelSlots::ClearSlot (*source, from);

    if (CMxChannelSlots::IsSlotUsed (*destination, to))
        FreeSlot (*destination, to);

    CMxChannelSlots::LoadSlot (*destination, to, *moved);
    return kMxSuccess;
}

void CMxMoveInsert::FreeSlot (CMxBase& channel, int index)
{
    const auto load = [&channel] (int slot, int from)
    {
        if (const auto element = CMxChannelSlots::SaveSlot (channel, from))
            CMxChannelSlots::LoadSlot (channel, slot, *element);
    };

    // The nearest free slot at or below moves the run above it down by one.
    for (int free = index; free >= 0; --free)
    {
        if (! CMxChannelSlots::IsSlotUsed (channel, free))
        {
            for (int k = free; k < index; ++k)
                load (k, k + 1);

            return;
        }
    }

    // Else the nearest free slot above moves the run below it up by one; with none, the slot's insert is replaced.
    for (int free = index + 1, count = CMxChannelSlots::GetSlotCount (channel); free < count; ++free)
    {
        if (! CMxChannelSlots::IsSlotUsed (channel, free))
        {
            for (int k = free; k > index; --k)
                load (k, k - 1);

            return;
        }
    }
}
