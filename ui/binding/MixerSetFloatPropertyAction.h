#pragma once

#include "ui/binding/MixerSetPropertyUndoableAction.h"

/** The undo record of an undoable float write. */
class MixerSetFloatPropertyAction : public MixerSetPropertyUndoableAction
{
public:
    MixerSetFloatPropertyAction (uint32_t objectId, int propertyId, float newValue, float oldValue);

    /** The name given to the undo manager. */
    static constexpr const char* actionName = "Set float property";

    /** Replaces the value that perform writes (a drag continuing the same edit). */
    void setNewValue (float value) noexcept { newValue = value; }

    float getNewValue() const noexcept { return newValue; }
    float getOldValue() const noexcept { return oldValue; }

protected:
    int write (DMixer::CMxObject& object, bool writeNewValue, uint32_t flags) override;

private:
    float newValue;
    float oldValue;
};
