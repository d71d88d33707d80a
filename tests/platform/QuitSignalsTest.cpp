#include "platform/desktop/QuitSignals.h"

#include "MessagePump.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <csignal>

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
