/*
 * Defines the insert clipboard's singleton; its destructor resets the instance pointer, which
 * would otherwise dangle after shutdown deletes the object.
 */
#include "mixer/commands/CMxCopyInsertClipboard.h"

JUCE_IMPLEMENT_SINGLETON (CMxCopyInsertClipboard)

CMxCopyInsertClipboard::~CMxCopyInsertClipboard()
{
    clearSingletonInstance();
}
