#include "MessagePump.h"

#include "platform/events/NestedMessageLoop.h"
#include "platform/prompt/PromptService.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace
{
/** A pipe whose reading end the message loop watches; each byte written makes it ready once. */
class WatchedPipe
{
public:
    explicit WatchedPipe (std::function<void()> onReady)
        : callback (std::move (onReady))
    {
        if (::pipe2 (ends.data(), O_CLOEXEC | O_NONBLOCK) != 0)
            ADD_FAILURE() << "no pipe";

        juce::LinuxEventLoop::registerFdCallback (ends[0],
                                                  [this] (int)
                                                  {
                                                      char byte;

                                                      while (::read (ends[0], &byte, 1) > 0)
                                                      {
                                                      }

                                                      callback();
                                                  });
    }

    ~WatchedPipe()
    {
        juce::LinuxEventLoop::unregisterFdCallback (ends[0]);
        ::close (ends[0]);
        ::close (ends[1]);
    }

    void makeReady()
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (ends[1], &byte, 1);
    }

private:
    std::array<int, 2> ends { -1, -1 };
    std::function<void()> callback;
};
} // namespace

// A progress prompt opened from a callback of the loop's pass, while another descriptor is ready in the same pass:
// the prompt's loop serves more descriptors than that pass held (the framework's own nested loop then moved the
// pass's list of callbacks, and the pass went on in freed memory), and the pass then still calls the other one's
// own callback, once.
TEST (NestedMessageLoopTest, APromptFromACallbackLeavesThePassThatRanItWhole)
{
    // The program's own windowless prompts, as without a display.
    auto scripted = PromptService::install (std::make_unique<PromptService>());
    constexpr int kInner = 100;
    int innerServed = 0;
    int secondServed = 0;
    bool promptEnded = false;
    std::vector<std::unique_ptr<WatchedPipe>> inner;

    for (int i = 0; i < kInner; ++i)
        inner.push_back (std::make_unique<WatchedPipe> ([&] { ++innerServed; }));

    WatchedPipe first (
        [&]
        {
            for (auto& pipe : inner)
                pipe->makeReady();

            PromptService::get().showProgressUntil ("Working", "Serving", [&] { return innerServed == kInner; });
            promptEnded = true;
        });
    WatchedPipe second ([&] { ++secondServed; });

    first.makeReady();
    second.makeReady();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return secondServed > 0; }));
    EXPECT_TRUE (promptEnded);
    EXPECT_EQ (innerServed, kInner);
    pumpMessagesToSeeNothingHappens (10);
    EXPECT_EQ (secondServed, 1);
    PromptService::install (std::move (scripted));
}

TEST (NestedMessageLoopTest, ServesPostedMessagesUntilTheConditionHoldsOrTheTimeHasPassed)
{
    bool arrived = false;
    juce::MessageManager::callAsync ([&] { arrived = true; });
    EXPECT_TRUE (NestedMessageLoop::runUntil ([&] { return arrived; }, 5000));

    const auto started = juce::Time::getMillisecondCounter();
    EXPECT_FALSE (NestedMessageLoop::runUntil ([] { return false; }, 30));
    EXPECT_GE (juce::Time::getMillisecondCounter() - started, 30u);
}
