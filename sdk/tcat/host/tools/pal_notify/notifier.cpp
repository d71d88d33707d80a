/*
 * Runs posted work one item at a time, in posting order, on its own thread. post and stop change
 * the queue and flag under the mutex, then wake run. Stopping is final: afterwards start makes no
 * thread and post drops its work.
 */
#include "notifier.h"

#include "platform/threads/ThreadName.h"

namespace tcat
{
namespace dice
{
notifier::~notifier()
{
    stop();

    // Only reached with a live thread when the system was destroyed from its own notification.
    if (thread.joinable())
        thread.detach();
}

void notifier::start()
{
    const std::lock_guard<std::mutex> held (mutex);

    if (! thread.joinable() && ! stopping)
    {
        thread = std::thread ([this] { run(); });
        nameThread (thread, "Bus notifier");
    }
}

void notifier::post (std::function<void()> work)
{
    {
        const std::lock_guard<std::mutex> held (mutex);

        if (stopping)
            return;

        queue.push_back (std::move (work));
    }

    wake.notify_one();
}

void notifier::stop()
{
    {
        const std::lock_guard<std::mutex> held (mutex);
        stopping = true;
        queue.clear();
    }

    wake.notify_one();

    // Waits for the item now running, so the caller must not hold a lock that item needs. The
    // thread cannot join itself.
    if (thread.joinable() && ! is_this_thread())
        thread.join();
}

bool notifier::is_this_thread() const
{
    return std::this_thread::get_id() == thread.get_id();
}

void notifier::run()
{
    for (;;)
    {
        std::function<void()> work;

        {
            std::unique_lock<std::mutex> held (mutex);
            wake.wait (held, [this] { return stopping || ! queue.empty(); });

            if (stopping)
                return;

            work = std::move (queue.front());
            queue.pop_front();
        }

        // Runs with the mutex released, so the work can post more.
        work();
    }
}
} // namespace dice
} // namespace tcat
