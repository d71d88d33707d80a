#include "platform/desktop/QuitSignals.h"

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
