#include "MessageLoopDescriptors.h"

#include "platform/events/FrameworkEventLoop.h"

#include <sys/epoll.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

namespace
{
using Callback = std::shared_ptr<const std::function<void (int)>>;

struct DescriptorSet
{
    std::mutex lock;
    int epollFd = -1;
    std::map<int, Callback> callbacks;
};

DescriptorSet& descriptorSet()
{
    // Never destroyed: descriptors may be removed by objects destroyed after static ones.
    static auto* set = new DescriptorSet();
    return *set;
}

Callback callbackOf (int fd)
{
    auto& set = descriptorSet();
    const std::lock_guard<std::mutex> guard (set.lock);
    const auto found = set.callbacks.find (fd);
    return found != set.callbacks.end() ? found->second : nullptr;
}

void dispatchReady (int epollFd)
{
    epoll_event ready[32];
    const auto count = ::epoll_wait (epollFd, ready, (int) std::size (ready), 0);

    // Each callback is looked up when its turn comes: an earlier one may have removed it.
    for (int i = 0; i < count; ++i)
        if (const auto callback = callbackOf (ready[i].data.fd))
            (*callback) (ready[i].data.fd);
}

// The framework's loop can be made again (tests make one per message manager): the set is registered with the
// loop that runs now whenever it is missing there.
void registerWithLoop (int epollFd)
{
    const auto registered = juce::LinuxEventLoopInternal::getRegisteredFds();

    if (std::find (registered.begin(), registered.end(), epollFd) == registered.end())
        juce::LinuxEventLoop::registerFdCallback (epollFd, dispatchReady);
}
} // namespace

bool MessageLoopDescriptors::add (int fd, std::function<void (int)> callback)
{
    auto& set = descriptorSet();
    int epollFd = -1;

    {
        const std::lock_guard<std::mutex> guard (set.lock);

        if (set.epollFd < 0)
            set.epollFd = ::epoll_create1 (EPOLL_CLOEXEC);

        if (set.epollFd < 0 || fd < 0)
            return false;

        epoll_event interest {};
        interest.events = EPOLLIN;
        interest.data.fd = fd;
        const bool known = set.callbacks.count (fd) != 0;

        if (::epoll_ctl (set.epollFd, known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &interest) != 0)
            return false;

        set.callbacks[fd] = std::make_shared<const std::function<void (int)>> (std::move (callback));
        epollFd = set.epollFd;
    }

    // Outside the lock: the framework takes its own, which its loop holds while it waits.
    registerWithLoop (epollFd);
    return true;
}

void MessageLoopDescriptors::remove (int fd)
{
    auto& set = descriptorSet();
    Callback released;

    {
        const std::lock_guard<std::mutex> guard (set.lock);
        const auto found = set.callbacks.find (fd);

        if (found == set.callbacks.end())
            return;

        ::epoll_ctl (set.epollFd, EPOLL_CTL_DEL, fd, nullptr);
        released = std::move (found->second);
        set.callbacks.erase (found);
    }
}
