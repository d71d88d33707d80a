/*
 * Writes the new or the old float to the object passed in; setNewValue moves only the new one, so
 * undo returns to the drag's start.
 */
#include "ui/binding/MixerSetFloatPropertyAction.h"

MixerSetFloatPropertyAction::MixerSetFloatPropertyAction (uint32_t objectId, int propertyId, float newer, float older)
    : MixerSetPropertyUndoableAction (objectId, propertyId)
    , newValue (newer)
    , oldValue (older)
{
}

int MixerSetFloatPropertyAction::write (DMixer::CMxObject& object, bool writeNewValue, uint32_t flags)
{
    return object.SetFloatValue (getPropertyId(), writeNewValue ? newValue : oldValue, flags);
}
