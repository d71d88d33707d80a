#include "NestedMessageLoop.h"

#include "platform/events/FrameworkEventLoop.h"

#include <poll.h>

#include <algorithm>
#include <vector>

namespace
{
// The longest wait for a descriptor, so a condition that changes without one is seen soon.
constexpr int kLongestPollMs = 20;

int depth = 0;

/** Counts a loop as running for its lifetime. */
struct Running
{
    Running() { ++depth; }
    ~Running() { --depth; }
};
} // namespace

bool NestedMessageLoop::isRunning() noexcept
{
    return depth > 0;
}

bool NestedMessageLoop::runUntil (const std::function<bool()>& isFinished, int timeoutMs)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const Running running;
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) std::max (timeoutMs, 0);
    auto* messages = juce::MessageManager::getInstance();
    std::vector<pollfd> descriptors;

    while (! isFinished())
    {
        if (messages->hasStopMessageBeenSent())
            return false;

        int wait = kLongestPollMs;

        if (timeoutMs >= 0)
        {
            const auto now = juce::Time::getMillisecondCounter();

            if (now >= end)
                return false;

            wait = std::min (wait, (int) (end - now));
        }

        descriptors.clear();

        for (const auto fd : juce::LinuxEventLoopInternal::getRegisteredFds())
            descriptors.push_back ({ fd, POLLIN, 0 });

        if (::poll (descriptors.data(), (nfds_t) descriptors.size(), wait) <= 0)
            continue;

        for (const auto& descriptor : descriptors)
        {
            if (descriptor.revents == 0)
                continue;

            // A callback of this round may have ended the wait, or unregistered a later descriptor (then nothing
            // runs for it).
            juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (descriptor.fd);

            if (isFinished())
                return true;
        }
    }

    return true;
}
