#include "remote/Ntwk_WorkScheduler.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace
{
/** Has as much work as it is given; each piece takes a little while and is counted. */
class CountingWorker : public Ntwk_WorkScheduler::Worker
{
public:
    void runOne() override
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + 0.2;

        while (juce::Time::getMillisecondCounterHiRes() < end)
        {
        }

        ++ran;

        if (--left == 0 && onDone)
            onDone();
    }

    bool hasWork() override { return left > 0; }

    std::atomic<int> left { 0 }, ran { 0 };
    std::function<void()> onDone;
};
} // namespace

TEST (Ntwk_WorkSchedulerTest, WorkersTakeTurnsAndTheMessageLoopServesEverythingElseBetweenThem)
{
    auto busy = std::make_shared<CountingWorker>();
    auto other = std::make_shared<CountingWorker>();
    busy->left = 1000000;
    Ntwk_WorkScheduler::wake (busy);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return busy->ran > 100; }));

    // Another worker is served at once, one piece each in turn.
    other->left = 3;
    const int busyBefore = busy->ran;
    int busyMeanwhile = -1;
    other->onDone = [&] { busyMeanwhile = busy->ran - busyBefore; };
    Ntwk_WorkScheduler::wake (other);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return other->left == 0; }));
    EXPECT_GE (busyMeanwhile, 0);
    EXPECT_LE (busyMeanwhile, 3);

    // A posted message, and a descriptor the loop watches (as the quit signal is), are served while the busy
    // worker still has work, however much.
    bool posted = false;
    juce::MessageManager::callAsync ([&] { posted = true; });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return posted; }));

    int ends[2];
    ASSERT_EQ (::pipe2 (ends, O_CLOEXEC | O_NONBLOCK), 0);
    bool signalled = false;
    juce::LinuxEventLoop::registerFdCallback (ends[0],
                                              [&] (int)
                                              {
                                                  char byte;
                                                  juce::ignoreUnused (::read (ends[0], &byte, 1));
                                                  signalled = true;
                                              });
    ASSERT_EQ (::write (ends[1], "q", 1), 1);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return signalled; }));
    juce::LinuxEventLoop::unregisterFdCallback (ends[0]);
    ::close (ends[0]);
    ::close (ends[1]);

    EXPECT_GT (busy->left.load(), 0) << "everything else was served while the busy worker had work left";
    busy->left = 0;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return busy->ran.load() > 0 && ! busy->hasWork(); }));
    pumpMessagesToSeeNothingHappens (20);
}
