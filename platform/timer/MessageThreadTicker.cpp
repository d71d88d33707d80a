#include "MessageThreadTicker.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>

MessageThreadTicker::MessageThreadTicker (std::function<void()> function)
    : tick (std::move (function))
{
}

MessageThreadTicker::~MessageThreadTicker()
{
    stop();
}

void MessageThreadTicker::start (int intervalMilliseconds)
{
    stop();
    fd = timerfd_create (CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);

    if (fd < 0)
        return;

    const auto ms = juce::jmax (1, intervalMilliseconds);
    itimerspec spec {};
    spec.it_interval.tv_sec = ms / 1000;
    spec.it_interval.tv_nsec = (long) (ms % 1000) * 1000000L;
    spec.it_value = spec.it_interval;
    timerfd_settime (fd, 0, &spec, nullptr);

    juce::LinuxEventLoop::registerFdCallback (fd, [this] (int) { onReadable(); });
    running = true;
}

void MessageThreadTicker::stop()
{
    if (fd < 0)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (fd);
    ::close (fd);
    fd = -1;
    running = false;
}

void MessageThreadTicker::onReadable()
{
    uint64_t expirations = 0;

    if (fd < 0 || ::read (fd, &expirations, sizeof (expirations)) != (ssize_t) sizeof (expirations))
        return;

    if (tick)
        tick();
}
