/*
 * Watches pipes through MessageLoopDescriptors and pumps the message loop to see which callbacks
 * run. A test adds a pipe's read end with a callback, writes a byte to the other end and pumps
 * until the callback has counted the call. Each callback drains its pipe, so that one write stands
 * for one call and the counters can be compared exactly. Pumping on for a while afterwards shows
 * that no further call comes.
 */
#include "MessagePump.h"

#include "platform/events/FrameworkEventLoop.h"
#include "platform/events/MessageLoopDescriptors.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace
{
// A non-blocking pipe whose read end is watched while the object lives.
struct PipeInTheSet
{
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and cannot be
    // used in a constructor.
    PipeInTheSet() { EXPECT_EQ (::pipe2 (ends.data(), O_CLOEXEC | O_NONBLOCK), 0); }

    ~PipeInTheSet()
    {
        // Removed before it is closed, since the system may give a closed descriptor's number to
        // the next file opened. Some tests have removed the descriptor already, so a second
        // removal has to be harmless.
        MessageLoopDescriptors::remove (ends[0]);
        ::close (ends[0]);
        ::close (ends[1]);
    }

    void poke() const { EXPECT_EQ (::write (ends[1], "x", 1), 1); }

    void drain() const
    {
        char bytes[16];

        // Reads until the pipe is empty. The read end must be non-blocking, or the last read would
        // hang the message thread instead of ending the loop.
        while (::read (ends[0], bytes, sizeof (bytes)) > 0)
        {
        }
    }

    std::array<int, 2> ends {};
};
} // namespace

TEST (MessageLoopDescriptorsTest, ManyDescriptorsCostTheLoopOneAndEachCallsItsOwnCallback)
{
    // Taken as a baseline, as the loop may have descriptors of its own.
    const auto before = juce::LinuxEventLoopInternal::getRegisteredFds().size();
    std::vector<std::unique_ptr<PipeInTheSet>> pipes;
    std::vector<int> calls (5, 0);
    bool onMessageThread = true;

    for (size_t i = 0; i < calls.size(); ++i)
    {
        pipes.push_back (std::make_unique<PipeInTheSet>());
        auto& pipe = *pipes.back();
        // The index is captured by value because it changes with the loop. The pipe is captured by
        // reference, which stays good when the vector grows, as only the owning pointers move.
        ASSERT_TRUE (MessageLoopDescriptors::add (pipe.ends[0],
                                                  [&, i] (int fd)
                                                  {
                                                      EXPECT_EQ (fd, pipe.ends[0]);
                                                      onMessageThread &=
                                                          juce::MessageManager::getInstance()->isThisTheMessageThread();
                                                      pipe.drain();
                                                      ++calls[i];
                                                  }));
    }

    // At most one more, not exactly one: the shared descriptor may have been registered before the
    // baseline was taken.
    EXPECT_LE (juce::LinuxEventLoopInternal::getRegisteredFds().size(), before + 1);

    pipes[1]->poke();
    pipes[3]->poke();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return calls[1] == 1 && calls[3] == 1; }));
    pumpMessagesToSeeNothingHappens (20);
    EXPECT_EQ (calls, (std::vector<int> { 0, 1, 0, 1, 0 }));
    EXPECT_TRUE (onMessageThread);

    // Removed, a descriptor is not called however readable it stays.
    MessageLoopDescriptors::remove (pipes[2]->ends[0]);
    pipes[2]->poke();
    // Pipe 4 is written after pipe 2, so its call shows that the loop has looked at the set since.
    pipes[4]->poke();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return calls[4] == 1; }));
    pumpMessagesToSeeNothingHappens (20);
    EXPECT_EQ (calls[2], 0);
}

TEST (MessageLoopDescriptorsTest, ACallbackMayRemoveOrReplaceOthersReadyInTheSamePass)
{
    PipeInTheSet first, second, third;
    int secondCalls = 0, thirdCalls = 0, replacedCalls = 0;
    bool firstCalled = false;

    ASSERT_TRUE (MessageLoopDescriptors::add (second.ends[0],
                                              [&] (int)
                                              {
                                                  second.drain();
                                                  ++secondCalls;
                                              }));
    ASSERT_TRUE (MessageLoopDescriptors::add (third.ends[0],
                                              [&] (int)
                                              {
                                                  third.drain();
                                                  ++thirdCalls;
                                              }));
    ASSERT_TRUE (MessageLoopDescriptors::add (first.ends[0],
                                              [&] (int)
                                              {
                                                  first.drain();
                                                  firstCalled = true;
                                                  MessageLoopDescriptors::remove (second.ends[0]);
                                                  // Adding a descriptor that is already in the set
                                                  // replaces its callback, here while the old one may
                                                  // be due in the same pass.
                                                  MessageLoopDescriptors::add (third.ends[0],
                                                                               [&] (int)
                                                                               {
                                                                                   third.drain();
                                                                                   ++replacedCalls;
                                                                               });
                                              }));

    // All three ready before the loop looks: whichever order the pass takes, the first one's removal holds from
    // then on, and the third is served by one callback or the other, never both for one write.
    first.poke();
    second.poke();
    third.poke();
    // The sum is tested because the third pipe's byte goes to the old callback if it is served
    // before the first pipe, otherwise to the new one.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return firstCalled && thirdCalls + replacedCalls == 1; }));
    pumpMessagesToSeeNothingHappens (20);
    EXPECT_LE (secondCalls, 1);

    second.poke();
    third.poke();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return thirdCalls + replacedCalls == 2; }));
    pumpMessagesToSeeNothingHappens (20);
    EXPECT_LE (secondCalls, 1);
    // The first callback has run by now, so the second write to the third pipe can only reach the
    // replacement: the counts end as 1 and 1, or 0 and 2.
    EXPECT_GE (replacedCalls, 1);
}

TEST (MessageLoopDescriptorsTest, ADescriptorThatCannotBeWatchedIsRefused)
{
    EXPECT_FALSE (MessageLoopDescriptors::add (-1, [] (int) {}));

    int closedEnds[2] = {};
    ASSERT_EQ (::pipe (closedEnds), 0);
    ::close (closedEnds[0]);
    ::close (closedEnds[1]);
    // The number was valid a moment ago but no longer names an open file, so add has to report the
    // failure and not just check the sign.
    EXPECT_FALSE (MessageLoopDescriptors::add (closedEnds[0], [] (int) {}));
}
