/*
 * Tracks the manager constructed last; a destructor clears the pointer only if it still refers to
 * that object.
 */
#include "model/CMxFileMgr.h"

#include <juce_events/juce_events.h>

namespace
{
DMixer::CMxFileMgr* currentManager = nullptr;
} // namespace

DMixer::CMxFileMgr::CMxFileMgr()
{
    currentManager = this;
}

DMixer::CMxFileMgr::~CMxFileMgr()
{
    if (currentManager == this)
        currentManager = nullptr;
}

DMixer::CMxFileMgr* DMixer::CMxFileMgr::GetInstance() noexcept
{
    return currentManager;
}
