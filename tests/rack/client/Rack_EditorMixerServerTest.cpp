/*
 * Runs editor actions against a real mixer server over a loopback connection and checks each
 * result in two places. The session's mirror is read straight after the call, before messages are
 * pumped; the mixer's own object tree is read directly, without the network, once pumping has let
 * the request arrive. Tests fill slots through assign(), which waits for both sides to agree, so
 * that a later difference comes from the edit under test.
 */
#include "RackHarness.h"

#include "tests/mixer/EngineTestFixture.h"

#include "mixer/plugins/CMxEffect.h"
#include "rack/client/Rack_Editor.h"
#include "remote/servers/CMxNtwk_Server.h"

namespace
{
/** The mixer engine over a simulated unit, its network server on a free loopback port, and a rack with its
    editor connected to it. */
class Rack_EditorMixerServerTest : public EngineTest
{
protected:
    // Port 0 leaves the choice to the system, so the rack can start only after the server runs and
    // getPort() has a real number. The editor comes last because it takes the rack's client and
    // session.
    void SetUp() override
    {
        EngineTest::SetUp();
        setUnits ({ makeUnit (32768, kTalvern) });
        start();
        server = std::make_unique<CMxNtwk_Server> (0);
        server->setListenAddress ("127.0.0.1");
        ASSERT_TRUE (server->start());
        rack = std::make_unique<RackHarness>();
        rack->start (server->getPort());
        ASSERT_TRUE (rack->waitUntilConnected());
        editor = std::make_unique<Rack_Editor> (rack->client, rack->session);
    }

    // Takes things down in the reverse order of SetUp(), users before what they use. It also runs
    // when an ASSERT ended SetUp() early; resetting a pointer that is still empty does nothing.
    void TearDown() override
    {
        editor.reset();
        rack.reset();
        server.reset();
        EngineTest::TearDown();
    }

    // Walks from the root through mixer 0 and the input to the effect; null if a step finds no
    // child.
    static CMxBase* effect (int channel, int slot)
    {
        auto* mixer = root().CMxBase::FindChild (kMixer, 0);
        auto* input = mixer != nullptr ? mixer->FindChild (kInput, channel) : nullptr;
        return input != nullptr ? input->FindChild (kEffect, slot) : nullptr;
    }

    static CMxBase* input (int channel)
    {
        auto* mixer = root().CMxBase::FindChild (kMixer, 0);
        return mixer != nullptr ? mixer->FindChild (kInput, channel) : nullptr;
    }

    // The channel and slot must exist in the mixer, since the effect is used without a null test.
    static juce::String serverName (int channel, int slot)
    {
        return effect (channel, slot)->GetStringValue (kPropEffectName);
    }

    /** Puts a plug-in into a slot from the rack and waits until the mixer holds it and the rack's mirror of the
        channel shows what the mixer holds (the values the rack read at its start may still be arriving). */
    void assign (int channel, int slot, const juce::String& name)
    {
        rack->session.SetEffectName (channel, slot, name, true);
        // A failed ASSERT leaves only assign(), not the test that called it, so the message
        // carries both sides' names and the path.
        ASSERT_TRUE (
            pumpMessagesUntil ([&] { return serverName (channel, slot) == name && mirrorMatchesServer (channel, 4); }))
            << name << " at " << channel << "/" << slot << " reads " << serverName (channel, slot) << ", mirror "
            << rack->session.GetEffectName (channel, slot) << ", path "
            << rack->client.mixerPaths.GetEffectValuePath (channel, slot, kPropEffectName);
    }

    /** True once the rack's mirror of the channel's first slots equals the mixer's. */
    bool mirrorMatchesServer (int channel, int numSlots)
    {
        // Only names are compared: a difference in power, or in a slot from numSlots up, does not
        // count.
        for (int slot = 0; slot < numSlots; ++slot)
            if (rack->session.GetEffectName (channel, slot) != serverName (channel, slot))
                return false;

        return true;
    }

    // Declared in the order they are built, so implicit destruction would also drop the editor
    // first and the server last.
    std::unique_ptr<CMxNtwk_Server> server;
    std::unique_ptr<RackHarness> rack;
    std::unique_ptr<Rack_Editor> editor;
};
} // namespace

TEST_F (Rack_EditorMixerServerTest, AMoveIsShownAtOnceAndCarriedOutByTheMixer)
{
    ASSERT_GE (rack->session.GetNumInsertSlots(), 4);
    assign (0, 0, "Vexa EQ");
    assign (0, 2, "Vexa Delay");

    // Slot 2 goes to slot 0. Slot 1 is free, so the EQ in slot 0 shifts up into it and slot 2 is
    // left empty.
    editor->MoveInsert (0, 2, 0, 0);
    EXPECT_EQ (rack->session.GetEffectName (0, 0), "Vexa Delay") << "the mirror changes before the mixer answers";
    EXPECT_EQ (rack->session.GetEffectName (0, 1), "Vexa EQ");
    EXPECT_EQ (rack->session.GetEffectName (0, 2), "");

    // Only slot 0 is waited for; slots 1 and 2 are then read at once, so the mixer must have
    // finished the whole move by then.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return serverName (0, 0) == "Vexa Delay"; }));
    EXPECT_EQ (serverName (0, 1), "Vexa EQ");
    EXPECT_EQ (serverName (0, 2), "");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return mirrorMatchesServer (0, 4); }));

    editor->RemoveInsert (0, 1);
    EXPECT_EQ (rack->session.GetEffectName (0, 1), "");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return serverName (0, 1).isEmpty(); }));
}

TEST_F (Rack_EditorMixerServerTest, WhenTheMixerRefusesAnEditTheMirrorFollowsTheMixer)
{
    assign (0, 0, "Vexa EQ");
    assign (1, 1, "Vexa Gate");

    // The mixer moves nothing into an isolated channel.
    rack->session.SetIsolate (1, true);
    // The mixer must know of the isolation before the move is sent, or it could carry the move
    // out.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return input (1)->GetBoolValue (kPropIsolate); }));

    // The mirror does not foresee the refusal: slot 0 of channel 1 is free, so the Gate shifts
    // down from slot 1 and the EQ takes its place.
    editor->MoveInsert (0, 0, 1, 1);
    EXPECT_EQ (rack->session.GetEffectName (0, 0), "");
    EXPECT_EQ (rack->session.GetEffectName (1, 1), "Vexa EQ");
    EXPECT_EQ (rack->session.GetEffectName (1, 0), "Vexa Gate") << "the local guess made room below";

    EXPECT_TRUE (pumpMessagesUntil ([&] { return mirrorMatchesServer (0, 4) && mirrorMatchesServer (1, 4); }));
    // Both sides would also agree if the mixer had made the move, so the names prove that the old
    // state came back.
    EXPECT_EQ (rack->session.GetEffectName (0, 0), "Vexa EQ");
    EXPECT_EQ (rack->session.GetEffectName (1, 1), "Vexa Gate");
    EXPECT_EQ (rack->session.GetEffectName (1, 0), "");
}

TEST_F (Rack_EditorMixerServerTest, ChannelAndInsertPastesReachTheMixer)
{
    assign (2, 0, "Vexa EQ");
    assign (2, 3, "Vexa Reverb");

    editor->CopyChannel (2);
    // The range may run from high to low: 5 to 4 pastes into both channels. The wait below looks
    // at slot 3 of one and slot 0 of the other.
    editor->PasteChannel (5, 4);
    EXPECT_EQ (rack->session.GetEffectName (4, 3), "Vexa Reverb");
    ASSERT_TRUE (
        pumpMessagesUntil ([&] { return serverName (4, 3) == "Vexa Reverb" && serverName (5, 0) == "Vexa EQ"; }));

    editor->CopyInsert (2, 3);
    // The target runs from slot 0 to slot 1 of channel 6, so one copied insert fills two slots.
    editor->PasteInsert (6, 0, 6, 1);
    EXPECT_EQ (rack->session.GetEffectName (6, 1), "Vexa Reverb");
    ASSERT_TRUE (
        pumpMessagesUntil ([&] { return serverName (6, 0) == "Vexa Reverb" && serverName (6, 1) == "Vexa Reverb"; }));

    // Slot 3 is taken out and put in at 0, which pushes the EQ from slot 0 to slot 1.
    editor->ShuffleInserts (2, 3, 0);
    EXPECT_EQ (rack->session.GetEffectName (2, 0), "Vexa Reverb");
    EXPECT_EQ (rack->session.GetEffectName (2, 1), "Vexa EQ");
    ASSERT_TRUE (
        pumpMessagesUntil ([&] { return serverName (2, 0) == "Vexa Reverb" && serverName (2, 1) == "Vexa EQ"; }));

    // Channel 7 receives the shuffled order, Reverb first, and channel 2 must end up empty.
    editor->MoveChannel (2, 7);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return serverName (7, 0) == "Vexa Reverb" && serverName (2, 0).isEmpty(); }));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return mirrorMatchesServer (2, 4) && mirrorMatchesServer (7, 4); }));
}
