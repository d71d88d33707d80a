/*
 * Writes either the new or the old 32-bit value through SetIntValue, as the base's perform and
 * undo ask, and passes its result code back.
 */
#include "ui/binding/MixerSetIntPropertyAction.h"

MixerSetIntPropertyAction::MixerSetIntPropertyAction (uint32_t objectId, int propertyId, int32_t newer, int32_t older)
    : MixerSetPropertyUndoableAction (objectId, propertyId)
    , newValue (newer)
    , oldValue (older)
{
}

int MixerSetIntPropertyAction::write (DMixer::CMxObject& object, bool writeNewValue, uint32_t flags)
{
    return object.SetIntValue (getPropertyId(), writeNewValue ? newValue : oldValue, flags);
}
