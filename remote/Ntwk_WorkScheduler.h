#pragma once

#include <juce_events/juce_events.h>

#include <memory>
#include <mutex>
#include <vector>

/** Runs the work that the connections' reading threads hand to the message thread, fairly and in short turns.

    A connection's work waits in its own queue (a Worker); the scheduler keeps the workers that have work in a
    ring and, on the message thread, takes one piece from each in turn. It stops after sliceMs and lets the
    message loop serve its other sources (posted messages, timers, windows, signals) before it goes on, so a
    busy peer delays another peer by at most one piece per busy connection, and nothing else waits more than a
    turn. It wakes the message loop through a descriptor of its own rather than by posting, since the loop
    drains posted messages without a break for as long as new ones keep coming.
*/
class Ntwk_WorkScheduler : private juce::DeletedAtShutdown
{
public:
    /** The longest turn, in milliseconds, before the message loop serves its other sources. */
    static constexpr double sliceMs = 5.0;

    /** One connection's waiting work. */
    class Worker
    {
    public:
        virtual ~Worker() = default;

        /** Runs one piece of work on the message thread. */
        virtual void runOne() = 0;

        /** True when work waits; asked with the scheduler's lock held, so it must not call back. */
        virtual bool hasWork() = 0;

    private:
        friend class Ntwk_WorkScheduler;
        bool queued = false; // in the ring; guarded by the scheduler's lock
    };

    /** Tells the scheduler that the worker has work (any thread); a worker is in the ring at most once. The
        process-wide scheduler is hooked into the message loop at first use and leaves it at shutdown. */
    static void wake (const std::shared_ptr<Worker>& worker);

    ~Ntwk_WorkScheduler() override;

    JUCE_DECLARE_SINGLETON (Ntwk_WorkScheduler, false)

private:
    Ntwk_WorkScheduler();
    void add (const std::shared_ptr<Worker>& worker);
    void runTurn();
    void signal();

    std::mutex lock;
    std::vector<std::shared_ptr<Worker>> ring; // from ringStart on, in turn order
    size_t ringStart = 0;
    int wakeHandle = -1;
};
