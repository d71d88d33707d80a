/*
 * Hands two test hooks, one of them given a file, to the queue held by reference, which must
 * outlive the accessor.
 */
#pragma once

#include "platform/files/FileWriteQueue.h"

/** What FileWriteQueue keeps for its tests. */
struct FileWriteQueue::TestAccess
{
    FileWriteQueue& self;

    void setBeforeEachJobForTests (std::function<void()> function)
    {
        self.setBeforeEachJobForTests (std::move (function));
    }
    void setBeforeEachWaitForTests (std::function<void (const juce::File&)> function)
    {
        self.setBeforeEachWaitForTests (std::move (function));
    }
};
