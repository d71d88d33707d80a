#pragma once

#include "ui/binding/MixerSetPropertyUndoableAction.h"

/** How each plain value type is written to a mixer object, and the name of its undo step. */
template <typename Value>
struct MixerPropertyValueKind;

template <>
struct MixerPropertyValueKind<float>
{
    static constexpr const char* actionName = "Set float property";

    static int write (DMixer::CMxObject& object, int propertyId, float value, uint32_t flags)
    {
        return object.SetFloatValue (propertyId, value, flags);
    }
};

template <>
struct MixerPropertyValueKind<int32_t>
{
    static constexpr const char* actionName = "Set int property";

    static int write (DMixer::CMxObject& object, int propertyId, int32_t value, uint32_t flags)
    {
        return object.SetIntValue (propertyId, value, flags);
    }
};

template <>
struct MixerPropertyValueKind<bool>
{
    static constexpr const char* actionName = "Set bool property";

    static int write (DMixer::CMxObject& object, int propertyId, bool value, uint32_t flags)
    {
        return object.SetBoolValue (propertyId, value, flags);
    }
};

/** The undo record of an undoable write of a float, an int or a bool (the three names below). */
template <typename Value>
class MixerSetValuePropertyAction : public MixerSetPropertyUndoableAction
{
public:
    MixerSetValuePropertyAction (uint32_t objectId, int propertyId, Value newer, Value older)
        : MixerSetPropertyUndoableAction (objectId, propertyId)
        , newValue (newer)
        , oldValue (older)
    {
    }

    /** The name given to the undo manager. */
    static constexpr const char* actionName = MixerPropertyValueKind<Value>::actionName;

    /** Replaces the value that perform writes (a drag continuing the same edit; bool edits never continue, so
        each is an undo step of its own). */
    void setNewValue (Value value) noexcept { newValue = value; }

    /** The value that perform writes. */
    Value getNewValue() const noexcept { return newValue; }

protected:
    int write (DMixer::CMxObject& object, bool writeNewValue, uint32_t flags) override
    {
        return MixerPropertyValueKind<Value>::write (object, getPropertyId(), writeNewValue ? newValue : oldValue,
                                                     flags);
    }

private:
    Value newValue;
    Value oldValue;
};

using MixerSetFloatPropertyAction = MixerSetValuePropertyAction<float>;
using MixerSetIntPropertyAction = MixerSetValuePropertyAction<int32_t>;
using MixerSetBoolPropertyAction = MixerSetValuePropertyAction<bool>;
