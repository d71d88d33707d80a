/*
 * Keeps both value buffers as whole copies and hands the one asked for to SetPropertyValue, so a
 * record never depends on the caller's buffers.
 */
#include "ui/binding/MixerSetPropertyAction.h"

MixerSetPropertyAction::MixerSetPropertyAction (uint32_t objectId, int propertyId, const Buffer& newer,
                                                const Buffer& older)
    : MixerSetPropertyUndoableAction (objectId, propertyId)
    , newValue (newer)
    , oldValue (older)
{
}

int MixerSetPropertyAction::write (DMixer::CMxObject& object, bool writeNewValue, uint32_t flags)
{
    return object.SetPropertyValue (getPropertyId(), writeNewValue ? newValue.data() : oldValue.data(), flags);
}
