#include "tests/rack/RackTestAccess.h"
#include "tests/rack/client/UnconnectedServer.h"

#include "MessagePump.h"
#include "TempHome.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_MIDI_Listener.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/client/Rack_Snapshots.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>
#include <vector>

namespace
{
/** Notes the end mark of feedAndSettle. */
struct EndMark : Rack_MIDI_Listener
{
    bool handleMidiMessage (const juce::MidiMessage& message) override
    {
        seen = seen || (message.isChannelPressure() && message.getChannelPressureValue() == 0x55);
        return false;
    }
    bool seen = false;
};

struct TapStateRecorder : Rack_MIDI_Listener
{
    void tapStateChanged() override { ++changes; }
    int changes = 0;
};

/** Takes every message while it is set to. */
struct TakingListener : Rack_MIDI_Listener
{
    bool handleMidiMessage (const juce::MidiMessage&) override
    {
        ++seen;
        return taking;
    }
    bool taking = true;
    int seen = 0;
};

class Rack_MIDITest : public ::testing::Test
{
protected:
    Rack_MIDITest()
    {
        midi.SetSnapshots (&snapshots);
        session.SetTempo (99.0f);

        // Programs 0 and 5 of bank 0, 5 and 9 of bank 1.
        juce::Array<juce::var> reply;

        for (const auto* name :
             { "000 - Zero/000 - Start", "000 - Zero/005 - Five", "001 - One/005 - Verse", "001 - One/009 - Nine" })
        {
            auto* entry = new juce::DynamicObject();
            entry->setProperty ("value", name);
            reply.add (juce::var (entry));
        }

        snapshots.SetFromReply (reply);
    }

    /** Feeds raw bytes to the device callback from a thread of its own, as the device would. */
    void feed (const std::vector<std::vector<juce::uint8>>& messages, double timeStamp = 0.0)
    {
        std::thread device (
            [&]
            {
                for (const auto& bytes : messages)
                    midi.handleIncomingMidiMessage (nullptr,
                                                    juce::MidiMessage (bytes.data(), (int) bytes.size(), timeStamp));
            });
        device.join();
    }

    /** Feeds the messages and then a channel pressure as an end mark (it does nothing), and waits until the
        mark has been handled: messages are handled in the order they arrive. */
    void feedAndSettle (const std::vector<std::vector<juce::uint8>>& messages)
    {
        EndMark mark;
        midi.AddListener (&mark);
        auto withMark = messages;
        withMark.push_back ({ (juce::uint8) (0xd0 + preferences.GetMIDIInputChannel() - 1), 0x55 });
        feed (withMark);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return mark.seen; }));
    }

    TempHome home;
    Rack_Preferences preferences;
    Rack_Client client { &session, &preferences };
    Rack_Session session { client, &preferences };
    Rack_MIDI& midi = client.GetMIDI();
    Rack_Snapshots snapshots { client, session };
    UnconnectedServer server { client };
};
} // namespace

TEST_F (Rack_MIDITest, FromTheFourthTapOnTheTempoFollowsTheLastFourTaps)
{
    // Each row: the tap time and the tempo expected after it (none: the tempo stays where it was).
    const std::vector<std::pair<double, std::optional<float>>> taps {
        { 10.0, {} }, { 10.5, {} }, { 11.0, {} }, { 11.5, 120.0f }, { 12.25, 60.0f / (1.75f / 3.0f) },
    };

    for (const auto& [time, tempo] : taps)
    {
        midi.Tap (Rack_MIDI::kTapMIDI, time);
        EXPECT_FLOAT_EQ (session.tempo.Get(), tempo.value_or (99.0f)) << "after the tap at " << time;
    }

    EXPECT_TRUE (midi.IsTapActive());
}

TEST_F (Rack_MIDITest, AChangeOfSourceOrTapsWithoutTimeBetweenThemSetNoTempo)
{
    midi.Tap (Rack_MIDI::kTapMIDI, 1.0);
    midi.Tap (Rack_MIDI::kTapMIDI, 1.5);
    midi.Tap (Rack_MIDI::kTapMIDI, 2.0);
    midi.Tap (Rack_MIDI::kTapClick, 2.5);
    midi.Tap (Rack_MIDI::kTapClick, 3.0);
    midi.Tap (Rack_MIDI::kTapClick, 3.5);
    EXPECT_FLOAT_EQ (session.tempo.Get(), 99.0f);
    midi.Tap (Rack_MIDI::kTapClick, 4.0);
    EXPECT_FLOAT_EQ (session.tempo.Get(), 120.0f);

    // The key on the button counts as a source of its own; four taps at one time give no finite tempo.
    for (int i = 0; i < 6; ++i)
        midi.Tap (Rack_MIDI::kTapKey, 7.0);

    EXPECT_FLOAT_EQ (session.tempo.Get(), 120.0f);
}

TEST_F (Rack_MIDITest, ASessionEndsTwoSecondsAfterItsLastTapAndTheNextStartsCountingAgain)
{
    TapStateRecorder recorder;
    midi.AddListener (&recorder);

    midi.TapNow (Rack_MIDI::kTapClick);
    midi.TapNow (Rack_MIDI::kTapClick);
    EXPECT_EQ (recorder.changes, 1);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! midi.IsTapActive(); }, 4000));
    EXPECT_EQ (recorder.changes, 2);

    // Two taps of the earlier session and three of the new one: still no tempo.
    midi.Tap (Rack_MIDI::kTapClick, 100.0);
    midi.Tap (Rack_MIDI::kTapClick, 100.5);
    midi.Tap (Rack_MIDI::kTapClick, 101.0);
    EXPECT_FLOAT_EQ (session.tempo.Get(), 99.0f);
    EXPECT_EQ (recorder.changes, 3);
}

TEST_F (Rack_MIDITest, MessagesOnTheChannelTapRecallAndSelectBanks)
{
    preferences.SetMIDIInputChannel (3);
    preferences.SetMIDITapTempoSource (1);
    preferences.SetMIDITapTempoValue (36);

    // Bank 0/1 and program 5 on channel 3, then what is no tap: note-off, velocity 0, another note, another channel.
    feedAndSettle ({ { 0xb2, 0, 0 },
                     { 0xb2, 32, 1 },
                     { 0xc2, 5 },
                     { 0x82, 36, 64 },
                     { 0x92, 36, 0 },
                     { 0x92, 37, 90 },
                     { 0x93, 36, 90 },
                     { 0xc3, 9 } });
    EXPECT_EQ (snapshots.GetCurrentSnapshot(), "001 - One/005 - Verse");
    EXPECT_FALSE (midi.IsTapActive());

    feedAndSettle ({ { 0x92, 36, 100 } });
    EXPECT_TRUE (midi.IsTapActive());

    // With controller taps, a controller 0 that is the tap number only taps: bank 0/1 stays, program 9 is found.
    preferences.SetMIDITapTempoSource (2);
    preferences.SetMIDITapTempoValue (0);
    feedAndSettle ({ { 0xb2, 0, 5 }, { 0xc2, 9 } });
    EXPECT_EQ (testAccess (snapshots).GetMIDIBank(), 1);
    EXPECT_EQ (snapshots.GetCurrentSnapshot(), "001 - One/009 - Nine");
}

TEST_F (Rack_MIDITest, MalformedBytesFromTheDeviceChangeNothing)
{
    preferences.SetMIDIInputChannel (1);
    preferences.SetMIDITapTempoSource (1);
    preferences.SetMIDITapTempoValue (36);
    snapshots.SetMIDIBankLSB (1);
    TakingListener listener;
    listener.taking = false;
    midi.AddListener (&listener);

    const std::vector<std::vector<juce::uint8>> malformed {
        { 0xc0 },                   // program change without its number
        { 0xc0, 5, 7 },             // program change with a byte too many
        { 0x90, 36 },               // note-on cut short
        { 0x90, 36, 100, 1 },       // note-on with a byte too many
        { 5, 36 },                  // running status: data bytes without a status byte
        { 36, 100 },                //
        { 0xc0, 0x85 },             // a program number above 127
        { 0xb0, 0x80, 1 },          // a controller number above 127
        { 0xb0, 32, 0xff },         // a bank number above 127
        { 0xb0, 0, 0x80 },          //
        { 0xf0, 0x7e, 0x01, 0xf7 }, // system exclusive
        { 0xf8 },                   // clock
        { 0xff },                   // reset
    };

    feedAndSettle (malformed);
    EXPECT_TRUE (snapshots.GetCurrentSnapshot().isEmpty());
    EXPECT_EQ (testAccess (snapshots).GetMIDIBank(), 1);
    EXPECT_FALSE (midi.IsTapActive());
    EXPECT_EQ (listener.seen, 1) << "only the end mark reaches the listeners";
}

TEST_F (Rack_MIDITest, AListenerThatTakesAMessageKeepsItFromTheInput)
{
    TakingListener listener;
    midi.AddListener (&listener);
    feed ({ { 0xc0, 5 }, { 0x90, 64, 100 } });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return listener.seen == 2; }));
    EXPECT_TRUE (snapshots.GetCurrentSnapshot().isEmpty());
    EXPECT_FALSE (midi.IsTapActive());
}

TEST_F (Rack_MIDITest, MessagesStillOnTheirWayWhenTheInputGoesAreDropped)
{
    auto input = std::make_unique<Rack_MIDI> (&preferences, &session);
    input->SetSnapshots (&snapshots);
    const juce::uint8 bytes[] = { 0xc0, 5 };
    input->handleIncomingMidiMessage (nullptr, juce::MidiMessage (bytes, 2));
    input.reset();
    pumpPendingMessages();
    EXPECT_TRUE (snapshots.GetCurrentSnapshot().isEmpty());
}

TEST_F (Rack_MIDITest, AnAbsentDeviceLeavesNoInputOpenAndTapsStillWork)
{
    preferences.SetMIDIInputName ("No Such Device");
    midi.Start();
    EXPECT_TRUE (testAccess (midi).GetOpenDeviceName().isEmpty());

    for (double t : { 1.0, 1.5, 2.0, 2.5 })
        midi.Tap (Rack_MIDI::kTapKey, t);

    EXPECT_FLOAT_EQ (session.tempo.Get(), 120.0f);
}
