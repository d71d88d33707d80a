#include "tests/platform/PlatformTestAccess.h"

#include "platform/desktop/QuitSignals.h"
#include "platform/files/FileSaves.h"

#include "MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <csignal>
#include <thread>

TEST (QuitSignals, TermAndInterruptBecomeQuitRequestsOnTheMessageThread)
{
    int requests = 0;
    bool onMessageThread = false;
    QuitSignals::install (
        [&]
        {
            ++requests;
            onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
        });

    ::raise (SIGTERM);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return requests == 1; }));
    EXPECT_TRUE (onMessageThread);

    ::raise (SIGINT);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return requests == 2; }));

    QuitSignals::uninstall();
    struct sigaction current
    {
    };
    ::sigaction (SIGTERM, nullptr, &current);
    EXPECT_EQ (current.sa_handler, SIG_DFL);
}

// From a quit signal on, a message thread that stops serving its loop (caught in work that never returns to it) is
// found out within the grace time, once; one that goes on serving it is left alone.
TEST (QuitSignals, AMessageThreadThatStopsServingItsLoopAfterAQuitSignalIsFoundOut)
{
    constexpr int graceMs = 1000;
    int requests = 0;
    std::atomic<int> unanswered { 0 };
    QuitSignals::install ([&] { ++requests; }, [&] { ++unanswered; }, graceMs);

    ::raise (SIGTERM);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return requests == 1; }));
    pumpMessagesToSeeNothingHappens (3 * graceMs);
    EXPECT_EQ (unanswered, 0) << "the loop answered every check";

    // The test's own body now keeps the message thread from its loop.
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) hangGuardMs;

    while (unanswered == 0 && juce::Time::getMillisecondCounter() < until)
        std::this_thread::yield();

    EXPECT_EQ (unanswered, 1);
    QuitSignals::uninstall();
    pumpPendingMessages();
    EXPECT_EQ (unanswered, 1);
}

namespace
{
// The check's clock, moved by the test; each reading is counted, so the test knows the check has looked.
std::atomic<juce::uint32> fakeMs { 0 };
std::atomic<int> readings { 0 };

juce::uint32 readFakeClock()
{
    ++readings;
    return fakeMs.load();
}

// Lets the checking thread look at its clock a few more times, with the message thread kept from its loop.
void letTheCheckLook()
{
    const auto from = readings.load();
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) hangGuardMs;

    while (readings.load() < from + 5 && juce::Time::getMillisecondCounter() < until)
        std::this_thread::yield();
}
} // namespace

// The grace time is counted as a difference of the 32-bit millisecond counter, so a wait that spans the counter's
// wrap lasts the whole grace; a save in progress is progress, which the check waits for and says it does, and once
// the save has ended a message thread that still does not answer is found out.
TEST (QuitSignals, TheGraceSpansTheCountersWrapAndASaveInProgressIsWaitedFor)
{
    constexpr int graceMs = 1000;
    std::atomic<int> unanswered { 0 };
    fakeMs = 0xffffffffu - 100;
    QuitSignals::TestAccess::setMillisecondSource (&readFakeClock);
    QuitSignals::install ([] {}, [&] { ++unanswered; }, graceMs);

    // The message thread stays in this body from here on.
    ::raise (SIGTERM);
    letTheCheckLook();
    fakeMs += graceMs / 2; // past the wrap, within the grace
    letTheCheckLook();
    EXPECT_EQ (unanswered, 0) << "the wait ended as the counter wrapped";

    testing::internal::CaptureStderr();
    {
        const FileSaves::Saving slowDisk;
        letTheCheckLook(); // it has seen the save before any time passes

        for (int step = 0; step < 8; ++step)
        {
            fakeMs += graceMs / 2;
            letTheCheckLook();
        }

        EXPECT_EQ (unanswered, 0) << "a save in progress is no hang";
    }
    const juce::String said (testing::internal::GetCapturedStderr());
    EXPECT_TRUE (said.contains ("WARNING: Korvala is still saving before it quits")) << said;

    fakeMs += graceMs;
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) hangGuardMs;

    while (unanswered == 0 && juce::Time::getMillisecondCounter() < until)
        std::this_thread::yield();

    EXPECT_EQ (unanswered, 1);
    QuitSignals::uninstall();
    QuitSignals::TestAccess::setMillisecondSource (nullptr);
    pumpPendingMessages();
}
