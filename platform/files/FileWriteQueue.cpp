/*
 * Runs queued disk work on one thread, which starts with the first job. One mutex guards the
 * deque, the stop flag and the test hooks, and one condition variable wakes both the writer and
 * the threads that wait for jobs to end. A job leaves the deque only after its work has returned,
 * so an empty deque means that no queued work is running.
 */
#include "platform/files/FileWriteQueue.h"

#include "platform/threads/ThreadName.h"

#include <juce_events/juce_events.h>

FileWriteQueue::~FileWriteQueue()
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        stopping = true;

        // A job that is running is still in the deque, so its completion is dropped here too.
        for (auto& job : jobs)
            job.completion = nullptr;
    }

    changed.notify_all();

    if (writer.joinable())
        writer.join();
}

FileWriteQueue& FileWriteQueue::get()
{
    static FileWriteQueue queue;
    return queue;
}

void FileWriteQueue::add (const juce::File& path, Work work, Completion completion)
{
    {
        const std::lock_guard<std::mutex> guard (lock);
        jobs.push_back ({ path, std::move (work), std::move (completion) });

        if (! writer.joinable())
        {
            writer = std::thread ([this] { writerLoop(); });
            nameThread (writer, "File writer");
        }
    }

    changed.notify_all();
}

// Not to be called from inside a job: the running job stays queued, so finishAll would never
// return.
juce::Result FileWriteQueue::runNow (const Work& work)
{
    // Jobs only come from the calling thread, so none starts beside this work.
    finishAll();
    return work();
}

// The caller holds the lock. An item /a also matches a job on /a/b.
bool FileWriteQueue::writes (const juce::File& item) const
{
    for (const auto& job : jobs)
        if (job.path == item || job.path.isAChildOf (item))
            return true;

    return false;
}

void FileWriteQueue::waitFor (const juce::File& item)
{
    std::unique_lock<std::mutex> guard (lock);

    if (const auto before = beforeEachWait)
    {
        // Unlocked so that the hook may itself use the queue; the wait below checks the jobs
        // afresh.
        guard.unlock();
        before (item);
        guard.lock();
    }

    changed.wait (guard, [&] { return ! writes (item); });
}

void FileWriteQueue::finishAll()
{
    std::unique_lock<std::mutex> guard (lock);
    changed.wait (guard, [&] { return jobs.empty(); });
}

void FileWriteQueue::setBeforeEachJobForTests (std::function<void()> function)
{
    const std::lock_guard<std::mutex> guard (lock);
    beforeEachJob = std::move (function);
}

void FileWriteQueue::setBeforeEachWaitForTests (std::function<void (const juce::File&)> function)
{
    const std::lock_guard<std::mutex> guard (lock);
    beforeEachWait = std::move (function);
}

void FileWriteQueue::writerLoop()
{
    std::unique_lock<std::mutex> guard (lock);

    for (;;)
    {
        changed.wait (guard, [&] { return stopping || ! jobs.empty(); });

        // Tests the deque and not the flag, so jobs left at shutdown still run before the thread
        // ends.
        if (jobs.empty())
            return;

        // The job stays at the front while it runs, so waitFor and finishAll see it.
        const auto before = beforeEachJob;
        const auto work = jobs.front().work;
        guard.unlock();

        if (before)
            before();

        const auto result = work();
        guard.lock();

        auto completion = std::move (jobs.front().completion);
        jobs.pop_front();
        changed.notify_all();

        // Completions are posted in the order of their jobs, so they run on the message thread in that order.
        if (completion)
            juce::MessageManager::callAsync ([completion = std::move (completion), result] { completion (result); });
    }
}
