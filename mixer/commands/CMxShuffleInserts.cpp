/*
 * Reorders a channel's insert slots by saving each one as an XML element and loading the elements
 * back in a new order. execute checks the command, BuildOrder gathers one element per slot, and
 * ApplyOrder loads them. All saving is finished before the first load, because a load overwrites a
 * slot whose old content may still be needed further on.
 */
#include "mixer/commands/CMxShuffleInserts.h"

#include "mixer/objects/CMxChannelSlots.h"
#include "model/CMxBase.h"

CMxShuffleInserts::CMxShuffleInserts()
    : CMxPostCommand ("shuffleInserts")
{
}

void CMxShuffleInserts::usage (juce::var& description)
{
    CMxPostCommand::usage (description);

    if (auto* object = description.getDynamicObject())
    {
        object->setProperty ("channelPath", "<path>");
        object->setProperty ("srcIndex", "<source>");
        object->setProperty ("dstIndex", "<destination>");
    }
}

int CMxShuffleInserts::execute (const juce::var& command)
{
    if (! command.isObject())
        return kMxErrCommand;

    auto* channel = CMxChannelSlots::FindChannel (command["channelPath"].toString());
    const auto source = ReadInteger (command, "srcIndex", 0);
    const auto destination = ReadInteger (command, "dstIndex", 0);

    if (channel == nullptr || ! source || ! destination || CMxChannelSlots::KeepsAnySlot (*channel))
        return kMxErrCommand;

    // Indexes at full width, so none wraps round into a slot.
    const auto count = (juce::int64) CMxChannelSlots::GetSlotCount (*channel);

    if (! juce::isPositiveAndBelow (*source, count) || ! juce::isPositiveAndBelow (*destination, count))
        return kMxErrCommand;

    const auto order = BuildOrder (*channel, (int) *source, (int) *destination);

    // BuildOrder answers an empty list when a slot gave no element. The count is at least 1 here,
    // since both indexes passed the range check, so the sizes then differ and nothing is loaded.
    if ((juce::int64) order.size() != count)
        return kMxErrCommand;

    ApplyOrder (*channel, order);
    return kMxSuccess;
}

std::vector<std::unique_ptr<juce::XmlElement>> CMxShuffleInserts::BuildOrder (CMxBase& channel, int source,
                                                                              int destination)
{
    std::vector<std::unique_ptr<juce::XmlElement>> order;
    auto moved = CMxChannelSlots::SaveSlot (channel, source);

    if (moved == nullptr)
        return {};

    for (int i = 0, count = CMxChannelSlots::GetSlotCount (channel); i < count; ++i)
    {
        if (i == source)
            continue;

        // The size is the position the next element takes. With four slots, source 0 and
        // destination 2, slots 1 and 2 fill positions 0 and 1, then slot 0 goes in before slot 3:
        // 1, 2, 0, 3.
        if ((int) order.size() == destination)
            order.push_back (std::move (moved));

        auto element = CMxChannelSlots::SaveSlot (channel, i);

        if (element == nullptr)
            return {};

        order.push_back (std::move (element));
    }

    // Still held when the destination is the last position, which the loop reaches only after its
    // final push.
    if (moved != nullptr)
        order.push_back (std::move (moved));

    return order;
}

void CMxShuffleInserts::ApplyOrder (CMxBase& channel, const std::vector<std::unique_ptr<juce::XmlElement>>& order)
{
    for (size_t k = 0; k < order.size(); ++k)
        CMxChannelSlots::LoadSlot (channel, (int) k, *order[k]);
}
