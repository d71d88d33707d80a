#pragma once

#include "ui/binding/MixerSetPropertyUndoableAction.h"

/** The undo record of an undoable bool write; every bool edit is an undo step of its own. */
class MixerSetBoolPropertyAction : public MixerSetPropertyUndoableAction
{
public:
    MixerSetBoolPropertyAction (uint32_t objectId, int propertyId, bool newValue, bool oldValue);

    /** The name given to the undo manager. */
    static constexpr const char* actionName = "Set bool property";

    bool getNewValue() const noexcept { return newValue; }
    bool getOldValue() const noexcept { return oldValue; }

protected:
    int write (DMixer::CMxObject& object, bool writeNewValue, uint32_t flags) override;

private:
    bool newValue;
    bool oldValue;
};
