#include "mixer/commands/CMxCopyInsertClipboard.h"

JUCE_IMPLEMENT_SINGLETON (CMxCopyInsertClipboard)

CMxCopyInsertClipboard::CMxCopyInsertClipboard() { JUCE_ASSERT_MESSAGE_THREAD }

CMxCopyInsertClipboard::~CMxCopyInsertClipboard()
{
    clearSingletonInstance();
}
