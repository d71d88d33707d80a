#pragma once

#include "rack/client/Rack_Editor_PlugIns.h"
#include "rack/client/Rack_InsertEdits.h"

#include <vector>

/** The rack's edits of whole channels and of insert slots: moves, copies, pastes, reordering and removal.

    Each edit goes to the mixer as one posted command (removal as sets of "EffectName") and changes the session's
    mirror of the slots at once, so the views show the result before the server answers. After a post the editor
    asks the server for the name and power of every slot it guessed, so the mirror follows the server also when
    the server refuses the command or carries it out differently. One editor serves every window. Message thread
    only.
*/
class Rack_Editor : public Rack_Editor_PlugIns, public Rack_InsertEdits
{
public:
    Rack_Editor (Rack_Client& client, Rack_Session& session);
    ~Rack_Editor() override = default;

    /** Moves every insert of a channel to another; the source is left empty and off. */
    void MoveChannel (int source, int destination);
    /** Remembers a channel (its inserts are read when pasted). */
    void CopyChannel (int channel);
    /** Gives every channel from first to last (either order) the inserts the copied channel has now. */
    void PasteChannel (int first, int last);
    /** Remembers a slot's plug-in and power. */
    void CopyInsert (int channel, int slot);
    /** Gives every slot of a selection the copied plug-in and power. */
    void PasteInsert (int channelA, int slotA, int channelB, int slotB);
    /** Moves a plug-in to another slot, making room in the destination channel when the slot is taken. */
    void MoveInsert (int sourceChannel, int sourceSlot, int destinationChannel, int destinationSlot);
    /** Takes a channel's plug-in out of its slot and puts it in at another position. */
    void ShuffleInserts (int channel, int sourceSlot, int destinationSlot) override;
    /** Empties a slot. */
    void RemoveInsert (int channel, int slot) override;
    /** Empties every slot of a selection. */
    void RemoveInsertSelection (int channelA, int slotA, int channelB, int slotB);

    /** The slots of a selection from (channel A, slot A) to (channel B, slot B), channel by channel, slots
        ascending: the slots between the two of one channel, or slot A of each of several channels. */
    static std::vector<std::pair<int, int>> GetSelection (int channelA, int slotA, int channelB, int slotB);

private:
    struct Slot
    {
        juce::String name;
        bool power = false;
    };

    Slot Read (int channel, int slot) const;
    void Write (int channel, int slot, const Slot& value);
    void PostCommand (const juce::var& command);
    /** Asks the server for the name and power of the slots the mirror guessed. */
    void ReadBack (const std::vector<std::pair<int, int>>& slots);
    void ReadBackChannel (int channel);
    int NumSlots() const;

    JUCE_DECLARE_NON_COPYABLE (Rack_Editor)
};
