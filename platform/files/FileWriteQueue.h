#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

/** Writes files on one background thread, one job after another in the order they were added, so that the
    message thread never waits for the disk (a flush to disk may take a good part of a second on a busy machine).

    A job is the disk work of one operation on one path (a file or a folder): writing, flushing and renaming into
    place. Its completion then runs on the message thread with the work's result. Work on a path that a job still
    has to write waits for that job first (waitFor), so a later read, rename or delete of the same item sees what
    was written. finishAll, at quit, waits for every job.
*/
class FileWriteQueue
{
public:
    using Work = std::function<juce::Result()>;
    using Completion = std::function<void (const juce::Result&)>;

    FileWriteQueue() = default;

    /** Finishes every job; their completions no longer run. */
    ~FileWriteQueue();

    /** The program's queue. */
    static FileWriteQueue& get();

    /** Queues disk work that writes the path; the completion runs on the message thread once it is done. */
    void add (const juce::File& path, Work work, Completion completion);

    /** Runs disk work on the calling thread, once every job added before is done, for callers that need the
        result at once. Call on the thread that adds the jobs. */
    juce::Result runNow (const Work& work);

    /** Blocks until no job still to run, or running, writes the item or anything inside it. */
    void waitFor (const juce::File& item);

    /** Blocks until every job added so far has run. */
    void finishAll();

private:
    struct Job
    {
        juce::File path;
        Work work;
        Completion completion;
    };

    void writerLoop();
    bool writes (const juce::File& item) const;

    std::mutex lock;
    std::condition_variable changed;
    std::deque<Job> jobs; // the front one is running while busy
    bool stopping = false;
    std::function<void()> beforeEachJob;
    std::function<void (const juce::File&)> beforeEachWait;
    std::thread writer;

    JUCE_DECLARE_NON_COPYABLE (FileWriteQueue)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** For tests: a function every job calls on the writer thread before its work (to hold the disk back);
        null for none. */
    void setBeforeEachJobForTests (std::function<void()> function);
    /** For tests: a function waitFor calls with its item, on the waiting thread, before it waits (to learn that
        a caller waits); null for none. */
    void setBeforeEachWaitForTests (std::function<void (const juce::File&)> function);
};
