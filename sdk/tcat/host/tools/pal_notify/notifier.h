#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tcat
{
namespace dice
{
/** The notification thread of a DICE system: runs queued work one item at a time, in order. */
class notifier
{
public:
    notifier() = default;
    notifier (const notifier&) = delete;
    notifier& operator= (const notifier&) = delete;

    /** Stops the thread. */
    ~notifier();

    /** Starts the thread; does nothing when it runs already. */
    void start();

    /** Queues work; dropped once stop was called. */
    void post (std::function<void()> work);

    /** Drops the work not yet begun and waits for the item that runs, then for the thread to end. Called on the
        thread itself, it only stops the thread after the current item. Calling it again does nothing. */
    void stop();

    /** True on the notification thread. */
    bool is_this_thread() const;

private:
    void run();

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    std::thread thread;
};
} // namespace dice
} // namespace tcat
