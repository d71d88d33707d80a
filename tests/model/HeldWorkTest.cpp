/*
 * Tests a queue that holds actions back while the model gives a reason to wait and lets them go
 * later from the message loop. The model is a fake whose reasons, counts and clock are set by
 * hand, and a journal builds the actions and notes which ran, which were dropped and what they
 * waited for. submit answers true when the action ran at once and false when it was held or
 * dropped. A test therefore submits while a reason is set, changes the fake, then clears the
 * reasons and pumps messages until the queue is empty.
 */
#include "model/HeldWork.h"

#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace
{
/** A model the test moves by hand: what holds actions back, the session and mix counts and the clock. */
struct FakeModel
{
    // Applies only to actions that wait for prompts. It starts out set, so such an action is held
    // from the beginning of a test.
    juce::String holdsAll = "a question is open";
    juce::String holdsLoads;
    uint64_t sessions = 0;
    uint64_t edits = 0;
    // Milliseconds that pass only when a test adds them, so the slices do not depend on the speed
    // of the machine.
    double now = 0.0;

    HeldWork::Model model()
    {
        // An empty answer lets the action go. The load reason is looked at first, so it holds even
        // an action that does not wait for prompts.
        return { [this] (bool waitsForPrompts) {
                    return holdsLoads.isNotEmpty() ? holdsLoads : waitsForPrompts ? holdsAll : juce::String();
                },
                 [this] { return sessions; }, [this] { return edits; }, [this] { return now; } };
    }
};

/** What happened to the actions of a test, by name, in order. */
struct Journal
{
    juce::StringArray ran;
    // Looking up a missing name with [] adds an empty entry, so a check of empty() or size() has
    // to come before any such lookup.
    std::map<juce::String, juce::String> dropped, held;

    // The callbacks keep a pointer to this journal, which must stay in place until the queue is
    // done with them. An empty owner marks the program's own work.
    HeldWork::Action action (const juce::String& name, const HeldWork::Owner& owner, bool waitsForPrompts = true,
                             const juce::String& key = {}, bool recordsMix = false, std::function<void()> also = {})
    {
        return { [this, name, also]
                 {
                     ran.add (name);

                     if (also)
                         also();
                 },
                 [this, name] (const juce::String& why) { dropped[name] = why; },
                 [this, name] (const juce::String& waitsFor) { held[name] = waitsFor; },
                 owner,
                 waitsForPrompts,
                 key,
                 recordsMix };
    }
};

class HeldWorkTest : public ::testing::Test
{
protected:
    FakeModel fake;
    Journal journal;
    // Declared after fake and journal and therefore destroyed before them. That order is needed
    // because the queue, on its way out, drops what still waits and so writes into the journal.
    std::unique_ptr<HeldWork> work = std::make_unique<HeldWork> (fake.model());
    // The numbers mean nothing; a peer is told apart by its pointer, and releasing the pointer is
    // how a peer goes.
    std::shared_ptr<int> peerA = std::make_shared<int>(), peerB = std::make_shared<int>();

    // Clearing the reasons runs nothing by itself: held actions run from the message loop, which
    // is why messages are pumped until the queue is empty.
    void letGo()
    {
        fake.holdsAll.clear();
        fake.holdsLoads.clear();
        ASSERT_TRUE (pumpMessagesUntil ([this] { return work->size() == 0; }));
    }
};
} // namespace

TEST_F (HeldWorkTest, EachOwnerKeepsItsOrderAndNoOwnerWaitsForAnother)
{
    EXPECT_FALSE (work->submit (journal.action ("A recall", peerA)));
    EXPECT_FALSE (work->submit (journal.action ("A set", peerA, false))) << "behind its own peer's recall";
    EXPECT_TRUE (work->submit (journal.action ("B set", peerB, false))) << "another peer's set runs at once";
    EXPECT_EQ (journal.ran, juce::StringArray ("B set"));
    EXPECT_EQ (journal.held["A recall"], "a question is open");
    EXPECT_EQ (journal.held["A set"], "an earlier action of the same peer waits");

    // A load holds every action, also those that wait for no prompt.
    fake.holdsLoads = "a session load runs";
    // B has nothing waiting and this action ignores prompts, so only the load can hold it.
    EXPECT_FALSE (work->submit (journal.action ("B set during a load", peerB, false)));
    EXPECT_EQ (journal.held["B set during a load"], "a session load runs");

    letGo();
    EXPECT_EQ (journal.ran.size(), 4) << journal.ran.joinIntoString (", ");
    // Only the order within peer A matters, so two positions are compared and B's place is left
    // open.
    EXPECT_LT (journal.ran.indexOf ("A recall"), journal.ran.indexOf ("A set")) << journal.ran.joinIntoString (", ");
    EXPECT_TRUE (journal.ran.contains ("B set during a load"));
    EXPECT_TRUE (journal.dropped.empty());
}

// An action waits only while it is still what its peer asked for.
TEST_F (HeldWorkTest, StaleActionsAreDroppedWithTheirReasonAndTheRestRuns)
{
    // meanwhile changes the model between asking and letting go. recordsMix marks an action that
    // goes stale once the mix changes; a replaced session makes an action stale without it.
    struct Case
    {
        const char* name;
        std::function<void (FakeModel&)> meanwhile;
        bool recordsMix;
        const char* reason; // empty: it runs
    };

    const Case cases[] = {
        { "the session replaced", [] (FakeModel& m) { ++m.sessions; }, false, "the session was replaced or reloaded" },
        { "a save after the mix changed", [] (FakeModel& m) { ++m.edits; }, true,
          "the mix changed after it was asked" },
        { "a recall after the mix changed", [] (FakeModel& m) { ++m.edits; }, false, "" },
        { "nothing happened", [] (FakeModel&) {}, true, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        journal = {};
        // letGo cleared the reason in the round before; unless it is set again, submit would run
        // the action at once.
        fake.holdsAll = "a question is open";
        ASSERT_FALSE (work->submit (journal.action ("asked", peerA, true, {}, c.recordsMix)));
        c.meanwhile (fake);
        letGo();

        if (juce::String (c.reason).isEmpty())
        {
            EXPECT_EQ (journal.ran, juce::StringArray ("asked"));
            EXPECT_TRUE (journal.dropped.empty());
        }
        else
        {
            EXPECT_TRUE (journal.ran.isEmpty());
            EXPECT_TRUE (journal.dropped["asked"].startsWith (c.reason)) << journal.dropped["asked"];
        }
    }
}

TEST_F (HeldWorkTest, WhatAPeerAsksAfterItsOwnLoadAimsAtTheSessionThatLoadMadeButTheProgramsOwnWorkNeverGoesStale)
{
    // The first four are asked at session 0 and edit 0, the last save at edit 1. Once released,
    // A's load raises the session to 1. B's recall still aims at session 0 and is dropped, and A's
    // first save is dropped because edit 0 has passed. A's second save stays, since the new
    // session came from its own peer.
    ASSERT_FALSE (work->submit (journal.action ("A load", peerA, true, {}, false, [this] { ++fake.sessions; })));
    ASSERT_FALSE (work->submit (journal.action ("A save", peerA, true, {}, true)));
    ASSERT_FALSE (work->submit (journal.action ("B recall", peerB)));
    ASSERT_FALSE (work->submit (journal.action ("program's question", {})));
    ++fake.edits;
    ASSERT_FALSE (work->submit (journal.action ("A save after the edit", peerA, true, {}, true)));
    letGo();

    // A's load runs first (its peer came first), so B's recall no longer aims at the session there.
    EXPECT_TRUE (journal.ran.contains ("A load"));
    EXPECT_TRUE (journal.ran.contains ("A save after the edit"));
    EXPECT_TRUE (journal.ran.contains ("program's question"));
    EXPECT_FALSE (journal.ran.contains ("B recall"));
    EXPECT_FALSE (journal.ran.contains ("A save")) << "the edit came after it was asked, before its own load ran";
    EXPECT_EQ (journal.dropped.size(), 2u);
}

TEST_F (HeldWorkTest, APeerHoldsAFewActionsARepeatCountsOnceAndAGonePeersActionsAreDropped)
{
    // All 1000 share one owner and one key, so each replaces the one before it and only recall 999
    // is left.
    for (int i = 0; i < 1000; ++i)
        work->submit (journal.action ("recall " + juce::String (i), peerA, true, "set /Snapshot/value"));

    EXPECT_EQ (work->size(), 1) << "a repeated request replaces the one waiting";
    EXPECT_TRUE (journal.dropped["recall 0"].contains ("came again"));

    // Starts at 1 because recall 999 already takes one place. The keys differ, so these do not
    // replace one another and fill the peer's share.
    for (int i = 1; i < HeldWork::kMostPerOwner; ++i)
        EXPECT_FALSE (
            work->submit (journal.action ("other " + juce::String (i), peerA, true, "post " + juce::String (i))));

    EXPECT_FALSE (work->submit (journal.action ("one too many", peerA)));
    EXPECT_EQ (work->size(), HeldWork::kMostPerOwner);
    EXPECT_TRUE (journal.dropped["one too many"].contains ("the mixer is busy (a question is open)"))
        << journal.dropped["one too many"];

    // A peer that goes has its actions dropped unrun; one handed in after it went is not even held.
    ASSERT_FALSE (work->submit (journal.action ("B recall", peerB)));
    // Taken before the reset so that the test can still name the peer; it does not keep the peer
    // alive.
    const HeldWork::Owner gone = peerB;
    peerB.reset();
    EXPECT_FALSE (work->submit (journal.action ("B after it went", gone)));
    EXPECT_EQ (journal.dropped["B after it went"], "its peer has gone");
    letGo();
    EXPECT_EQ (journal.dropped["B recall"], "its peer has gone");
    EXPECT_EQ (journal.ran.joinIntoString (", "), "recall 999, other 1, other 2, other 3");

    // The program's own work is never refused.
    fake.holdsAll = "a question is open";

    for (int i = 0; i < 2 * HeldWork::kMostPerOwner; ++i)
        EXPECT_FALSE (work->submit (journal.action ("program " + juce::String (i), {})));

    EXPECT_EQ (work->size(), 2 * HeldWork::kMostPerOwner);
    letGo();
    // The four actions that ran before are still in the journal, which this test does not clear.
    EXPECT_EQ (journal.ran.size(), 4 + 2 * HeldWork::kMostPerOwner);

    // Giving up drops what waits, and the end of the queue drops the rest.
    fake.holdsAll = "a question is open";
    work->submit (journal.action ("A waits", peerA));
    work->submit (journal.action ("program waits", {}));
    work->dropActionsOf (peerA, "its peer gave up waiting");
    EXPECT_EQ (journal.dropped["A waits"], "its peer gave up waiting");
    // Destroying the queue has to report what still waits as dropped, so that no action ends
    // without an answer.
    work.reset();
    EXPECT_TRUE (journal.dropped["program waits"].contains ("the mixer stopped"));
}

// Held work is let go in slices: other messages are served between them, and each slice ends once its time is up.
TEST_F (HeldWorkTest, HeldWorkIsLetGoInSlicesThatLeaveTheMessageLoopFree)
{
    // Keeps the peers alive until their turn, as the actions of a gone peer are dropped. Each
    // action has its own peer because 40 from one peer would go over its limit.
    std::vector<std::shared_ptr<int>> peers;
    std::optional<int> ranWhenMessageCame;
    constexpr int kActions = 40;
    constexpr double kEachMs = 8.0;

    for (int i = 0; i < kActions; ++i)
    {
        peers.push_back (std::make_shared<int>());
        work->submit (journal.action ("recall " + juce::String (i), peers.back(), true, {}, false,
                                      [this, &ranWhenMessageCame, i]
                                      {
                                          // The clock moves only here, 8 ms for each action, so
                                          // the length of a slice can be counted in actions.
                                          fake.now += kEachMs;

                                          // A peer's get arrives while the first action runs.
                                          if (i == 0)
                                              juce::MessageManager::callAsync (
                                                  [this, &ranWhenMessageCame]
                                                  { ranWhenMessageCame = journal.ran.size(); });
                                      }));
    }

    letGo();
    ASSERT_TRUE (ranWhenMessageCame.has_value());
    // A slice has room for kSliceMs / 8 actions, and one more may start before its time is up. The
    // message has to be served by then and not after all 40.
    EXPECT_LE (*ranWhenMessageCame, (int) (HeldWork::kSliceMs / kEachMs) + 1)
        << "the message waited for more than one slice";
    EXPECT_EQ (journal.ran.size(), kActions);
}
