#pragma once

/** The insert-slot edits the ordered plug-in rows make: the rack's channel and insert editor provides them. */
class Rack_InsertEdits
{
public:
    virtual ~Rack_InsertEdits() = default;

    /** Empties the slot (on the server and in the local mirror). */
    virtual void RemoveInsert (int channel, int slot) = 0;
    /** Takes the plug-in of the source slot out of the chain and puts it back at the destination position. */
    virtual void ShuffleInserts (int channel, int sourceSlot, int destinationSlot) = 0;
};
