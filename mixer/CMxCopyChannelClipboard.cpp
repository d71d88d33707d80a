/*
 * Defines the JUCE singleton, whose destructor clears the stored instance pointer.
 */
#include "mixer/CMxCopyChannelClipboard.h"

JUCE_IMPLEMENT_SINGLETON (CMxCopyChannelClipboard)

CMxCopyChannelClipboard::~CMxCopyChannelClipboard()
{
    clearSingletonInstance();
}
