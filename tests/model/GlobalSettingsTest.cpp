/*
 * Tests the preferences singleton against a real settings file in a temporary home: what a first
 * start writes, which values survive a restart, how out-of-range and malformed numbers are read,
 * and when the file may be rewritten. The tests change values through the singleton and save, then
 * either parse the XML file directly or drop the instance and load a new one, so that a value
 * checked after a restart can only come from the file. The instance outlives a test body unless it
 * is deleted, so the fixture deletes it on both sides of a test. Pads and unit orders are XML text
 * nested inside one value of the file.
 */
#include "tests/model/ModelTestAccess.h"
#include "MalformedNumbers.h"
#include "TempHome.h"
#include "TestPrinters.h"

#include "model/GlobalSettings.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The 13 keys that a load without a file writes out. A key added to that set has to be added here
// and to the counts of 13 in the tests below. kPropInterfaceSettings is not among them, because a
// first start does not write it.
const char* const interfaceKeys[] = { "kPropBufferSize",
                                      "kPropClipHold",
                                      "kPropClockMasterHwId",
                                      "kPropClockSource",
                                      "kPropCRMonitorLevel",
                                      "kPropCRMonitorMute",
                                      "kPropCRToSPDIF",
                                      "kPropMaxDelayComp",
                                      "kPropPeakHold",
                                      "kPropPTMode",
                                      "kPropSampleRate",
                                      "kPropNetworkingEnabled",
                                      "FirstMADIChannelBlockIndex" };

// Each test starts without a preferences object and with an empty home; the file lives in the temporary home.
class GlobalSettingsTest : public ::testing::Test
{
protected:
    // Drops an instance that earlier code in the same process may have left, so that its values
    // cannot leak into the test.
    void SetUp() override { GlobalSettings::deleteInstance(); }

    // Runs before the member home is destroyed, so the instance goes while the temporary home is
    // still in place.
    void TearDown() override { GlobalSettings::deleteInstance(); }

    // Creates the instance on first use after a deletion. That alone does not read the file, so a
    // test has to call Load before it expects file values or the advanced defaults.
    static GlobalSettings& settings() { return *GlobalSettings::getInstance(); }

    // Forgets the instance and loads a new one from the file, as the next start of the program would.
    static GlobalSettings& restart()
    {
        // A reference taken before this call dangles afterwards; callers go on with the one that
        // is returned.
        GlobalSettings::deleteInstance();
        settings().Load();
        return settings();
    }

    // The name must match the one the settings use for their own file, or the tests would look at
    // a different file from the one Load and Save work on.
    static juce::File file() { return Paths::getSettingsFile ("QX Mixer Engine"); }

    // The values of the file by key, read back as the file holds them.
    static juce::StringPairArray fileValues()
    {
        // A file that is missing or does not parse gives an empty array, so a test that expects a
        // key fails instead of crashing. If a key occurs twice, the later value replaces the
        // earlier one.
        juce::StringPairArray values;

        if (auto xml = juce::XmlDocument::parse (file()))
            for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
                values.set (value->getStringAttribute ("name"), value->getStringAttribute ("val"));

        return values;
    }

    // Replaces the whole file. The text goes in as it is, so markup inside an attribute has to be
    // escaped by the caller. ASSERT_TRUE needs a function that returns void, and a failure leaves
    // only this helper, not the test that called it.
    static void writeFile (const juce::String& valuesXml)
    {
        ASSERT_TRUE (file().replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + valuesXml
                                             + "</PROPERTIES>\n"));
    }

    // A member, so it is in place before SetUp runs and goes only after TearDown.
    TempHome home;
};
} // namespace

TEST_F (GlobalSettingsTest, AFirstStartWritesTheInterfaceKeysWithTheirDefaults)
{
    EXPECT_FALSE (file().exists());
    // A fresh instance holds false and 0 here; after Load the same two getters answer true and
    // 100.
    EXPECT_FALSE (settings().GetAllowHighSampleRates());
    EXPECT_EQ (settings().GetDelayCompShortSamples(), 0) << "0 until the advanced values are read";

    // With no file present, Load itself writes one: no save is called before the file is read back
    // below.
    settings().Load();

    const auto values = fileValues();
    EXPECT_EQ (values.size(), 13);

    for (const auto* key : interfaceKeys)
        EXPECT_TRUE (values.containsKey (key)) << key;

    // Nothing has been set that the interface XML could hold, and the advanced values stay out of
    // the file even though their defaults, such as 2000 for MsecToWaitOnHWConnect, are in force in
    // memory.
    EXPECT_FALSE (values.containsKey ("kPropInterfaceSettings"));
    EXPECT_FALSE (values.containsKey ("MsecToWaitOnHWConnect"));
    EXPECT_EQ (values["kPropSampleRate"], "44100");
    EXPECT_EQ (values["kPropCRMonitorLevel"], "-96");
    EXPECT_EQ (values["kPropNetworkingEnabled"], "1");
    EXPECT_EQ (values["kPropClockMasterHwId"], "0");

    EXPECT_EQ (settings().GetSampleRate(), 44100);
    EXPECT_EQ (settings().GetBufferSize(), 512);
    EXPECT_EQ (settings().GetMaxDelayComp(), 2);
    EXPECT_EQ (settings().GetClipHold(), 2);
    EXPECT_EQ (settings().GetMsecToWaitOnHWConnect(), 2000);
    EXPECT_FLOAT_EQ (settings().GetMeterDecayCoefficient(), 0.993f);
    EXPECT_EQ (settings().GetDelayCompShortSamples(), 100);
    EXPECT_EQ (settings().GetDelayCompMediumSamples(), 200);
    EXPECT_EQ (settings().GetDelayCompLongSamples(), 1000);
    EXPECT_TRUE (settings().GetDontDeallocatePluginsOnQuit());
    EXPECT_TRUE (settings().GetAllowHighSampleRates());
}

TEST_F (GlobalSettingsTest, InterfaceValuesSurviveARestart)
{
    settings().Load();
    // Where the first test shows a default, the value set here differs from it, such as 96000
    // against 44100, 128 against 512 and 3 against 2. A value that was not saved or not read back
    // would therefore show.
    settings().SetSampleRate (96000);
    settings().SetBufferSize (128);
    settings().SetClockSource (4);
    settings().SetCRMonitorLevel (-12.5);
    settings().SetCRMonitorMute (true);
    settings().SetCRToSPDIF (true);
    settings().SetMaxDelayComp (3);
    // The tests reach this setter through testAccess. The id has bits set in its upper half, so it
    // comes back whole only if writing and reading both carry all 64 bits.
    testAccess (settings()).SetClockMasterHwId (0xFFFFFFFF00001234ull);
    settings().SetClipHold (5);
    settings().SetPeakHold (0);
    settings().SetPTMode (true);
    settings().SetNetworkingEnabled (false);
    settings().SetFirstMADIChannelBlockIndex (2);
    settings().SetV2Cue4Mode (true);
    settings().SaveIfNeeded();

    auto& again = restart();
    EXPECT_EQ (again.GetSampleRate(), 96000);
    EXPECT_EQ (again.GetBufferSize(), 128);
    EXPECT_EQ (again.GetClockSource(), 4);
    // -12.5 is exact in binary, so it can be compared without a tolerance.
    EXPECT_EQ (again.GetCRMonitorLevel(), -12.5);
    EXPECT_TRUE (again.GetCRMonitorMute());
    EXPECT_TRUE (again.GetCRToSPDIF());
    EXPECT_EQ (again.GetMaxDelayComp(), 3);
    EXPECT_EQ (again.GetClockMasterHwId(), 0xFFFFFFFF00001234ull);
    EXPECT_EQ (again.GetClipHold(), 5);
    EXPECT_EQ (again.GetPeakHold(), 0);
    EXPECT_TRUE (again.GetPTMode());
    EXPECT_FALSE (again.GetNetworkingEnabled());
    EXPECT_EQ (again.GetFirstMADIChannelBlockIndex(), 2);
    EXPECT_FALSE (testAccess (again).GetV2Cue4Mode()) << "kept in memory only";
}

TEST_F (GlobalSettingsTest, AdvancedValuesAreReadButNeverWritten)
{
    writeFile (R"(<VALUE name="MsecToWaitOnHWConnect" val="500"/>)"
               R"(<VALUE name="MeterDecayCoefficient" val="0.5"/>)"
               R"(<VALUE name="DontDeallocatePluginsOnSleep" val="0"/>)"
               R"(<VALUE name="DelayCompLongSamples" val="abc"/>)"
               R"(<VALUE name="kPropSampleRate" val="48000"/>)"
               R"(<VALUE name="SomethingByHand" val="kept"/>)");

    // The capture has to start before Load, which prints the message about the unreadable value;
    // fetching the text also ends the capture.
    testing::internal::CaptureStderr();
    settings().Load();
    const juce::String said (testing::internal::GetCapturedStderr());
    EXPECT_EQ (settings().GetMsecToWaitOnHWConnect(), 500);
    EXPECT_FLOAT_EQ (settings().GetMeterDecayCoefficient(), 0.5f);
    EXPECT_FALSE (settings().GetDontDeallocatePluginsOnSleep());
    EXPECT_EQ (settings().GetDelayCompLongSamples(), 1000) << "a present key that is no number keeps the default";
    EXPECT_TRUE (said.contains (": setting DelayCompLongSamples holds \"abc\", which is no whole number; its default "
                                "is used\n"))
        << said;
    // This key is missing from the file, which gives its default just as the unreadable one does.
    EXPECT_EQ (settings().GetDelayCompShortSamples(), 100);
    EXPECT_EQ (settings().GetSampleRate(), 48000);

    // No setter has run, so the test asks for a write with Save instead of SaveIfNeeded, which
    // leaves an unchanged file alone.
    settings().Save();
    const auto values = fileValues();
    EXPECT_EQ (values["MsecToWaitOnHWConnect"], "500");
    // A key the settings do not know passes through a save untouched.
    EXPECT_EQ (values["SomethingByHand"], "kept");
    EXPECT_FALSE (values.containsKey ("DelayCompShortSamples"));
    // The 13 interface keys plus the five others written by hand above. kPropSampleRate was
    // written by hand too, but it is one of the 13 and counts once.
    EXPECT_EQ (values.size(), 13 + 5);
}

TEST_F (GlobalSettingsTest, ValuesOutOfRangeAreHeldToTheirRangeOnReading)
{
    // One key written alone to the file, the getter that reads it and the value it must give. The
    // getter returns double so that whole and floating-point settings share one table; the whole
    // numbers used here are exact in a double.
    struct Case
    {
        const char* key;
        const char* written;
        std::function<double (GlobalSettings&)> read;
        double expected;
    };

    // Two treatments show in the rows. A number beyond a limit can be held to that limit, as 1000
    // becomes 5 for the clip hold and 40 becomes 0 for the monitor level. A value that is not
    // finite gives the default instead, so inf becomes 0.993 and nan becomes -96. A clock source
    // outside its range becomes 0 from either side, so 99 is not held to the highest source.
    const Case cases[] = {
        { "kPropClockSource", "99", [] (auto& s) { return s.GetClockSource(); }, 0 },
        { "kPropClockSource", "-1", [] (auto& s) { return s.GetClockSource(); }, 0 },
        { "FirstMADIChannelBlockIndex", "2147483647", [] (auto& s) { return s.GetFirstMADIChannelBlockIndex(); }, 3 },
        { "FirstMADIChannelBlockIndex", "-5", [] (auto& s) { return s.GetFirstMADIChannelBlockIndex(); }, 0 },
        { "kPropBufferSize", "2147483647", [] (auto& s) { return s.GetBufferSize(); }, 65536 },
        { "kPropSampleRate", "-44100", [] (auto& s) { return s.GetSampleRate(); }, 44100 },
        { "kPropClipHold", "1000", [] (auto& s) { return s.GetClipHold(); }, 5 },
        { "kPropPeakHold", "-3", [] (auto& s) { return s.GetPeakHold(); }, 0 },
        { "kPropMaxDelayComp", "9", [] (auto& s) { return s.GetMaxDelayComp(); }, 3 },
        { "kPropCRMonitorLevel", "nan", [] (auto& s) { return s.GetCRMonitorLevel(); }, -96 },
        { "kPropCRMonitorLevel", "40", [] (auto& s) { return s.GetCRMonitorLevel(); }, 0 },
        { "MsecToWaitOnHWConnect", "2147483647", [] (auto& s) { return s.GetMsecToWaitOnHWConnect(); }, 30000 },
        { "MsecToWaitOnHWConnect", "-1", [] (auto& s) { return s.GetMsecToWaitOnHWConnect(); }, 0 },
        { "MeterDecayCoefficient", "inf", [] (auto& s) { return s.GetMeterDecayCoefficient(); }, 0.993f },
        { "MeterDecayCoefficient", "7", [] (auto& s) { return s.GetMeterDecayCoefficient(); }, 1 },
        { "DelayCompLongSamples", "2147483647", [] (auto& s) { return s.GetDelayCompLongSamples(); }, 192000 },
        { "ExtraInputLatencySamples", "-100", [] (auto& s) { return testAccess (s).GetExtraInputLatencySamples(); },
          0 },
    };

    for (const auto& c : cases)
    {
        // Key and text together name the row, since several keys occur twice.
        SCOPED_TRACE (juce::String (c.key) + " " + c.written);
        writeFile (juce::String ("<VALUE name=\"") + c.key + "\" val=\"" + c.written + "\"/>");
        // The file must be written before restart, which drops the instance of the previous row
        // and loads the new text. The float 0.993f is widened to double on both sides, so it still
        // compares equal.
        EXPECT_DOUBLE_EQ (c.read (restart()), c.expected);
    }
}

TEST_F (GlobalSettingsTest, WritesOnlyWhenSomethingChanged)
{
    settings().Load();
    // Set back by an hour, because a rewrite within one step of the file system's clock might
    // leave the time looking unchanged.
    ASSERT_TRUE (file().setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (1)));
    // Read back instead of computed, since the file system may store the time more coarsely than
    // it was given.
    const auto backdated = file().getLastModificationTime();

    settings().SaveIfNeeded();
    EXPECT_EQ (file().getLastModificationTime(), backdated);

    settings().SetPeakHold (4);
    settings().SaveIfNeeded();
    EXPECT_GT (file().getLastModificationTime(), backdated);
    EXPECT_EQ (fileValues()["kPropPeakHold"], "4");
}

// A preferences file that is there but no regular file is not read, nor ever replaced by the defaults the run uses.
TEST_F (GlobalSettingsTest, APreferencesFileThatCannotBeReadIsNeverWrittenOver)
{
    // A folder takes the file's place and has a file in it, so a save that replaced the path would
    // lose kept.txt.
    ASSERT_TRUE (file().createDirectory());
    ASSERT_TRUE (file().getChildFile ("kept.txt").replaceWithText ("kept"));

    testing::internal::CaptureStderr();
    settings().Load();
    settings().SetPeakHold (4);
    // Both ways of saving are tried after a change, and neither may touch the folder.
    settings().SaveIfNeeded();
    settings().Save();
    const juce::String said (testing::internal::GetCapturedStderr());

    // Only the first line is compared, so messages that follow it do not matter.
    EXPECT_EQ (said.upToFirstOccurrenceOf ("\n", false, false),
               "ERROR: settings file " + file().getFullPathName()
                   + " is not a regular file (a folder); kept as it is, defaults used for now");
    EXPECT_TRUE (file().isDirectory());
    EXPECT_EQ (file().getChildFile ("kept.txt").loadFileAsString(), "kept");
    EXPECT_EQ (settings().GetSampleRate(), 44100) << "defaults are used";
}

TEST_F (GlobalSettingsTest, PadsAndUnitOrdersRoundTripAsInterfaceXml)
{
    settings().Load();
    EXPECT_FALSE (settings().GetIOPad (32768, false, 3));

    // The same unit and index get different values on the input and output side, which shows that
    // the side is part of what identifies a pad.
    settings().SetIOPad (32768, false, 3, true);
    settings().SetIOPad (32768, true, 3, false);
    settings().SetIOPad (0xFFFFFFFFFFFF0000ull, true, 0, true);

    const GlobalSettings::UnitSet units { 22136, 4660 };
    settings().MoveUnitToPosition (units, 22136, 0);
    settings().SaveIfNeeded();

    const auto text = fileValues()["kPropInterfaceSettings"];
    // The element is named after the ids of the set in ascending order, joined by an underscore.
    // Its children give the user's order, so 22136, moved to position 0, comes first inside
    // 4660_22136.
    EXPECT_TRUE (text.contains ("<MultiUnitOrderMap><4660_22136><22136/><4660/></4660_22136></MultiUnitOrderMap>"))
        << text;
    EXPECT_TRUE (text.contains (R"(<Pad HardwareID="32768" IsOutput="0" Index="3" Value="1"/>)")) << text;

    auto& again = restart();
    EXPECT_TRUE (again.GetIOPad (32768, false, 3));
    EXPECT_FALSE (again.GetIOPad (32768, true, 3));
    EXPECT_TRUE (again.GetIOPad (0xFFFFFFFFFFFF0000ull, true, 0));
    // Ascending order would put 4660 first, so these two checks hold only if the order came from
    // the file.
    EXPECT_EQ (again.GetUnitAtPosition (units, 0), 22136u);
    EXPECT_EQ (again.GetUnitPosition (units, 4660), 1);
}

// A load takes the pads and orders of the file it reads: those of an earlier file (another home, an earlier run)
// do not stay behind in memory.
TEST_F (GlobalSettingsTest, ALoadForgetsPadsAndUnitOrdersItsFileDoesNotHold)
{
    settings().Load();
    const GlobalSettings::UnitSet units { 22136, 4660 };
    // Neither change is saved, so both exist only in memory when the file is replaced by one
    // without values.
    settings().SetIOPad (32768, true, 7, true);
    settings().MoveUnitToPosition (units, 22136, 0);

    writeFile ("");
    // Loads into the same instance; restart would hide leftovers by starting from a new object.
    settings().Load();
    EXPECT_FALSE (settings().GetIOPad (32768, true, 7));
    EXPECT_EQ (settings().GetUnitAtPosition (units, 0), 4660u) << "the set starts in ascending order again";
}

// A pad or unit order holding a number that does not read is left out and named, never read as a prefix of it;
// the entries that read are kept.
TEST_F (GlobalSettingsTest, PadsAndUnitOrdersWithNumbersThatDoNotReadAreLeftOut)
{
    juce::String pads;

    // Each malformed text is appended to a number that would read by itself, in one of the three
    // attributes at a time. Each attribute has its own hardware id, so a pad that turns up under
    // 32769, for example, points at a badly read Index.
    for (const auto* text : malformedIntegers())
        pads << "<Pad HardwareID=\"32768" << text << "\" IsOutput=\"0\" Index=\"3\" Value=\"1\"/>"
             << "<Pad HardwareID=\"32769\" IsOutput=\"0\" Index=\"3" << text << "\" Value=\"1\"/>"
             << "<Pad HardwareID=\"32770\" IsOutput=\"0" << text << "\" Index=\"3\" Value=\"1\"/>";

    // -65536 is the signed form of 0xFFFFFFFFFFFF0000. In the unit order only 22136x is malformed,
    // which is enough to leave out the whole order.
    const auto interface = "<kPropInterfaceSettings><IOPads>" + pads
                           + "<Pad HardwareID=\"-65536\" IsOutput=\"1\" Index=\"0\" Value=\"1\"/></IOPads>"
                             "<MultiUnitOrderMap><4660_22136><22136x/><4660/></4660_22136></MultiUnitOrderMap>"
                             "</kPropInterfaceSettings>";
    // The interface XML sits inside an attribute, so its markup is escaped. The ampersand has to
    // be replaced first, otherwise the ampersands of the entities inserted for the other
    // characters would be escaped a second time.
    writeFile (R"(<VALUE name="kPropClockMasterHwId" val="32768abc"/><VALUE name="kPropInterfaceSettings" val=")"
               + interface.replace ("&", "&amp;").replace ("<", "&lt;").replace (">", "&gt;").replace ("\"", "&quot;")
               + "\"/>");

    testing::internal::CaptureStderr();
    settings().Load();
    const juce::String said (testing::internal::GetCapturedStderr());

    for (const auto* text : malformedIntegers())
        EXPECT_TRUE (said.contains ("\"32768" + juce::String (text) + "\", which is no hardware id")) << said;

    EXPECT_TRUE (said.contains ("setting kPropClockMasterHwId holds \"32768abc\", which is no hardware id")) << said;
    EXPECT_EQ (settings().GetClockMasterHwId(), 0u);

    for (const uint64_t id : { 32768u, 32769u, 32770u })
        EXPECT_FALSE (settings().GetIOPad (id, false, 3)) << id;

    EXPECT_TRUE (settings().GetIOPad (0xFFFFFFFFFFFF0000ull, true, 0)) << "the signed form of a hardware id reads";
    // Reading 22136x as 22136 would have put that unit first; 4660 shows the ascending order of a
    // set without an entry.
    EXPECT_EQ (settings().GetUnitAtPosition ({ 22136, 4660 }, 0), 4660u) << "an order that does not read is left out";
}

TEST_F (GlobalSettingsTest, UnparsableInterfaceXmlLeavesTheMapsEmpty)
{
    // The outer file parses, but the nested XML breaks off inside a tag, so only this value is
    // lost.
    writeFile (R"(<VALUE name="kPropInterfaceSettings" val="&lt;kPropInterfaceSettings&gt;&lt;IOPads"/>)");
    settings().Load();
    EXPECT_FALSE (settings().GetIOPad (32768, false, 0));
    EXPECT_EQ (settings().GetUnitAtPosition ({ 1, 2 }, 0), 1u);
}

TEST_F (GlobalSettingsTest, UnitOrderFollowsTheUsersMoves)
{
    // No Load has run on this instance, so the orders below live in memory alone until the load
    // near the end.
    auto& s = settings();
    const GlobalSettings::UnitSet two { 22136, 4660 };

    EXPECT_EQ (s.GetUnitAtPosition (two, 0), 4660u) << "a new set starts in ascending order";
    EXPECT_EQ (s.GetUnitAtPosition (two, 1), 22136u);
    // 0 is the answer for a position without a unit, both past the end and before the start.
    EXPECT_EQ (s.GetUnitAtPosition (two, 2), 0u);
    EXPECT_EQ (s.GetUnitAtPosition (two, -1), 0u);

    s.MoveUnitToPosition (two, 22136, 0);
    EXPECT_EQ (s.GetUnitAtPosition (two, 0), 22136u);
    EXPECT_EQ (s.GetUnitPosition (two, 4660), 1);
    EXPECT_EQ (s.GetUnitPosition (two, 99), 2) << "a unit not in the order answers its length";

    // One unit is always first and makes no entry; no units give nothing.
    const GlobalSettings::UnitSet one { 777 };
    EXPECT_EQ (s.GetUnitAtPosition (one, 0), 777u);
    EXPECT_EQ (s.GetUnitAtPosition (one, 1), 0u);
    EXPECT_EQ (s.GetUnitPosition (one, 777), 0);
    s.MoveUnitToPosition (one, 777, 3);
    EXPECT_EQ (s.GetUnitAtPosition ({}, 0), 0u);

    // Three units: moves within the order, and a position past the end moves to the end instead of dropping.
    const GlobalSettings::UnitSet three { 3, 1, 2 };

    struct Move
    {
        uint64_t unit;
        int position;
        std::vector<uint64_t> order;
    };

    // The steps build on one another, starting from 1, 2, 3. The position counts in the order with
    // the unit already taken out: from 3, 1, 2, moving 3 to 1 leaves 1, 2 and puts 3 between them.
    // Position 7 is held to the end, and -4 leaves 2 at the front, where it already stood.
    for (const auto& move : { Move { 3, 0, { 3, 1, 2 } }, Move { 3, 1, { 1, 3, 2 } }, Move { 1, 2, { 3, 2, 1 } },
                              Move { 3, 7, { 2, 1, 3 } }, Move { 2, -4, { 2, 1, 3 } } })
    {
        s.MoveUnitToPosition (three, move.unit, move.position);
        std::vector<uint64_t> order;

        for (int i = 0; i < 3; ++i)
            order.push_back (s.GetUnitAtPosition (three, i));

        EXPECT_EQ (order, move.order) << move.unit << " to " << move.position;
    }

    // Reads that switch between sets answer each set its own order.
    EXPECT_EQ (s.GetUnitAtPosition (two, 0), 22136u);
    EXPECT_EQ (s.GetUnitPosition (three, 2), 0);
    EXPECT_EQ (s.GetUnitPosition (two, 22136), 0);

    // Nothing of the single unit reached the file: only the two- and three-unit sets have entries.
    s.Load();
    // The load has emptied the orders held in memory, so the three-unit set is moved again to have
    // an entry to save.
    s.MoveUnitToPosition (three, 3, 0);
    s.SaveIfNeeded();
    const auto text = fileValues()["kPropInterfaceSettings"];
    // The name keeps the ascending ids although 3 now comes first in the order.
    EXPECT_TRUE (text.contains ("<1_2_3>")) << text;
    EXPECT_FALSE (text.contains ("777")) << text;
}
