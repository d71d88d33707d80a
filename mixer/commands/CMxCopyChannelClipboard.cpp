/*
 * Defines the channel clipboard's singleton; its destructor resets the instance pointer, which
 * would otherwise dangle after shutdown deletes the object.
 */
#include "mixer/commands/CMxCopyChannelClipboard.h"

JUCE_IMPLEMENT_SINGLETON (CMxCopyChannelClipboard)

CMxCopyChannelClipboard::~CMxCopyChannelClipboard()
{
    clearSingletonInstance();
}
