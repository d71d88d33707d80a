/*
 * Carries out channel and insert edits on the rack: move, copy, paste, shuffle and remove. Apart
 * from removal, an edit posts one command to the mixer's root path, and where it changes slots it
 * also works out the same result in the session. It then asks the server for the name and power of
 * the affected slots, so the local result is a prediction that the answers can correct. Copying
 * changes no slot; it leaves the copied channel number or the insert's name and power in members
 * that a later paste uses.
 */
#include "Rack_Editor.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Session.h"

#include <algorithm>

Rack_Editor::Rack_Editor (Rack_Client& clientToUse, Rack_Session& sessionToUse)
    : Rack_Editor_PlugIns (clientToUse, sessionToUse)
{
}

int Rack_Editor::NumSlots() const
{
    return session.GetNumInsertSlots();
}

// Takes only the name and power of a slot, so the local prediction of an edit carries no other
// effect values.
Rack_Editor::Slot Rack_Editor::Read (int channel, int slot) const
{
    return { session.GetEffectName (channel, slot), session.IsEffectPowered (channel, slot) };
}

void Rack_Editor::Write (int channel, int slot, const Slot& value)
{
    session.SetEffectName (channel, slot, value.name, false);
    session.SetEffectPower (channel, slot, value.power, false);
}

void Rack_Editor::PostCommand (const juce::var& command)
{
    Post (GetMixerPaths().GetRootPath(), command);
}

// Sends two gets per slot, for name and power. Callers post their command first, so that the
// values are asked for after the edit.
void Rack_Editor::ReadBack (const std::vector<std::pair<int, int>>& slots)
{
    const auto& paths = GetMixerPaths();

    for (const auto& [channel, slot] : slots)
    {
        Get (paths.GetEffectValuePath (channel, slot, kPropEffectName));
        Get (paths.GetEffectValuePath (channel, slot, kPropPower));
    }
}

void Rack_Editor::ReadBackChannel (int channel)
{
    std::vector<std::pair<int, int>> slots;

    for (int slot = 0; slot < NumSlots(); ++slot)
        slots.emplace_back (channel, slot);

    ReadBack (slots);
}

// The corners may come in either order. Within one channel the result is a run of slots: (2, 5)
// and (2, 3) give slots 3, 4 and 5 of channel 2. Across channels it is a single row at slotA, and
// slotB is ignored: (4, 1) and (2, 6) give slot 1 of channels 2, 3 and 4.
std::vector<std::pair<int, int>> Rack_Editor::GetSelection (int channelA, int slotA, int channelB, int slotB)
{
    std::vector<std::pair<int, int>> slots;
    const int first = std::min (channelA, channelB), last = std::max (channelA, channelB);

    if (first == last)
    {
        for (int slot = std::min (slotA, slotB); slot <= std::max (slotA, slotB); ++slot)
            slots.emplace_back (first, slot);
    }
    else
    {
        for (int channel = first; channel <= last; ++channel)
            slots.emplace_back (channel, slotA);
    }

    return slots;
}

//==============================================================================
void Rack_Editor::MoveChannel (int source, int destination)
{
    for (int slot = 0; slot < NumSlots(); ++slot)
    {
        Write (destination, slot, Read (source, slot));
        Write (source, slot, {});
    }

    const auto& paths = GetMixerPaths();
    const auto command = MakeCommand ("moveChannel", { { "srcPath", paths.GetChannelPath (source) },
                                                       { "dstPath", paths.GetChannelPath (destination) } });
    PostCommand (command);
    ReadBackChannel (source);
    ReadBackChannel (destination);
}

// Keeps only the channel number. PasteChannel reads that channel's slots when it pastes, unlike
// CopyInsert, which keeps the values themselves.
void Rack_Editor::CopyChannel (int channel)
{
    const auto command = MakeCommand ("copyChannel", { { "channelPath", GetMixerPaths().GetChannelPath (channel) } });
    PostCommand (command);
    copiedChannel = channel;
}

void Rack_Editor::PasteChannel (int first, int last)
{
    const auto& paths = GetMixerPaths();
    juce::Array<juce::var> channelPaths;
    const int from = std::min (first, last), to = std::max (first, last);

    for (int channel = from; channel <= to; ++channel)
        channelPaths.add (paths.GetChannelPath (channel));

    const auto command = MakeCommand ("pasteChannel", { { "channelPaths", channelPaths } });
    PostCommand (command);

    for (int channel = from; channel <= to; ++channel)
    {
        for (int slot = 0; slot < NumSlots(); ++slot)
            Write (channel, slot, Read (copiedChannel, slot));

        ReadBackChannel (channel);
    }
}

void Rack_Editor::CopyInsert (int channel, int slot)
{
    PostCommand (MakeCommand ("copyInsert", { { "effectPath", GetMixerPaths().GetEffectPath (channel, slot) } }));
    const auto copied = Read (channel, slot);
    copiedInsertName = copied.name;
    copiedInsertPower = copied.power;
}

void Rack_Editor::PasteInsert (int channelA, int slotA, int channelB, int slotB)
{
    const auto& paths = GetMixerPaths();
    const auto slots = GetSelection (channelA, slotA, channelB, slotB);
    juce::Array<juce::var> effectPaths;

    for (const auto& [channel, slot] : slots)
        effectPaths.add (paths.GetEffectPath (channel, slot));

    const auto command = MakeCommand ("pasteInsert", { { "effectPaths", effectPaths } });
    PostCommand (command);

    for (const auto& [channel, slot] : slots)
        Write (channel, slot, { copiedInsertName, copiedInsertPower });

    ReadBack (slots);
}

void Rack_Editor::MoveInsert (int sourceChannel, int sourceSlot, int destinationChannel, int destinationSlot)
{
    const auto& paths = GetMixerPaths();
    const auto command = MakeCommand ("moveInsert", { { "srcPath", paths.GetChannelPath (sourceChannel) },
                                                      { "srcIndex", sourceSlot },
                                                      { "dstPath", paths.GetChannelPath (destinationChannel) },
                                                      { "dstIndex", destinationSlot } });
    PostCommand (command);

    // The moved slot must be read before its name is cleared. Clearing comes before the search
    // below, so that in a move within one channel the source can serve as the free slot.
    const auto moved = Read (sourceChannel, sourceSlot);
    session.SetEffectName (sourceChannel, sourceSlot, {}, false);
    const int n = NumSlots();

    if (session.HasEffect (destinationChannel, destinationSlot))
    {
        const auto isFree = [&] (int slot) { return ! session.HasEffect (destinationChannel, slot); };
        int free = destinationSlot;

        // Looks for room at lower slots first; only when there is none does the search turn to
        // higher ones.
        while (free >= 0 && ! isFree (free))
            --free;

        if (free >= 0)
        {
            // Copies upward from the free slot, so each value is read before it is overwritten.
            // With A B C D and a move from slot 1 to 3, slot 1 is free; C and D shift down and B
            // lands in 3: A C D B.
            for (int k = free; k < destinationSlot; ++k)
                Write (destinationChannel, k, Read (destinationChannel, k + 1));
        }
        else
        {
            free = destinationSlot;

            while (free < n && ! isFree (free))
                ++free;

            // With no free slot at all the destination is overwritten.
            for (int k = free; k > destinationSlot && free < n; --k)
                Write (destinationChannel, k, Read (destinationChannel, k - 1));
        }
    }

    Write (destinationChannel, destinationSlot, moved);
    ReadBackChannel (sourceChannel);

    if (destinationChannel != sourceChannel)
        ReadBackChannel (destinationChannel);
}

void Rack_Editor::ShuffleInserts (int channel, int sourceSlot, int destinationSlot)
{
    const auto& paths = GetMixerPaths();
    const auto command = MakeCommand ("shuffleInserts", { { "channelPath", paths.GetChannelPath (channel) },
                                                          { "srcIndex", sourceSlot },
                                                          { "dstIndex", destinationSlot } });
    PostCommand (command);

    // The new order is gathered in full before anything is written, because writing in place would
    // overwrite slots still to be read.
    const int n = NumSlots();
    const auto moved = Read (channel, sourceSlot);
    std::vector<Slot> order;

    // The check in the loop runs only after a slot was added, when the size is at least 1, so
    // destination 0 is handled here.
    if (destinationSlot == 0)
        order.push_back (moved);

    for (int slot = 0; slot < n; ++slot)
    {
        if (slot == sourceSlot)
            continue;

        order.push_back (Read (channel, slot));

        // The destination counts positions in the finished order. With A B C D, source 0 and
        // destination 2, the size reaches 2 after B and C, then A follows: B C A D. The
        // destination must be below the slot count, or the moved slot is not added.
        if ((int) order.size() == destinationSlot)
            order.push_back (moved);
    }

    for (int slot = 0; slot < n && slot < (int) order.size(); ++slot)
        Write (channel, slot, order[(size_t) slot]);

    ReadBackChannel (channel);
}

// Sets the effect name to an empty string as a plain value, with no root command and no read back.
// The power value is left as it is.
void Rack_Editor::RemoveInsert (int channel, int slot)
{
    Set (GetMixerPaths().GetEffectValuePath (channel, slot, kPropEffectName), juce::String(), true);
}

void Rack_Editor::RemoveInsertSelection (int channelA, int slotA, int channelB, int slotB)
{
    for (const auto& [channel, slot] : GetSelection (channelA, slotA, channelB, slotB))
        RemoveInsert (channel, slot);
}
