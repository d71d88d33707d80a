#include "model/CMxFileMgr.h"

#include <juce_events/juce_events.h>

namespace
{
DMixer::CMxFileMgr* instance = nullptr;
} // namespace

DMixer::CMxFileMgr::CMxFileMgr()
{
    JUCE_ASSERT_MESSAGE_THREAD
    instance = this;
}

DMixer::CMxFileMgr::~CMxFileMgr()
{
    if (instance == this)
        instance = nullptr;
}

DMixer::CMxFileMgr* DMixer::CMxFileMgr::GetInstance() noexcept
{
    JUCE_ASSERT_MESSAGE_THREAD
    return instance;
}
