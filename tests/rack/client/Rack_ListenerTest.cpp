/*
 * Checks who hears what: how listeners and broadcasters keep their pointers to one another in
 * step, how throttled values are gathered into batches, and in which order path listeners hear a
 * set. Values enter through DispatchValue or a listener's own Set and come out in the recording
 * listeners, at once or batched. Batches are delivered from the message loop, so the throttling
 * test has to pump messages before it looks at them.
 */
#include "tests/rack/RackTestAccess.h"
#include "MessagePump.h"
#include "RackHarness.h"
#include "TempHome.h"
#include "UnconnectedServer.h"

#include "rack/client/Rack_Broadcaster.h"
#include "rack/client/Rack_Listener.h"

#include <gtest/gtest.h>

TEST (Rack_BroadcasterTest, ListenersMoveBetweenBroadcastersAndOutliveThem)
{
    // Declared before both broadcasters and so destroyed after them: at the end b goes while first
    // is still joined to it.
    Rack_Listener first, second;
    auto a = std::make_unique<Rack_Broadcaster>();
    Rack_Broadcaster b;

    a->AddListener (&first);
    a->AddListener (&second);
    // Neither a listener that is already in nor a null one adds to the count, which stays at 2.
    a->AddListener (&first);
    a->AddListener (nullptr);
    EXPECT_EQ (testAccess<Rack_Broadcaster> (*a).GetListeners().size(), 2u);

    // Joining b takes the listener out of a; destroying a leaves it alone.
    b.AddListener (&first);
    EXPECT_EQ (testAccess<Rack_Listener> (first).GetBroadcaster(), &b);
    EXPECT_EQ (testAccess<Rack_Broadcaster> (*a).GetListeners().count (&first), 0u);

    // second is still in a, so a's destructor has to clear its pointer; first has moved on and
    // must keep pointing at b.
    a.reset();
    EXPECT_EQ (testAccess<Rack_Listener> (second).GetBroadcaster(), nullptr);
    EXPECT_EQ (testAccess<Rack_Listener> (first).GetBroadcaster(), &b);

    {
        Rack_Listener passing;
        b.AddListener (&passing);
        EXPECT_EQ (testAccess<Rack_Broadcaster> (b).GetListeners().size(), 2u);
    }

    EXPECT_EQ (testAccess<Rack_Broadcaster> (b).GetListeners().size(), 1u)
        << "a destroyed listener leaves its broadcaster";
}

TEST (Rack_Path_ListenerTest, ThrottledValuesArriveOncePerIntervalWithTheFirstValueOfAPath)
{
    TempHome home;
    Rack_Client client (nullptr, nullptr);
    RecordingPathListener listener (client);
    listener.Subscribe ("/P/value");
    // An empty path is ignored and leaves no entry in the set.
    listener.Subscribe ("");
    EXPECT_EQ (testAccess<Rack_Path_Listener> (listener).GetPaths(), (std::set<juce::String> { "/P/value" }));

    // Interval 0: no throttling.
    testAccess<Rack_Path_Listener> (listener).SetThrottle (true, 0);
    client.DispatchValue ("/P/value", 1);
    ASSERT_EQ (listener.heard.size(), 1u);

    testAccess<Rack_Path_Listener> (listener).SetThrottle (true, 50);
    // 2 opens a batch and 3 falls into the same 50 ms, so the batch keeps 2 and drops 3. Neither
    // is heard singly.
    client.DispatchValue ("/P/value", 2);
    client.DispatchValue ("/P/value", 3);
    EXPECT_EQ (listener.heard.size(), 1u);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.batches.size() == 1; }));
    EXPECT_EQ (listener.batches[0].at ("/P/value"), juce::var (2));

    client.DispatchValue ("/P/value", 4);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.batches.size() == 2; }));
    EXPECT_EQ (listener.batches[1].at ("/P/value"), juce::var (4)) << "a value after the flush starts a new batch";

    // Unsubscribing drops what waits; the next batch holds only what came after.
    client.DispatchValue ("/P/value", 5);
    // 5 is waiting when the paths go, and 6 finds no subscription. Had 5 survived, the first value
    // would win and the third batch would hold 5 instead of 7.
    listener.UnsubscribeAll();
    client.DispatchValue ("/P/value", 6);
    listener.Subscribe ("/P/value");
    client.DispatchValue ("/P/value", 7);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.batches.size() == 3; }));
    EXPECT_EQ (listener.batches[2].at ("/P/value"), juce::var (7));
}

TEST (Rack_Path_ListenerTest, PriorityListenersHearFirstAndAFlaggedSetIsDeliveredOnlyWithAServer)
{
    TempHome home;
    Rack_Client client (nullptr, nullptr);
    std::vector<int> order;

    struct Ordered : RecordingPathListener
    {
        Ordered (Rack_Client& c, bool p, std::vector<int>& o, int tag)
            : RecordingPathListener (c, p)
            , log (o)
            , id (tag)
        {
        }
        void PathChanged (const juce::String&, const juce::var&) override { log.push_back (id); }
        std::vector<int>& log;
        int id;
    };

    // The three share one log, so it shows the order across listeners. priority is made second yet
    // has to come out first.
    Ordered plain (client, false, order, 1), priority (client, true, order, 2), other (client, false, order, 3);

    for (auto* listener :
         { (Rack_Path_Listener*) &plain, (Rack_Path_Listener*) &priority, (Rack_Path_Listener*) &other })
        listener->Subscribe ("/x/value");

    plain.Set ("/x/value/?a=1", 7, true);
    EXPECT_TRUE (order.empty()) << "without a server nothing is sent, so nobody hears of it";
    EXPECT_EQ (testAccess (client).GetSubscriptionCount ("/x/value"), 0) << "nothing is counted without a server";

    const UnconnectedServer server (client);
    // The subscriptions name the plain path, so the query after it must be cut off before
    // listeners are matched.
    plain.Set ("/x/value/?a=1", 7, true);
    EXPECT_EQ (order, (std::vector<int> { 2, 1, 3 }));

    plain.Set ("/x/value", 8, false);
    EXPECT_EQ (order.size(), 3u) << "an unflagged set is not applied locally";

    order.clear();
    priority.SetForOthers ("/x/value/?a=1", 9);
    EXPECT_EQ (order, (std::vector<int> { 1, 3 })) << "the listener that holds the value does not hear it again";
}
