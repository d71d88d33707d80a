#include "QuitSignals.h"

#include "platform/events/MessageLoopDescriptors.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
int pipeEnds[2] = { -1, -1 };
std::function<void()> quitRequest;
std::atomic<bool> quitSignalled { false };
static_assert (std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void onQuitSignal (int)
{
    quitSignalled = true;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
}

void drainPipe()
{
    char bytes[16];

    while (::read (pipeEnds[0], bytes, sizeof (bytes)) > 0)
    {
    }
}
} // namespace

void QuitSignals::install (std::function<void()> onQuit)
{
    uninstall();

    if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    quitRequest = std::move (onQuit);
    MessageLoopDescriptors::add (pipeEnds[0],
                                 [] (int)
                                 {
                                     drainPipe();

                                     if (quitRequest)
                                         quitRequest();
                                 });

    struct sigaction action
    {
    };
    action.sa_handler = onQuitSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction (SIGTERM, &action, nullptr);
    ::sigaction (SIGINT, &action, nullptr);
}

void QuitSignals::uninstall()
{
    quitSignalled = false;

    if (pipeEnds[0] < 0)
        return;

    ::signal (SIGTERM, SIG_DFL);
    ::signal (SIGINT, SIG_DFL);
    MessageLoopDescriptors::remove (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
    quitRequest = nullptr;
}

bool QuitSignals::isQuitRequested() noexcept
{
    return quitSignalled;
}

void QuitSignals::quitWaitsForTheUser() noexcept
{
    quitSignalled = false;
}
