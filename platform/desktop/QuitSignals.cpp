#include "QuitSignals.h"

#include "platform/events/MessageLoopDescriptors.h"
#include "platform/files/FileSaves.h"
#include "platform/log/ProgramLog.h"
#include "platform/threads/ThreadName.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <semaphore.h>
#include <unistd.h>

namespace
{
// How long a save may hold the quit up before the program says that it waits for it.
constexpr int kSaySavingAfterMs = 3000;

int pipeEnds[2] = { -1, -1 };
// The millisecond counter the check reads (tests set one of their own); null: JUCE's.
std::atomic<juce::uint32 (*)()> millisecondSource { nullptr };
std::function<void()> quitRequest;
std::atomic<bool> quitSignalled { false };
static_assert (std::atomic<bool>::is_always_lock_free, "set from a signal handler");
// Posted by the handler (sem_post may be called there) to wake the checking thread.
sem_t signalled;

extern "C" void onQuitSignal (int)
{
    quitSignalled = true;
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
    ::sem_post (&signalled);
}

/** From the first signal on, posts a check to the message thread now and then; a check left unanswered for the
    grace time runs the work for a message thread that no longer serves its loop, once. */
class LoopCheck : public juce::Thread
{
public:
    LoopCheck (std::function<void()> unanswered, int grace)
        : juce::Thread (linuxThreadName ("Quit loop check"))
        , onUnanswered (std::move (unanswered))
        , graceMs (grace)
    {
    }

    ~LoopCheck() override
    {
        signalThreadShouldExit();
        ::sem_post (&signalled);
        stopThread (-1);
    }

private:
    void run() override
    {
        while (::sem_wait (&signalled) != 0 && ! threadShouldExit())
        {
        }

        bool saidSaving = false;

        while (! threadShouldExit())
        {
            auto answered = std::make_shared<std::atomic<bool>> (false);
            juce::MessageManager::callAsync ([answered] { *answered = true; });
            const auto asked = now();
            auto lastProgress = asked;

            // Slices of the wait, so an uninstall ends it at once. The time is counted as a difference, which the
            // 32-bit counter's wrap leaves right. A save in progress is progress: the grace counts from its end.
            for (; ! *answered && ! threadShouldExit() && now() - lastProgress < (juce::uint32) graceMs; wait (20))
            {
                if (! FileSaves::isSaving())
                    continue;

                lastProgress = now();

                if (! saidSaving && lastProgress - asked >= (juce::uint32) kSaySavingAfterMs)
                {
                    saidSaving = true;
                    ProgramLog::error ("WARNING: Korvala is still saving before it quits: the quit waits for the "
                                       "save");
                }
            }

            if (threadShouldExit())
                return;

            if (! *answered)
                return onUnanswered();

            wait (graceMs);
        }
    }

    static juce::uint32 now()
    {
        const auto source = millisecondSource.load();
        return source != nullptr ? source() : juce::Time::getMillisecondCounter();
    }

    std::function<void()> onUnanswered;
    const int graceMs;
};

std::unique_ptr<LoopCheck> loopCheck;

void drainPipe()
{
    char bytes[16];

    while (::read (pipeEnds[0], bytes, sizeof (bytes)) > 0)
    {
    }
}
} // namespace

void QuitSignals::install (std::function<void()> onQuit, std::function<void()> onUnanswered, int graceMs)
{
    uninstall();

    if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    ::sem_init (&signalled, 0, 0);

    if (onUnanswered)
    {
        loopCheck = std::make_unique<LoopCheck> (std::move (onUnanswered), graceMs);
        loopCheck->startThread();
    }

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
    loopCheck.reset();
    ::sem_destroy (&signalled);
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

void QuitSignals::setMillisecondSource (juce::uint32 (*source)()) noexcept
{
    millisecondSource = source;
}
