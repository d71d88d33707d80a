/*
 * Keeps both values of a bool edit, so that one write method can apply the new or the old one to
 * the object passed in.
 */
#include "ui/binding/MixerSetBoolPropertyAction.h"

MixerSetBoolPropertyAction::MixerSetBoolPropertyAction (uint32_t objectId, int propertyId, bool newer, bool older)
    : MixerSetPropertyUndoableAction (objectId, propertyId)
    , newValue (newer)
    , oldValue (older)
{
}

int MixerSetBoolPropertyAction::write (DMixer::CMxObject& object, bool writeNewValue, uint32_t flags)
{
    return object.SetBoolValue (getPropertyId(), writeNewValue ? newValue : oldValue, flags);
}
