#pragma once

#include "mixer/plugins/PluginInstancePtr.h"
#include "model/CMxObject.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <vector>

/** The base of the undo records of the undoable property writes (MixerBlockComponent::setFloatProperty and
    its siblings): one property of one mixer object, with the value to set and the value it had before.

    The record names its object by object id and by the incarnation it had when the record was made, and looks it
    up each time it runs, so it never touches an object that has been deleted since, nor one that now stands for
    something else (an insert slot holding another plug-in): performing or undoing such a record does nothing (and
    keeps the undo history; MixerUndoSteps goes on past a step of such records). The other values a write overwrites (CMxBase::GetPropertiesSetWith: a stereo link
    hands the partner the pair's mix and clears its plug-ins) are read before each perform and written back after
    the undo, plug-ins as copies. Each kind stores and writes its own value type.
*/
class MixerSetPropertyUndoableAction : public juce::UndoableAction
{
public:
    MixerSetPropertyUndoableAction (uint32_t objectId, int propertyId);

    /** Stops being the pending action of the undoable writes when it is. */
    ~MixerSetPropertyUndoableAction() override;

    /** Writes the new value with the current EditModeFlags; true when the object took it (or is gone). */
    bool perform() override;

    /** Writes the old value the same way, then the other values the perform overwrote, and ends the coalescing
        of the undoable writes. */
    bool undo() override;

    /** The CMxResult of the newest perform or undo; 0 until the record has run. */
    int getResult() const noexcept { return result; }

    int getPropertyId() const noexcept { return propertyId; }

    /** The result of the newest perform or undo of any record, readable after the undo manager has deleted a
        record that failed. */
    static int getLastResult() noexcept;

    /** Sets the value getLastResult answers until a record runs. */
    static void setLastResult (int newResult) noexcept;

    /** How many performs and undos of any record have run, and how many of them found their object gone or
        replaced and did nothing: a step whose runs were all such did nothing. */
    static uint64_t getRunCount() noexcept;
    static uint64_t getStaleRunCount() noexcept;

protected:
    /** Writes the new value (or the old one) to the object with the flags; answers the CMxResult. */
    virtual int write (DMixer::CMxObject& object, bool newValue, uint32_t flags) = 0;

private:
    // A value that the write of the new value overwrites besides its own: a number or switch, or a copy of the
    // plug-in an insert slot or custom preamp held (none for an empty one).
    struct ValueSetWith
    {
        uint32_t objectId;
        int propertyId;
        std::array<char, 8> value;
        PluginInstancePtr plugin;
    };

    bool run (bool newValue);
    void readValuesSetWith (DMixer::CMxObject& object);
    void writeBackValuesSetWith();

    uint32_t objectId;
    uint32_t incarnation = 0;
    int propertyId;
    int result = 0;
    bool performed = false; // the new value is the one written last
    std::vector<ValueSetWith> valuesSetWith;
};
