/*
 * Shares the message thread among workers, one piece of work each in turn. A wake puts the worker
 * in the ring and writes to an eventfd, which makes the message loop call runTurn; that runs
 * pieces until the ring is empty or the time is up. The lock guards the ring and the queued flags
 * but is released while a piece runs.
 */
#include "Ntwk_WorkScheduler.h"

#include <juce_events/juce_events.h>

#include <sys/eventfd.h>
#include <unistd.h>

JUCE_IMPLEMENT_SINGLETON (Ntwk_WorkScheduler)

Ntwk_WorkScheduler::Ntwk_WorkScheduler()
    : wakeHandle (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    juce::LinuxEventLoop::registerFdCallback (wakeHandle, [this] (int) { runTurn(); });
}

Ntwk_WorkScheduler::~Ntwk_WorkScheduler()
{
    juce::LinuxEventLoop::unregisterFdCallback (wakeHandle);
    ::close (wakeHandle);
    clearSingletonInstance();
}

void Ntwk_WorkScheduler::wake (const std::shared_ptr<Worker>& worker)
{
    getInstance()->add (worker);
}

void Ntwk_WorkScheduler::add (const std::shared_ptr<Worker>& worker)
{
    const std::lock_guard<std::mutex> guard (lock);

    // The flag stays true while the worker's piece runs, so a wake then adds nothing and runTurn
    // finds the new work through hasWork. The work must therefore be in place before wake is
    // called.
    if (worker->queued)
        return;

    worker->queued = true;
    ring.push_back (worker);
    signal();
}

void Ntwk_WorkScheduler::signal()
{
    const juce::uint64 one = 1;
    juce::ignoreUnused (::write (wakeHandle, &one, sizeof (one)));
}

void Ntwk_WorkScheduler::runTurn()
{
    juce::uint64 count;
    // Reading zeroes the counter, so several signals make one turn; a signal sent after this
    // starts another.
    juce::ignoreUnused (::read (wakeHandle, &count, sizeof (count)));
    const auto end = juce::Time::getMillisecondCounterHiRes() + sliceMs;

    for (;;)
    {
        std::shared_ptr<Worker> worker;
        {
            const std::lock_guard<std::mutex> guard (lock);

            if (ringStart == ring.size())
            {
                ring.clear();
                ringStart = 0;
                return;
            }

            worker = std::move (ring[ringStart++]);

            // The taken places are given back once they are the larger part.
            if (ringStart > 64 && ringStart > ring.size() / 2)
            {
                // With 129 places in the ring, this happens when the 65th is taken.
                ring.erase (ring.begin(), ring.begin() + (std::ptrdiff_t) ringStart);
                ringStart = 0;
            }
        }

        worker->runOne();

        {
            // Asked again under the lock: a reader that adds work meanwhile sees the worker still queued.
            const std::lock_guard<std::mutex> guard (lock);

            if (worker->hasWork())
                ring.push_back (std::move (worker));
            else
                worker->queued = false;

            if (juce::Time::getMillisecondCounterHiRes() >= end)
            {
                // The counter was zeroed at the start of the turn, so the workers left over need a
                // new signal.
                if (ringStart < ring.size())
                    signal();

                return;
            }
        }
    }
}
