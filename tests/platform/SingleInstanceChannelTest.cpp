/*
 * Checks that one instance per application name becomes primary and that later launches hand it
 * their arguments over a Unix socket in the runtime folder. Launches are played by further channel
 * objects in the same process or by a spawned helper program whose printed lines are compared.
 * Argument lists reach the primary's callback while the test pumps the message loop, so each test
 * pumps until the expected number has arrived before it looks at them. Raw bytes and another
 * user's process cover what the primary must refuse.
 */
#include "platform/desktop/SingleInstanceChannel.h"
#include "platform/paths/Paths.h"

#include "MessagePump.h"
#include "SpawnedProcess.h"
#include "TempHome.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

class SingleInstanceChannelTest : public ::testing::Test
{
protected:
    // The callback captures the fixture, which outlives the channels because those are local to
    // the test bodies. It drops the outcome it is handed, so no reply is sent through it.
    SingleInstanceChannel::CommandLineCallback collect()
    {
        return [this] (const juce::StringArray& arguments, std::shared_ptr<SingleInstanceChannel::Outcome>)
        { received.push_back (arguments); };
    }

    /** Starts a later launch in a process of its own (see tests/support/TestLaterLaunch.cpp), its lines going to
        a file of the temporary home. */
    bool launch (SpawnedProcess& later, const juce::StringArray& words)
    {
        // The first words tell the helper what to do and on which channel, as in "wait",
        // "Tolvane"; what follows is the argument list to hand over.
        juce::StringArray command { KORVALA_TEST_LATER_LAUNCH };
        command.addArray (words);
        return later.start (command, { launchFile ("output"), launchFile ("errors"), {} });
    }

    /** Waits for the later launch to end and answers what it printed, or how it ended and what it said. */
    juce::String linesOf (SpawnedProcess& later)
    {
        // The exit must come first, or the output file could be read before it is complete. A
        // failed launch gives text that matches no expected output, so the comparison itself shows
        // what went wrong.
        const auto status = later.waitForExit();
        return status == 0 ? launchFile ("output").loadFileAsString()
                           : "ended with " + juce::String (status) + ": " + launchFile ("errors").loadFileAsString();
    }

    // All launches of a test share these two files, so linesOf() must be called for one launch
    // before the next is started.
    juce::File launchFile (const juce::String& kind) const
    {
        return temp.getHome().getChildFile ("later launch " + kind);
    }

    TempHome temp;
    std::vector<juce::StringArray> received;
};

TEST_F (SingleInstanceChannelTest, LaterLaunchHandsItsArgumentsToTheRunningOne)
{
    SingleInstanceChannel first ("Tolvane");
    // The primary's own arguments do not go through the callback: "-first" never shows up in the
    // received lists.
    ASSERT_EQ (first.start ({ "-first" }, collect()), SingleInstanceChannel::Role::primary);
    EXPECT_TRUE (Paths::getRuntimeFolder().getChildFile ("Tolvane.socket").exists());

    // Spaces, an empty argument and a non-ASCII one would be lost or split if the list were sent
    // as one joined command line.
    const juce::StringArray arguments = { "-mixer", "/home/me/My Sessions/Live Set.vexamix", "", "-quit",
                                          juce::String::fromUTF8 ("K\xc3\xa4nal") };
    SingleInstanceChannel second ("Tolvane");
    EXPECT_EQ (second.start (arguments, collect()), SingleInstanceChannel::Role::handedOver);

    SingleInstanceChannel third ("Tolvane");
    EXPECT_EQ (third.start ({}, collect()), SingleInstanceChannel::Role::handedOver);

    // Nothing was pumped until both launches had returned, so the two lists are waiting here and
    // arrive in the order sent.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return received.size() == 2; }));
    EXPECT_EQ (received[0], arguments);
    // A launch without arguments is still reported, as an empty list.
    EXPECT_EQ (received[1], juce::StringArray());
}

TEST_F (SingleInstanceChannelTest, AnotherProcessHandsOver)
{
    SingleInstanceChannel first ("Tolvane");
    ASSERT_EQ (first.start ({}, collect()), SingleInstanceChannel::Role::primary);

    SpawnedProcess later;
    ASSERT_TRUE (launch (later, { "start", "Tolvane", "-mixer", "two words" }));

    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! received.empty(); }));
    // "start" and the channel name were used up by the helper; "two words" stays one argument.
    EXPECT_EQ (received[0], juce::StringArray ({ "-mixer", "two words" }));
    EXPECT_EQ (linesOf (later), "handedOver\n");
}

TEST_F (SingleInstanceChannelTest, ALaterLaunchThatWaitsGetsTheOutcomeOrLearnsThereIsNone)
{
    using Outcome = SingleInstanceChannel::Outcome;
    std::vector<std::shared_ptr<Outcome>> outcomes;
    SingleInstanceChannel first ("Tolvane");
    // The outcomes are stored rather than dropped because the waiting launch stays unanswered only
    // as long as its outcome is held.
    ASSERT_TRUE (first.becomePrimary ([&] (const juce::StringArray&, std::shared_ptr<Outcome> outcome)
                                      { outcomes.push_back (std::move (outcome)); }));

    SpawnedProcess waiting;
    ASSERT_TRUE (launch (waiting, { "wait", "Tolvane", "-test", "Clock" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return outcomes.size() == 1; }));
    ASSERT_NE (outcomes[0], nullptr);
    // The answer has to go out before linesOf(), which waits for the helper to exit while the
    // helper waits for this outcome. The second send has no effect, as the single outcome line
    // shows.
    outcomes[0]->send (3, juce::String::fromUTF8 ("d\xc3\xa9j\xc3\xa0 vu"));
    outcomes[0]->send (4, "once only");
    EXPECT_EQ (linesOf (waiting), juce::String::fromUTF8 ("taken\noutcome 3 d\xc3\xa9j\xc3\xa0 vu\n"));

    SpawnedProcess plain;
    ASSERT_TRUE (launch (plain, { "send", "Tolvane", "-test", "Clock" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return outcomes.size() == 2; }));
    EXPECT_EQ (outcomes[1], nullptr) << "a launch that does not wait has no outcome to send";
    EXPECT_EQ (linesOf (plain), "taken\n");

    SpawnedProcess dropped;
    ASSERT_TRUE (launch (dropped, { "wait", "Tolvane", "-test", "Clock" }));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return outcomes.size() == 3; }));
    // Letting go of the outcome without sending ends the wait too, so a primary that drops it does
    // not leave the launch hanging.
    outcomes[2].reset();
    EXPECT_EQ (linesOf (dropped), "taken\nno outcome\n");
}

TEST_F (SingleInstanceChannelTest, NextInstanceTakesOverAfterTheFirstEnds)
{
    // Held by pointer so that the instance can end in the middle of the test.
    auto first = std::make_unique<SingleInstanceChannel> ("Tolvane");
    ASSERT_TRUE (first->becomePrimary (collect()));
    first.reset();
    EXPECT_FALSE (Paths::getRuntimeFolder().getChildFile ("Tolvane.socket").exists());

    // A socket file left by a crashed instance does not hold anyone back.
    ASSERT_TRUE (Paths::getRuntimeFolder().getChildFile ("Tolvane.socket").replaceWithText ("stale"));
    SingleInstanceChannel second ("Tolvane");
    // The leftover here is a plain file, not even a socket, and must be replaced for the new
    // primary to listen.
    ASSERT_EQ (second.start ({}, collect()), SingleInstanceChannel::Role::primary);

    SingleInstanceChannel third ("Tolvane");
    // Sending needs no start() first, and it does not make the sender a primary.
    EXPECT_TRUE (third.sendToPrimary ({ "-settings" }));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return received.size() == 1; }));
    EXPECT_EQ (received[0], juce::StringArray ("-settings"));

    // Another application name is another channel.
    SingleInstanceChannel other ("Other");
    // The second channel is still primary for its own name at this point, so both hold that role
    // side by side.
    EXPECT_EQ (other.start ({}, collect()), SingleInstanceChannel::Role::primary);
}

TEST_F (SingleInstanceChannelTest, LockHeldButNoOneListeningFails)
{
    SingleInstanceChannel first ("Tolvane");
    ASSERT_TRUE (first.becomePrimary (collect()));
    // Removes only the name of the socket: the first instance lives on, but newcomers find nothing
    // to connect to.
    ASSERT_EQ (::unlink (Paths::getRuntimeFolder().getChildFile ("Tolvane.socket").getFullPathName().toRawUTF8()), 0);

    SingleInstanceChannel second ("Tolvane");
    EXPECT_FALSE (second.sendToPrimary ({ "-mixer" }, 200));
    // It must not become primary either, or two instances would run under one name.
    EXPECT_EQ (second.start ({ "-mixer" }, collect()), SingleInstanceChannel::Role::failed);
}

TEST_F (SingleInstanceChannelTest, MalformedAndOversizedMessagesAreRefused)
{
    SingleInstanceChannel first ("Tolvane");
    ASSERT_TRUE (first.becomePrimary (collect()));

    // Sends raw bytes past the channel's own encoding and returns what recv gives: 1 for an answer
    // byte, 0 when the primary closes without one. Closing the sending side tells the primary that
    // no more bytes will follow, so a short message ends instead of being waited for.
    const auto exchange = [] (const std::vector<uint8_t>& bytes)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const auto path = Paths::getRuntimeFolder().getChildFile ("Tolvane.socket").getFullPathName();
        // The address was zeroed and the last byte is left out of the copy, so the path stays
        // terminated even if it is cut.
        std::strncpy (address.sun_path, path.toRawUTF8(), sizeof (address.sun_path) - 1);
        const auto fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
        EXPECT_EQ (::connect (fd, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        // Without MSG_NOSIGNAL, a primary that has already closed the connection would end the
        // test process with SIGPIPE.
        EXPECT_EQ (::send (fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), (ssize_t) bytes.size());
        ::shutdown (fd, SHUT_WR);
        char answer = 0;
        const auto got = ::recv (fd, &answer, 1, 0);
        ::close (fd);
        return got;
    };

    // A message is a 32-bit count, then a 32-bit length and the bytes of each argument, low byte
    // first. Here the count reads 4294967295.
    EXPECT_EQ (exchange ({ 0xff, 0xff, 0xff, 0xff }), 0);             // too many arguments
    // The length bytes read 0x00200001, or 2097153, and are refused although none of the promised
    // bytes follow.
    EXPECT_EQ (exchange ({ 1, 0, 0, 0, 0x01, 0x00, 0x20, 0x00 }), 0); // one argument over 1 MiB
    // Two arguments are announced but only "x" is there; the complete first one is not delivered
    // on its own.
    EXPECT_EQ (exchange ({ 2, 0, 0, 0, 1, 0, 0, 0, 'x' }), 0);        // cut short
    EXPECT_EQ (exchange ({ 1, 0, 0, 0, 2, 0, 0, 0, 'o', 'k' }), 1);   // well formed
    // 0xe2 opens a three-byte UTF-8 sequence that never continues. Bad text is no reason to refuse
    // the message, unlike a bad length.
    EXPECT_EQ (exchange ({ 1, 0, 0, 0, 2, 0, 0, 0, '\'', 0xe2 }), 1); // a sequence cut short

    ASSERT_TRUE (pumpMessagesUntil ([this] { return received.size() == 2; }));
    EXPECT_EQ (received[0], juce::StringArray ("ok"));
    EXPECT_EQ (received[1], juce::StringArray ("'" + juce::String::charToString (0xfffd)))
        << "bytes that are no UTF-8 arrive as replacement characters";
}

TEST_F (SingleInstanceChannelTest, AnswersOnlyTheSameUser)
{
    // Only root may switch a child process to another user id.
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";

    // A folder everyone may enter, so only the peer check stands between another user and the instance.
    const auto shared = temp.getHome().getChildFile ("shared");
    // The other user must also be able to pass through the temporary home to reach this folder, so
    // both get their modes widened, as does the socket once it exists.
    ASSERT_TRUE (shared.createDirectory());
    ::chmod (temp.getHome().getFullPathName().toRawUTF8(), 0755);
    ::chmod (shared.getFullPathName().toRawUTF8(), 0777);

    SingleInstanceChannel first ("Tolvane", shared);
    ASSERT_TRUE (first.becomePrimary (collect()));
    ::chmod (shared.getChildFile ("Tolvane.socket").getFullPathName().toRawUTF8(), 0777);

    SpawnedProcess stranger;
    ASSERT_TRUE (
        launch (stranger, { "--as-user", "65534", "--folder", shared.getFullPathName(), "send", "Tolvane", "-quit" }));
    // The stranger learns of the refusal, and its "-quit" must not reach the callback, which the
    // last check confirms.
    EXPECT_EQ (linesOf (stranger), "refused\n");

    // The same user is answered; lists arrive in order, so a refused one would have come first.
    SingleInstanceChannel later ("Tolvane", shared);
    EXPECT_TRUE (later.sendToPrimary ({ "-settings" }));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! received.empty(); }));
    EXPECT_EQ (received, std::vector<juce::StringArray> { juce::StringArray ("-settings") });
}
