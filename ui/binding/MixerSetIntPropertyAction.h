#pragma once

#include "ui/binding/MixerSetPropertyUndoableAction.h"

/** The undo record of an undoable int write. */
class MixerSetIntPropertyAction : public MixerSetPropertyUndoableAction
{
public:
    MixerSetIntPropertyAction (uint32_t objectId, int propertyId, int32_t newValue, int32_t oldValue);

    /** The name given to the undo manager. */
    static constexpr const char* actionName = "Set int property";

    /** Replaces the value that perform writes (a drag continuing the same edit). */
    void setNewValue (int32_t value) noexcept { newValue = value; }

    int32_t getNewValue() const noexcept { return newValue; }
    int32_t getOldValue() const noexcept { return oldValue; }

protected:
    int write (DMixer::CMxObject& object, bool writeNewValue, uint32_t flags) override;

private:
    int32_t newValue;
    int32_t oldValue;
};
