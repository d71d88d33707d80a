/*
 * Checks how loosely typed network values become session data. The Rack_Values test hands
 * juce::var values straight to Read and looks at what it accepts, converts or refuses. The fixture
 * tests build a small mixer tree, send values through the client's dispatcher to the session, and
 * compare the stored results with the events a listener recorded in order. Edits made on the
 * session itself are followed the other way, out to the path, with and without a server. SetUp
 * puts the tree into the client's paths before MixerTreeChanged tells the session about it.
 */
#include "tests/rack/RackTestAccess.h"
#include "RackHarness.h"
#include "TempHome.h"
#include "UnconnectedServer.h"

#include "rack/client/Rack_Values.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
class Rack_SessionDataTest : public ::testing::Test
{
protected:
    // Channel 0 gets one effect and four meters and channel 1 nothing below it, to match the two
    // channels and single insert slot set here. The events caused by these steps are cleared last,
    // so a test sees just those it triggers itself.
    void SetUp() override
    {
        rack.session.AddListener (&events);
        paths().SetFromTree (juce::JSON::parse (R"({"properties": {"Type": {"value": 0}}, "children": {
            "mixer_0": {"properties": {"Type": {"value": 1}, "MixerTypeId": {"value": 3}}, "children": {
              "input_0": {"properties": {"Type": {"value": 2}}, "children": {"effect_0": {"properties": {"Type": {"value": 5}}},
                 "meter_0": {"properties": {"Type": {"value": 7}}}, "meter_1": {"properties": {"Type": {"value": 7}}},
                 "meter_2": {"properties": {"Type": {"value": 7}}}, "meter_3": {"properties": {"Type": {"value": 7}}}}},
              "input_1": {"properties": {"Type": {"value": 2}}}}}}})"));
        rack.session.SetConnected (true);
        rack.session.SetNumChannels (2);
        rack.session.SetNumInsertSlots (1);
        rack.session.MixerTreeChanged();
        events.events.clear();
    }

    Rack_MixerPaths& paths() { return rack.client.mixerPaths; }
    // Goes in by full path through the client, so a test covers the way from path to channel and
    // not just a setter.
    void arrive (const juce::String& path, const juce::var& value) { rack.client.DispatchValue (path, value); }

    // Declared first so that the temporary home exists before the rack is built and outlasts it.
    TempHome home;
    RackHarness rack;
    RecordingSessionListener events;
};
} // namespace

TEST (Rack_ValuesTest, NetworkValuesAreCheckedBeforeTheyAreStored)
{
    // The start value equals none of the expected results, so a Read that reports success without
    // writing is noticed.
    int i = -7;
    EXPECT_TRUE (Rack_Values::Read (juce::var (42), i));
    EXPECT_EQ (i, 42);
    EXPECT_TRUE (Rack_Values::Read (juce::var ("12"), i));
    EXPECT_EQ (i, 12);
    // The fraction is cut off, not rounded: 2.9 gives 2, where rounding would give 3.
    EXPECT_TRUE (Rack_Values::Read (juce::var (2.9), i));
    EXPECT_EQ (i, 2);

    i = -7;
    // The list holds two numbers too large for 32 bits, digits followed by letters, a void value,
    // an object, an array (refused even though its one element is a valid number) and infinity.
    for (const auto& bad : { juce::var ((juce::int64) 1 << 40), juce::var (1.0e12), juce::var ("12abc"), juce::var(),
                             juce::var (new juce::DynamicObject()), juce::var (juce::Array<juce::var> { 1 }),
                             juce::var (std::numeric_limits<double>::infinity()) })
        EXPECT_FALSE (Rack_Values::Read (bad, i)) << juce::JSON::toString (bad);

    EXPECT_EQ (i, -7) << "a refused value leaves the output alone";

    float f = 0.0f;
    // 1.0e300 is finite as a double but far above the largest float, about 3.4e38, so it is
    // refused just as NaN is.
    EXPECT_FALSE (Rack_Values::Read (juce::var (1.0e300), f));
    EXPECT_FALSE (Rack_Values::Read (juce::var (std::numeric_limits<double>::quiet_NaN()), f));
    EXPECT_TRUE (Rack_Values::Read (juce::var (-12.5), f));
    EXPECT_EQ (f, -12.5f);

    // Numbers in text are whole JSON numbers or nothing.
    for (const auto* textOfNoNumber : { "1.5.5", "1e", "-", "-.", "--5", "+-1", "1e+-5", "0x10" })
        EXPECT_FALSE (Rack_Values::Read (juce::var (textOfNoNumber), f)) << textOfNoNumber;

    EXPECT_EQ (f, -12.5f);
    // Blanks around the number and an exponent are accepted: -2.5 times 10 is -25.
    EXPECT_TRUE (Rack_Values::Read (juce::var (" -2.5e1 "), f));
    EXPECT_EQ (f, -25.0f);

    bool b = false;
    EXPECT_TRUE (Rack_Values::Read (juce::var ("true"), b));
    EXPECT_TRUE (b);
    EXPECT_FALSE (Rack_Values::Read (juce::var ("yes"), b));

    juce::String text;
    // The character takes two bytes, so 600 of them make 1200. A cut at exactly 1023 would split
    // the 512th character; 511 whole ones give the 1022 bytes expected below.
    EXPECT_TRUE (
        Rack_Values::Read (juce::var (juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 600)), text));
    EXPECT_EQ (text.getNumBytesAsUTF8(), 1022u) << "cut at 1023 bytes on a character boundary";
    EXPECT_FALSE (Rack_Values::Read (juce::var (new juce::DynamicObject()), text));
}

TEST_F (Rack_SessionDataTest, DefaultsBeforeAnyValueArrives)
{
    // These start away from the expected results: level at 0 and clip at true, so the checks prove
    // that GetMeter wrote both.
    float level = 0.0f, peak = 0.0f;
    bool clip = true;
    rack.session.GetMeter (1, true, level, peak, clip);

    EXPECT_EQ (rack.session.GetFaderLevel (1), -120.0f);
    EXPECT_EQ (rack.session.GetGain (1), -120.0f);
    EXPECT_EQ (rack.session.GetFaderLevelTapered (1), 0.0f);
    EXPECT_EQ (rack.session.sampleRate.Get(), 44100);
    EXPECT_EQ (rack.session.tempo.Get(), 120.0f);
    EXPECT_TRUE (rack.session.clockLocked.Get());
    EXPECT_TRUE (rack.session.IsEffectPowered (0, 0));
    EXPECT_EQ (level, -120.0f);
    EXPECT_FALSE (clip);
}

TEST_F (Rack_SessionDataTest, ArrivingValuesAreStoredAndAnnouncedOncePerChange)
{
    // Seven values arrive before the refused ones, but five events are expected: the repeated
    // fader level changes nothing and the unknown path belongs to nothing in the session.
    arrive ("/mixer_0/input_1/FaderLevel/value", -6.0);
    arrive ("/mixer_0/input_1/FaderLevel/value", -6.0);
    arrive ("/mixer_0/input_1/Gain/value", 3.5);
    arrive ("/mixer_0/input_0/effect_0/EffectName/value", "Vexa Delay");
    arrive ("/Tempo/value", 98.0);
    arrive ("/mixer_0/DeviceOnline/value", true);
    arrive ("/unknown/value", 1);

    // Values of the wrong kind are refused; the store keeps what it had.
    arrive ("/mixer_0/input_1/FaderLevel/value", juce::var (new juce::DynamicObject()));
    arrive ("/Tempo/value", "fast");

    EXPECT_EQ (events.events,
               (std::vector<juce::String> { "level 1 fader", "level 1 gain", "effect 0 0", "tempo", "online 0" }));
    EXPECT_EQ (rack.session.GetFaderLevel (1), -6.0f);
    EXPECT_EQ (rack.session.GetGain (1), 3.5f);
    EXPECT_EQ (rack.session.GetEffectName (0, 0), "Vexa Delay");
    EXPECT_TRUE (rack.session.HasEffect (0, 0));
    EXPECT_EQ (rack.session.tempo.Get(), 98.0f);
    EXPECT_TRUE (rack.session.IsAnyDeviceOnline());
}

TEST_F (Rack_SessionDataTest, EditsAreAppliedLocallyAndRefusedWithoutAServer)
{
    // Listens on the path itself, beside the session's events, to tell whether a value went out
    // from whether the stored state changed.
    RecordingPathListener view (rack.client);
    view.Subscribe ("/mixer_0/input_1/Isolate/value");

    {
        const UnconnectedServer server (rack.client);
        events.events.clear();

        rack.session.SetIsolate (1, false);
        EXPECT_TRUE (events.events.empty()) << "false is the default: nothing changed";
        ASSERT_EQ (view.heard.size(), 1u) << "but the value still went out to the path";

        rack.session.SetIsolate (1, true);
        EXPECT_EQ (events.events, (std::vector<juce::String> { "isolate 1" }));
        EXPECT_TRUE (rack.session.IsIsolated (1));
        EXPECT_EQ (view.heard.back().second, juce::var (true));
    }

    // Without a server the edit cannot be sent: it is refused, and the channel is announced so that the control
    // that moved shows the value it still has.
    events.events.clear();
    // The count is taken before the refused edit; an equal count afterwards shows that the path
    // heard nothing of it.
    const auto heard = view.heard.size();
    rack.session.SetIsolate (1, false);
    EXPECT_TRUE (rack.session.IsIsolated (1));
    EXPECT_EQ (events.events, (std::vector<juce::String> { "isolate 1" }));
    EXPECT_EQ (view.heard.size(), heard);

    // Adding 20 makes sure that the edit differs from the stored tempo, so an unchanged value can
    // come just from the refusal.
    const float tempo = rack.session.tempo.Get();
    rack.session.SetTempo (tempo + 20.0f);
    EXPECT_EQ (rack.session.tempo.Get(), tempo) << "a value of the root likewise";
    EXPECT_EQ (events.events.back(), "tempo");

    // A channel whose path is unknown stores and announces, sending nothing.
    rack.session.SetFaderLevelTapered (7, 0.5f);
    // The server is already gone here, yet the edit is kept, unlike the one on channel 1: with no
    // path there is nothing to send that could be refused.
    EXPECT_EQ (rack.session.GetFaderLevelTapered (7), 0.5f);
    EXPECT_EQ (events.events.back(), "tapered 7 fader");
}

// A new mixer tree forgets the units' names, whose mixers may now be others, and keeps every other value until the
// server sends it again.
TEST_F (Rack_SessionDataTest, ANewMixerTreeForgetsTheDeviceNamesAndKeepsTheOtherValues)
{
    arrive ("/mixer_0/DeviceName/value", "Stage Left");
    arrive ("/mixer_0/input_1/FaderLevel/value", -6.0);
    arrive ("/Tempo/value", 98.0);
    ASSERT_EQ (rack.session.GetDeviceName (0), "Stage Left");

    // The tree itself is the same as before; the call alone is enough to drop the name.
    rack.session.MixerTreeChanged();
    EXPECT_EQ (rack.session.GetDeviceName (0), "");
    EXPECT_EQ (rack.session.GetFaderLevel (1), -6.0f);
    EXPECT_EQ (rack.session.tempo.Get(), 98.0f);

    arrive ("/mixer_0/DeviceName/value", "Stage Right");
    EXPECT_EQ (rack.session.GetDeviceName (0), "Stage Right") << "the name's path is followed again";
}

TEST_F (Rack_SessionDataTest, AStereoChannelFeedsTheNextChannelsMetersFromItsOwnMeters)
{
    struct : Rack_Meter_Listener
    {
        void meterChanged (int) override {}
    } bridge;

    rack.session.AddMeterListener (&bridge);
    arrive ("/mixer_0/input_0/Stereo/value", true);
    EXPECT_EQ (events.events.front(), "stereo 0");
    EXPECT_TRUE (rack.session.IsStereoRight (1));

    // The checks below give the layout: meters 2 and 3 are read with the flag true, meter 1 with
    // false, and odd meters belong to the right channel. So channel 1 with true reads meter 2 + 1
    // = 3, and channel 0 with true reads meter 2.
    arrive ("/mixer_0/input_0/meter_3/MeterLevel/value", -10.0);
    arrive ("/mixer_0/input_0/meter_1/MeterClip/value", true);
    arrive ("/mixer_0/input_0/meter_2/MeterPeakLevel/value", -3.0);

    float level = 0.0f, peak = 0.0f;
    bool clip = false;
    rack.session.GetMeter (1, true, level, peak, clip);
    EXPECT_EQ (level, -10.0f);
    rack.session.GetMeter (1, false, level, peak, clip);
    EXPECT_TRUE (clip);
    rack.session.GetMeter (0, true, level, peak, clip);
    EXPECT_EQ (peak, -3.0f);

    // Back to mono: channel 1 stops following channel 0's meters.
    arrive ("/mixer_0/input_0/Stereo/value", false);
    arrive ("/mixer_0/input_0/meter_3/MeterLevel/value", -50.0);
    // The -50 sent to meter 3 no longer reaches channel 1, which keeps the -10 from the stereo
    // phase and is not reset.
    rack.session.GetMeter (1, true, level, peak, clip);
    EXPECT_EQ (level, -10.0f);
    // The listener is a local that ends before the fixture's session, so it has to be taken off
    // first.
    rack.session.RemoveMeterListener (&bridge);
}

TEST_F (Rack_SessionDataTest, ChoicesKeepListedTextsAndForgottenInstancesReadAsNone)
{
    const auto list = juce::JSON::parse (R"([{"value": 48000, "string": "48 kHz"}, {"value": 96000},
                                             {"value": 48000, "string": "again"}, 7])");
    // The result counts the entries of the list, not the choices kept. Of the four, one stays:
    // 96000 has no text, the second 48000 does not replace the first, and 7 is no object.
    EXPECT_EQ (rack.session.sampleRate.ReadChoices (list), 4);
    EXPECT_EQ (rack.session.sampleRate.GetChoices(), (std::map<int, juce::String> { { 48000, "48 kHz" } }));
    rack.session.SetSampleRateChoices ("no list");
    EXPECT_TRUE (rack.session.sampleRate.GetChoices().empty());

    // The template argument is spelled out because rack.session is a Rack_Session, which has a
    // TestAccess of its own without this setter.
    testAccess<Rack_SessionData> (rack.session).SetEffectInstance (0, 0, 123456789);
    events.events.clear();
    // An id that no slot holds must leave the slot alone and announce nothing; the single event
    // expected at the end covers both calls.
    rack.session.instanceUnregistered (987);
    EXPECT_EQ (rack.session.GetEffectInstance (0, 0), 123456789);
    rack.session.instanceUnregistered (123456789);
    EXPECT_EQ (rack.session.GetEffectInstance (0, 0), 0);
    EXPECT_EQ (events.events, (std::vector<juce::String> { "instance 0 0" }));
}
