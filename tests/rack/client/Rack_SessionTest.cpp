/*
 * Checks the preferences and the session against a settings file in a temporary home. The helpers
 * write that file as raw XML or open it as a PropertiesFile; Rack_Preferences is loaded from it
 * directly, while the session reads it as the harness is built. The file therefore has to be
 * written before it is opened or a harness is made. Tests of malformed settings also capture
 * stderr around the load and look for the message that names the setting. The remaining tests work
 * on the session alone: strips and labels, the plug-in catalogue and the reconnect timer.
 */
#include "tests/rack/RackTestAccess.h"
#include "MalformedNumbers.h"
#include "RackHarness.h"
#include "TempHome.h"

#include "rack/client/Rack_Preferences_Listener.h"

#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the keys in the order announced, repeats included, so tests can check both order and
// count.
struct KeyRecorder : Rack_Preferences_Listener
{
    void preferenceChanged (int key) override { keys.push_back (key); }
    std::vector<int> keys;
};

// Replaces the whole file, so values from an earlier call are gone. It returns void because
// ASSERT_TRUE needs that; a failure here ends the helper but not the test that called it.
void writeRackFile (const juce::String& values)
{
    ASSERT_TRUE (Paths::getSettingsFile ("QX Rack").replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + values + "</PROPERTIES>\n"));
}

// The text goes in unescaped, so a caller that stores markup, as the Session Data tests do, has to
// pass it already escaped.
juce::String value (const juce::String& name, const juce::String& text)
{
    return "<VALUE name=\"" + name + "\" val=\"" + text + "\"/>";
}

// The file is read in the constructor, so whatever is to be loaded must be on disk by now. A delay
// of 0 saves each change at once, which lets a second PropertiesFile see it while the first is
// still open.
std::unique_ptr<juce::PropertiesFile> openRackFile()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 0;
    return std::make_unique<juce::PropertiesFile> (Paths::getSettingsFile ("QX Rack"), options);
}
} // namespace

TEST (Rack_PreferencesTest, LoadingWithoutAFileGivesTheDefaultsAndAnnouncesEveryKey)
{
    TempHome home;
    auto file = openRackFile();
    Rack_Preferences preferences;
    KeyRecorder recorder;
    preferences.AddListener (&recorder);
    preferences.Load (*file);

    // The sequence is compared exactly: defaults are announced too, 4 is not among the keys, and
    // 11 comes twice at the end. A change to the order or number of announcements in Load fails
    // here.
    EXPECT_EQ (recorder.keys, (std::vector<int> { 0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 11 }));
    EXPECT_EQ (preferences.GetChannelsPerGroup(), 16);
    EXPECT_EQ (preferences.GetInfoLocation(), 2);
    EXPECT_TRUE (preferences.GetShowOnAllMonitors());
    EXPECT_EQ (preferences.GetMIDITapTempoValue(), 64);
    EXPECT_FALSE (preferences.GetSafeMode());
    EXPECT_EQ (preferences.GetTimeoutSeconds(), 6);
}

TEST (Rack_PreferencesTest, StoredValuesAreBroughtIntoRangeAndSurviveASave)
{
    TempHome home;
    // Each number here lies outside its range. The checks below show that they are not all treated
    // alike: MIDI channel 17 goes to the nearest limit, 16, while column location 3 becomes 1
    // although 2 is accepted further down.
    writeRackFile (value ("Channels Per Group", "-4") + value ("Column Location", "3") + value ("Info Location", "0")
                   + value ("MIDI Input Channel", "17") + value ("MIDI Tap Tempo Value", "-5")
                   + value ("Timeout Seconds", "0") + value ("Safe Mode", "1") + value ("Network ID", "abc"));

    auto file = openRackFile();
    Rack_Preferences preferences;
    // Set before the recorder is added, so it is not recorded. 8 differs from the default of 16,
    // which shows that the refused -4 leaves the held value and does not bring back the default.
    preferences.SetChannelsPerGroup (8);
    KeyRecorder recorder;
    preferences.AddListener (&recorder);
    preferences.Load (*file);

    EXPECT_EQ (recorder.keys.front(), 1) << "a bank size of 0 or less is neither taken nor announced";
    EXPECT_EQ (preferences.GetChannelsPerGroup(), 8);
    EXPECT_EQ (preferences.GetColumnLocation(), 1);
    EXPECT_EQ (preferences.GetInfoLocation(), 2);
    EXPECT_EQ (preferences.GetMIDIInputChannel(), 16);
    EXPECT_EQ (preferences.GetMIDITapTempoValue(), 0);
    EXPECT_EQ (preferences.GetTimeoutSeconds(), 1);
    EXPECT_TRUE (preferences.GetSafeMode());
    EXPECT_EQ (preferences.GetNetworkID(), "abc");

    recorder.keys.clear();
    preferences.SetTimeoutSeconds (9);
    // 0 and 200 are out of range on purpose; after saving and loading they are expected as 1 and
    // 127.
    preferences.SetMIDIInputChannel (0);
    preferences.SetMIDITapTempoValue (200);
    preferences.SetColumnLocation (2);
    preferences.SetColumnLocation (2);
    EXPECT_EQ (recorder.keys, (std::vector<int> { 11, 8, 10, 2, 2 })) << "an equal value is announced too";

    preferences.Save (*file);
    // A new object and a newly opened file make sure that the values come from disk and not from
    // memory.
    Rack_Preferences reloaded;
    auto again = openRackFile();
    reloaded.Load (*again);
    EXPECT_EQ (reloaded.GetMIDIInputChannel(), 1);
    EXPECT_EQ (reloaded.GetMIDITapTempoValue(), 127);
    EXPECT_EQ (reloaded.GetColumnLocation(), 2);
    EXPECT_EQ (reloaded.GetTimeoutSeconds(), 9);
    EXPECT_TRUE (reloaded.GetSafeMode());
}

// A stored setting that is no whole number is no value: the preference keeps what it holds and the file is named.
TEST (Rack_PreferencesTest, StoredTextThatIsNoNumberIsNamedAndLeavesThePreferenceAsItWas)
{
    TempHome home;
    // Each text fails in its own way: letters after digits, a sign without digits, no digits at
    // all, a fraction and an exponent. The last two are refused although they stand for the whole
    // numbers 2 and 10.
    writeRackFile (value ("MIDI Input Channel", "12abc") + value ("MIDI Tap Tempo Value", "-x")
                   + value ("Timeout Seconds", "abc") + value ("Column Location", "2.0")
                   + value ("Channels Per Group", "1e1"));

    auto file = openRackFile();
    Rack_Preferences preferences;
    // Holding 5 tells a kept value apart from 12, which reading just the leading digits of "12abc"
    // would give.
    preferences.SetMIDIInputChannel (5);
    // Capturing starts right before Load and ends with GetCapturedStderr, so the text holds what
    // loading reported. A capture has to be ended before another can start.
    testing::internal::CaptureStderr();
    preferences.Load (*file);
    const juce::String said (testing::internal::GetCapturedStderr());

    EXPECT_EQ (preferences.GetMIDIInputChannel(), 5);
    EXPECT_EQ (preferences.GetMIDITapTempoValue(), 64);
    EXPECT_EQ (preferences.GetTimeoutSeconds(), 6);
    EXPECT_EQ (preferences.GetColumnLocation(), Rack_Preferences::kColumnLeft);
    EXPECT_EQ (preferences.GetChannelsPerGroup(), 16);

    const auto path = Paths::getSettingsFile ("QX Rack").getFullPathName();
    EXPECT_TRUE (said.contains ("ERROR: " + path
                                + ": setting MIDI Input Channel holds \"12abc\", which is no whole number within 32 "
                                  "bits; it is not used\n"))
        << said;

    // The full wording is checked once above; for the other settings it is enough that the refused
    // text appears in quotes.
    for (const auto* text : { "\"-x\"", "\"abc\"", "\"2.0\"", "\"1e1\"" })
        EXPECT_TRUE (said.contains (text)) << text;
}

// A switch is stored as 1 or 0: any other text, "true" and numbers other than those included, is named and leaves
// the switch as it was, never turning it on.
TEST (Rack_PreferencesTest, StoredSwitchesOtherThanOneOrZeroAreNamedAndLeaveTheSwitchAsItWas)
{
    TempHome home;

    for (const auto* text : { "2", "-1", "yes", "true", "1abc", "0x1", " ", "1.0" })
    {
        // The same text goes to two switches that start in opposite states, off and on. Text
        // wrongly read as on would show in Safe Mode, and text wrongly read as off in Show On All
        // Monitors.
        writeRackFile (value ("Safe Mode", text) + value ("Show On All Monitors", text));
        auto file = openRackFile();
        Rack_Preferences preferences;
        preferences.SetSafeMode (false);
        testing::internal::CaptureStderr();
        preferences.Load (*file);
        const juce::String said (testing::internal::GetCapturedStderr());

        EXPECT_FALSE (preferences.GetSafeMode()) << text;
        EXPECT_TRUE (preferences.GetShowOnAllMonitors()) << text;
        EXPECT_TRUE (
            said.contains ("setting Safe Mode holds \"" + juce::String (text) + "\", which is neither 1 nor 0"))
            << said;
    }

    // The counterpart to the loop: proper values move both switches away from their defaults, so
    // the refusals above do not come from switches that are never read.
    writeRackFile (value ("Safe Mode", "1") + value ("Show On All Monitors", "0"));
    auto file = openRackFile();
    Rack_Preferences preferences;
    preferences.Load (*file);
    EXPECT_TRUE (preferences.GetSafeMode());
    EXPECT_FALSE (preferences.GetShowOnAllMonitors());
}

TEST (Rack_SessionTest, StripsBanksAndLabels)
{
    TempHome home;
    RackHarness rack;
    auto& session = rack.session;
    session.SetNumChannels (6);

    // The mixer flags both halves of a pair.
    for (const int channel : { 0, 1, 2, 3 })
        session.SetStereo (channel, true, false);

    // Four flagged channels make two pairs, 0-1 and 2-3, not four. Each pair takes one strip, so
    // six channels need 6 - 2 = 4 strips, and a group size of 3 puts three of them in the bank.
    EXPECT_EQ (session.GetNumStereoPairs(), 2);
    EXPECT_EQ (session.GetNumStrips(), 4);
    rack.preferences.SetChannelsPerGroup (3);
    EXPECT_EQ (session.GetNumStripsInBank(), 3);

    // Labels count from 1 and a pair is asked for by its left channel: channels 2 and 3 read as
    // "3-4", the mono channel 4 as "5".
    EXPECT_EQ (session.GetChannelLabel (0), "1-2");
    EXPECT_EQ (session.GetChannelLabel (2), "3-4");
    EXPECT_EQ (session.GetChannelLabel (4), "5");

    // On a MADI mixer, channels count on from the MADI block.
    rack.client.mixerPaths.SetFromTree (juce::JSON::parse (
        R"({"children": {"mixer_0": {"properties": {"Type": {"value": 1}, "MixerTypeId": {"value": 3}}}}})"));
    session.SetStereo (4, true, false);
    session.SetStereo (5, true, false);
    rack.client.DispatchValue ("/FirstMADIChannelBlockIndex/value", 2);
    // Added after the stereo and block changes, so that the name is the one event recorded.
    RecordingSessionListener events;
    session.AddListener (&events);
    session.SetChannelName (4, "Vocals");
    EXPECT_EQ (events.events, (std::vector<juce::String> { "name 4" }));
    // Channels 4 and 5 would read 5-6 on their own; block index 2 adds 32, which gives 37-38. The
    // name follows after a full stop.
    EXPECT_EQ (session.GetChannelLabel (4), "37-38. Vocals");
}

TEST (Rack_SessionTest, CatalogueListsEachPlugInUnderEachOfItsCategories)
{
    TempHome home;
    RackHarness rack;
    // The list mixes good entries with ones that must not show up: an empty category, no value, a
    // bare number and an object as value. "EQ,Dynamics" is split at the comma, so Vexa EQ is
    // expected twice, while "Tape Echo" keeps its blank.
    rack.session.SetPlugInCatalogue (juce::JSON::parse (R"([
        {"value": "Vexa EQ", "category": "EQ,Dynamics"}, {"value": "Vexa Gate", "category": ""},
        {"value": "Vexa Mic Channel", "category": "Channel"}, {"category": "EQ"}, 12,
        {"value": {"nested": 1}, "category": "EQ"}, {"value": "Vexa Delay", "category": "Delay"},
        {"value": "Vexa Tape", "category": "Tape Echo,Delay"}])"));

    // The map starts with an entry of its own to show that the call replaces the contents and does
    // not add to them.
    std::multimap<juce::String, juce::String> catalogue { { "stale", "entry" } };
    rack.session.GetPlugInCatalogue (catalogue);
    // Entries under an equal key are compared in their order too, so Vexa Delay has to come before
    // Vexa Tape, as in the list.
    EXPECT_EQ (catalogue, (std::multimap<juce::String, juce::String> { { "Delay", "Vexa Delay" },
                                                                       { "Delay", "Vexa Tape" },
                                                                       { "Dynamics", "Vexa EQ" },
                                                                       { "EQ", "Vexa EQ" },
                                                                       { "Tape Echo", "Vexa Tape" } }));

    rack.session.SetPlugInCatalogue (juce::var ("not a list"));
    rack.session.GetPlugInCatalogue (catalogue);
    EXPECT_TRUE (catalogue.empty());

    EXPECT_FALSE (rack.session.IsPlugInShown ("Mic Channel"));
    rack.session.SetPlugInShown ("Mic Channel", true);
    rack.session.SetPlugInShown ("Delay", false);
    EXPECT_TRUE (rack.session.IsPlugInShown ("Mic Channel"));
    EXPECT_FALSE (rack.session.IsPlugInShown ("Delay"));
}

TEST (Rack_SessionTest, SessionDataRoundTripsThroughTheRackFileAndDropsMalformedEntries)
{
    TempHome home;
    // The session is XML kept as text inside an attribute, hence the escapes. PLUGIN in capitals
    // still has to hide EQ. The empty plug-in, channel -1 and the empty name are dropped, the
    // first name for channel 3 wins over the second, and the unknown element is passed over.
    writeRackFile (value ("Session Data", "&lt;Session&gt;&lt;HiddenPlugIn PLUGIN=&quot;EQ&quot;/&gt;"
                                          "&lt;HiddenPlugIn plugIn=&quot;&quot;/&gt;"
                                          "&lt;ChannelName channel=&quot;-1&quot; name=&quot;Lost&quot;/&gt;"
                                          "&lt;ChannelName channel=&quot;2&quot; name=&quot;&quot;/&gt;"
                                          "&lt;ChannelName channel=&quot;3&quot; name=&quot;Bass&quot;/&gt;"
                                          "&lt;ChannelName channel=&quot;3&quot; name=&quot;Second&quot;/&gt;"
                                          "&lt;Other/&gt;&lt;/Session&gt;"));
    {
        RackHarness rack;
        EXPECT_EQ (rack.session.GetNumChannels(), 64) << "no stored count: 64";
        EXPECT_FALSE (rack.session.IsPlugInShown ("EQ"));
        EXPECT_TRUE (rack.session.IsPlugInShown ("Mic Channel")) << "the stored set replaces the default one";
        EXPECT_EQ (rack.session.GetChannelName (3), "Bass");
        EXPECT_EQ (rack.session.GetChannelName (2), "");
        EXPECT_EQ (rack.session.GetChannelName (-1), "");

        rack.session.SetChannelName (9, "Keys");
        rack.session.SetNumChannels (12);
        // Saving is done by hand, and the block then ends this rack before the next one opens the
        // same file.
        rack.session.SaveToProperties (*rack.properties);
    }

    RackHarness reloaded;
    EXPECT_EQ (reloaded.session.GetNumChannels(), 12);
    EXPECT_EQ (reloaded.session.GetChannelName (9), "Keys");
    EXPECT_EQ (reloaded.session.GetChannelName (3), "Bass");
    EXPECT_FALSE (reloaded.session.IsPlugInShown ("EQ"));
    // The empty plug-in entry must not have become a hidden plug-in with an empty name.
    EXPECT_TRUE (reloaded.session.IsPlugInShown (""));
}

// A channel or channel count kept as text that is no whole number is not used and is named: "12abc" names no
// channel 12, "-x" no channel 0.
TEST (Rack_SessionTest, KeptChannelNumbersThatAreNoWholeNumberAreNamedAndNotUsed)
{
    TempHome home;
    juce::String entries;

    for (const auto* text : malformedIntegers())
        entries << "&lt;ChannelName channel=&quot;" << text << "&quot; name=&quot;Bad&quot;/&gt;";

    // One good entry follows the bad ones, to show that a refused entry does not stop the rest
    // from being read.
    writeRackFile (value ("Session Data", "&lt;Session&gt;" + entries
                                              + "&lt;ChannelName channel=&quot;7&quot; name=&quot;Good&quot;/&gt;"
                                                "&lt;/Session&gt;")
                   + value ("Num Channels", "12abc"));

    // The capture has to begin before the harness is built, because building it is what reads the
    // file and reports.
    testing::internal::CaptureStderr();
    RackHarness rack;
    const juce::String errors (testing::internal::GetCapturedStderr());

    for (const auto* text : malformedIntegers())
        EXPECT_TRUE (errors.contains (": a channel name is kept for \"" + juce::String (text)
                                      + "\", which is no channel from 0 to 4095; it is not used\n"))
            << text << "\n"
            << errors;

    EXPECT_TRUE (errors.contains ("setting Num Channels holds \"12abc\", which is no whole number")) << errors;
    EXPECT_EQ (rack.session.GetNumChannels(), 64) << "the default count, as for none kept";

    // Looks at each of the 64 channels, so that a malformed number which landed on some other
    // channel, such as 12 or 0, is found as well.
    for (int channel = 0; channel < 64; ++channel)
        EXPECT_EQ (rack.session.GetChannelName (channel), channel == 7 ? "Good" : "") << channel;
}

TEST (Rack_SessionTest, ReconnectTimerRunsOnlyWhileDisconnectedAndChangesAreAnnouncedOnce)
{
    TempHome home;
    RackHarness rack;
    RecordingSessionListener events;
    rack.session.AddListener (&events);
    // A new rack starts disconnected, so the timer is expected to run before anything is set.
    EXPECT_TRUE (testAccess (rack.session).IsReconnecting());

    rack.session.SetConnected (true);
    rack.session.SetConnected (true);
    EXPECT_FALSE (testAccess (rack.session).IsReconnecting());
    rack.session.SetConnected (false);
    EXPECT_TRUE (testAccess (rack.session).IsReconnecting());
    // Three calls give two events: the repeated connect is silent, and one event each remains for
    // connecting and disconnecting.
    EXPECT_EQ (events.events, (std::vector<juce::String> { "connection", "connection" }));
}
