/*
 * Defines the JUCE singleton; clearing the pointer on destruction prevents a dangling instance.
 */
#include "mixer/CMxCopyInsertClipboard.h"

JUCE_IMPLEMENT_SINGLETON (CMxCopyInsertClipboard)

CMxCopyInsertClipboard::~CMxCopyInsertClipboard()
{
    clearSingletonInstance();
}
