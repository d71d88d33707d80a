#include "mixer/commands/CMxCopyChannelClipboard.h"

JUCE_IMPLEMENT_SINGLETON (CMxCopyChannelClipboard)

CMxCopyChannelClipboard::CMxCopyChannelClipboard() { JUCE_ASSERT_MESSAGE_THREAD }

CMxCopyChannelClipboard::~CMxCopyChannelClipboard()
{
    clearSingletonInstance();
}
