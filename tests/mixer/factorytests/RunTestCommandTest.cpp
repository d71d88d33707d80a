/*
 * Runs the command-line form of the factory tests, a word list that begins with -test, against a
 * started engine with one simulated Talvern. RunTestCommand returns whether the command was
 * carried out and can write the reason for a refusal into a string. Tests call startWithTalvern
 * before they use mixer(), inputOn or outputOn, and take the recorded calls to see what reached
 * the unit. Command words match in any letter case, but they differ in places from the posted
 * commands: some words are refused here, and some mixer settings are left alone. Reports are
 * written below the user's home folder.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/EngineTestFixture.h"
#include "MalformedNumbers.h"
#include "RecordedCalls.h"

#include "mixer/factorytests/RunTestCommand.h"

namespace
{
// The strings are copied into the array, so a pointer into a temporary string is good enough as
// long as it lives until the call returns.
juce::StringArray words (std::initializer_list<const char*> list)
{
    juce::StringArray array;

    for (const auto* word : list)
        array.add (word);

    return array;
}

juce::StringArray takeCalls()
{
    // The copy has to be made before the log is cleared. Clearing makes the next call return what
    // happened since this one.
    auto calls = Vexa2Simulation::getCallLog();
    Vexa2Simulation::clearCallLog();
    return calls;
}
} // namespace

class RunTestCommandTest : public EngineTest
{
protected:
    /** Starts the engine with one Talvern unit, whose mixer the commands drive. */
    void startWithTalvern()
    {
        // The unit has to be set up before the engine starts, because the start is what creates
        // its mixer. An ASSERT in a helper leaves the helper and not the test, so a failure here
        // does not stop the caller.
        setUnits ({ makeUnit (32768, kTalvern) });
        start();
        ASSERT_EQ (mixers(), (std::vector<std::tuple<uint64_t, int, bool>> { { 32768, 0, true } }));
        takeCalls();
    }

    // Looks the mixer up on each call and dereferences the result, so it may be used once the
    // engine has a mixer and not before.
    static CMxBase& mixer() { return *root().FindChild (kMixer, 0); }

    static CMxBase& inputOn (int hardwareInput)
    {
        // Matches the hardware input and not the child index, so the tests do not depend on the
        // order of the mixer's inputs.
        for (int i = 0; i < mixer().NumChildrenOfType (kInput); ++i)
            if (auto* input = mixer().FindChild (kInput, i); input->GetIntValue (kPropFWSynchIn) == hardwareInput)
                return *input;

        // The failure is recorded without stopping the test; the first input is returned so that
        // the caller has a valid reference.
        ADD_FAILURE() << "no input on " << hardwareInput;
        return *mixer().FindChild (kInput, 0);
    }

    static CMxBase& outputOn (int ioType, int hardwareOutput)
    {
        // The type is part of the match, as in outputOn (1, 8) for a line output and outputOn (5,
        // 2) for a cue output.
        for (int i = 0; i < mixer().NumChildrenOfType (kOutput); ++i)
            if (auto* output = mixer().FindChild (kOutput, i);
                output->GetIntValue (kPropIOType) == ioType && output->GetIntValue (kPropSynchOut) == hardwareOutput)
                return *output;

        ADD_FAILURE() << "no output of type " << ioType << " on " << hardwareOutput;
        return *mixer().FindChild (kOutput, 0);
    }

    static juce::File reportFile (const juce::String& name = "report.txt")
    {
        // The home folder is also what a leading ~/ in a command stands for, so both spellings
        // reach the same file.
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (name);
    }
};

TEST_F (RunTestCommandTest, NothingRunsWithoutAMixerOrWithWordsOutsideTheLists)
{
    juce::String whyNot;
    // Has to run before startWithTalvern, as this is the one moment without a mixer server.
    EXPECT_FALSE (RunTestCommand (words ({ "-test", "SetLEDMode", "2" }), &whyNot)) << "no mixer server";
    EXPECT_EQ (whyNot, "there is no mixer to test");

    startWithTalvern();
    // Session text and sample rate are kept separately because the rate belongs to the root and
    // not to the mixer.
    const auto session = mixer().SaveToXml()->toString();
    const auto rate = root().GetIntValue (kPropSampleRate);

    // The lists fail for different reasons: no command, an unknown command, too few words, a word
    // outside the choices, or a file that is not given by an absolute path. Word in9 is refused
    // here although the posted ConnectToSpdif accepts it, and so is a rate missing after Clock.
    const std::initializer_list<const char*> refused[] = {
        { "-test" },
        { "-test", "Blink", "2" },
        { "-test", "Clock", "word" },
        { "-test", "ConnectToSpdif", "in9" },
        { "-test", "ConnectToSpdif", "in2" },
        { "-test", "ConnectFromSpdif", "out9" },
        { "-test", "ConnectFromSpdif", "out11" },
        { "-test", "ConnectFromAndToSpdif", "adat2" },
        { "-test", "SetParam", "gain1" },
        { "-test", "SetParam", "volume", "3" },
        { "-test", "SetParam", "outx", "on" },
        { "-test", "SetParam", "impedance1", "500" },
        { "-test", "SetParam", "pad", "on" },
        { "-test", "SetLEDMode" },
        { "-test", "GetParams" },
        { "-test", "GetParams", "report.txt" },
        { "-test", "GetParams", "GetClockLockState" },
        { "-test", "GetParams", "GetClockLockState", "report.txt" },
    };

    // Each refusal says why, naming the command's form where the words do not fit it.
    for (const auto& list : refused)
    {
        // Cleared on each pass, so that a reason left by the previous list cannot satisfy the
        // check.
        whyNot = {};
        EXPECT_FALSE (RunTestCommand (words (list), &whyNot)) << words (list).joinIntoString (" ");
        EXPECT_TRUE (whyNot.isNotEmpty()) << words (list).joinIntoString (" ");
    }

    // Only the start of each reason is compared, which leaves the rest of the listed words and
    // forms free to grow.
    const std::pair<juce::StringArray, const char*> reasons[] = {
        { { "-test" }, "no test command follows -test" },
        { { "-test", "Blink", "2" }, "\"Blink\" is not a test command (Clock, ConnectToSpdif, " },
        { { "-test", "ConnectToSpdif", "in9" }, "expected ConnectToSpdif in1|in3|in5|in7" },
        { { "-test", "GetParams", "report.txt" }, "expected GetParams [GetClockLockState] /ABSOLUTE/PATH" },
    };

    for (const auto& [list, reason] : reasons)
    {
        RunTestCommand (list, &whyNot);
        EXPECT_TRUE (whyNot.startsWith (reason)) << whyNot;
    }

    EXPECT_EQ (mixer().SaveToXml()->toString(), session);
    EXPECT_EQ (root().GetIntValue (kPropSampleRate), rate);
    EXPECT_TRUE (takeCalls().isEmpty());
    // A relative report path must be refused before a file is created, so the working directory is
    // checked too.
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("report.txt").exists());
}

TEST_F (RunTestCommandTest, ClockSetsTheSourceAndThenTheRate)
{
    startWithTalvern();

    ASSERT_TRUE (RunTestCommand (words ({ "-test", "cLoCk", "SPDIF", "96" })));
    const auto calls = takeCalls();
    // The log holds the codes as decimal text, so 0x40000000 is searched for as 1073741824.
    // indexOf gives -1 for a missing call, which is why the first check asks for 0 or more.
    const auto clockCode = calls.indexOf ("SetDeviceSampleRate(32768, " + juce::String (0x40000000u) + ")");
    const auto rateCode = calls.indexOf ("SetDeviceSampleRate(32768, " + juce::String (0x80000004u) + ")");
    EXPECT_GE (clockCode, 0) << "the S/PDIF clock code";
    // A position after the clock call proves the order, and it also proves that the call exists.
    EXPECT_GT (rateCode, clockCode) << "then the 96 kHz rate code";
    EXPECT_EQ (root().GetIntValue (kPropClockSource), 3);
    EXPECT_EQ (root().GetIntValue (kPropSampleRate), 96000);
    // Read from the simulated unit, so this confirms that the codes took effect there and not just
    // in the properties.
    EXPECT_EQ (Vexa2Simulation::TestAccess::getDeviceSampleRate (32768), 96000u);

    // The word 50 is in no list of rates, yet the command succeeds and falls back to 48000.
    ASSERT_TRUE (RunTestCommand (words ({ "-test", "Clock", "int", "50" })));
    EXPECT_EQ (root().GetIntValue (kPropClockSource), 0);
    EXPECT_EQ (root().GetIntValue (kPropSampleRate), 48000) << "any other rate word";
}

TEST_F (RunTestCommandTest, RoutingCommandsDriveTheFirstUnit)
{
    startWithTalvern();
    auto& auxBus = *mixer().FindChild (kAuxBus, 0);
    // Three settings made to be tested: the cue send and the line pad must be reset by the
    // commands, while the aux bus's send of -20 has to survive.
    ASSERT_EQ (inputOn (2).SetFloatValue (kPropHP3SendLevel, 0.0f, 0), kMxSuccess);
    EXPECT_EQ (auxBus.SetFloatValue (kPropHP2SendLevel, -20.0f, 0), kMxSuccess);
    ASSERT_EQ (outputOn (1, 8).SetBoolValue (kPropPad, true, 0), kMxSuccess);
    takeCalls();

    ASSERT_TRUE (RunTestCommand (words ({ "-test", "CONNECTTOSPDIF", "IN3" })));
    EXPECT_FALSE (inputOn (2).GetBoolValue (kPropMute));
    EXPECT_EQ (inputOn (2).GetFloatValue (kPropCRPanPosition), -1.0f);
    EXPECT_EQ (inputOn (3).GetFloatValue (kPropCRPanPosition), 1.0f);
    // Input 0 is outside the pair chosen by IN3, hardware inputs 2 and 3, and is therefore muted.
    EXPECT_TRUE (inputOn (0).GetBoolValue (kPropMute));
    EXPECT_EQ (inputOn (2).GetFloatValue (kPropHP3SendLevel), -144.0f) << "the third and fourth cue sends too";
    EXPECT_TRUE (takeCalls().contains (deviceParam (30, 1)));

    // The line pair goes through the aux bus, whose own cue send and the cue outputs' sources stay.
    const auto hpSource = outputOn (5, 2).GetIntValue (kPropMixInSource);
    ASSERT_TRUE (RunTestCommand (words ({ "-test", "ConnectFromSpdif", "out5" })));
    EXPECT_FALSE (inputOn (8).GetBoolValue (kPropMute));
    EXPECT_EQ (inputOn (8).GetFloatValue (kPropAux1SendLevel), 0.0f);
    // Line outputs start at hardware output 8, so out5 is 8 + 5 - 1 = 12.
    EXPECT_EQ (auxBus.GetIntValue (kPropOutputDestination), 12);
    // This differs from the posted command, which sets the same send to 0 dB.
    EXPECT_EQ (auxBus.GetFloatValue (kPropHP2SendLevel), -20.0f);
    EXPECT_EQ (outputOn (5, 2).GetIntValue (kPropMixInSource), hpSource);
    EXPECT_FALSE (outputOn (1, 8).GetBoolValue (kPropPad));
    EXPECT_TRUE (takeCalls().contains (deviceParam (9, 12)));

    ASSERT_TRUE (RunTestCommand (words ({ "-test", "ConnectFromAndToSpdif", "adat7" })));
    // The ADAT pairs start at 16, so adat7 is 16 + 7 - 1 = 22, for the output and the input alike.
    EXPECT_EQ (auxBus.GetIntValue (kPropOutputDestination), 22);
    EXPECT_FALSE (inputOn (22).GetBoolValue (kPropMute));
    // The digital input was audible after the previous command and is now muted, as it should be
    // heard through the aux bus alone.
    EXPECT_TRUE (inputOn (8).GetBoolValue (kPropMute));

    ASSERT_TRUE (RunTestCommand (words ({ "-test", "SetLEDMode", "2" })));
    EXPECT_TRUE (takeCalls().contains (deviceParam (29, 2)));
}

TEST_F (RunTestCommandTest, SetParamSetsOneControlByItsExactWord)
{
    startWithTalvern();
    auto& monitor = outputOn (6, 0);

    // The third column reads the property when it is called, after the command has run. Rows share
    // state: +4 clears the pad of outputs 7 and 8 so that outref9 can set it again, which shows
    // that this word ends at the same pair as outref7. The impedance 2400 is stored as choice 3,
    // and pad15 points at hardware input 22.
    const std::tuple<const char*, const char*, std::function<float()>, float> cases[] = {
        { "outref7", "-10", [&] { return (float) outputOn (1, 14).GetBoolValue (kPropPad); }, 1.0f },
        { "OUTREF7", "+4", [&] { return (float) outputOn (1, 14).GetBoolValue (kPropPad); }, 0.0f },
        { "outref9", "-10", [&] { return (float) outputOn (1, 14).GetBoolValue (kPropPad); }, 1.0f },
        { "outlevel", "-20.5", [&] { return monitor.GetFloatValue (kPropCRMonitorLevel); }, -20.5f },
        { "outmute", "ON", [&] { return (float) mixer().GetBoolValue (kPropOutputsAttenuate); }, 1.0f },
        { "gain1", "30", [&] { return inputOn (0).GetFloatValue (kPropGain); }, 30.0f },
        { "impedance2", "2400", [&] { return (float) inputOn (1).GetIntValue (kPropImpedance); }, 3.0f },
        { "phantom4", "on", [&] { return (float) inputOn (3).GetBoolValue (kProp48VEnable); }, 1.0f },
        { "micline1", "mic", [&] { return (float) inputOn (0).GetIntValue (kPropIOType); }, 0.0f },
        { "MicLine1", "LINE", [&] { return (float) inputOn (0).GetIntValue (kPropIOType); }, 1.0f },
        { "pad15", "on", [&] { return (float) inputOn (22).GetBoolValue (kPropPad); }, 0.0f },
    };

    for (const auto& [control, setting, read, expected] : cases)
    {
        // Converted to std::string because comparing two char pointers would compare addresses and
        // not text.
        const bool served = std::string (control) != "pad15";
        EXPECT_EQ (RunTestCommand (words ({ "-test", "SetParam", control, setting })), served)
            << control << " " << setting << (served ? "" : ": the ADAT input has no pad");
        // Also checked for the refused row, where the pad must still read 0.
        EXPECT_EQ (read(), expected) << control << " " << setting;
    }

    EXPECT_TRUE (takeCalls().contains (deviceParam (28, 1))) << "line outputs 7 and 8 at -10";
}

// A level, gain, impedance or LED mode is a whole number, never a prefix of one: anything else is refused with the
// text named, and nothing changes.
TEST_F (RunTestCommandTest, NumbersThatAreNoWholeNumberAreRefusedAndNamed)
{
    startWithTalvern();
    const auto session = mixer().SaveToXml()->toString();

    // Both texts begin with a valid number, so a parser that stops at the first odd character
    // would accept them.
    for (const juce::String text : { "-20.5dB", "2x" })
    {
        juce::String whyNot;
        EXPECT_FALSE (RunTestCommand (words ({ "-test", "SetParam", "gain1", text.toRawUTF8() }), &whyNot));
        EXPECT_EQ (whyNot, "\"" + text + "\" is not a number");
    }

    // The three controls cover a level, a gain and an impedance choice, which must all refuse the
    // same texts with the same words.
    for (const auto* text : kMalformedNumbers)
    {
        for (const auto* control : { "outlevel", "gain1", "impedance2" })
        {
            juce::String whyNot;
            EXPECT_FALSE (RunTestCommand (words ({ "-test", "SetParam", control, text }), &whyNot))
                << control << " " << text;
            EXPECT_EQ (whyNot, "\"" + juce::String (text) + "\" is not a number") << control;
        }
    }

    for (const auto* text : malformedIntegers())
    {
        juce::String whyNot;
        EXPECT_FALSE (RunTestCommand (words ({ "-test", "SetLEDMode", text }), &whyNot)) << text;
        // The LED mode has a stricter rule and its own reason, because it must also fit into 32
        // bits.
        EXPECT_EQ (whyNot, "\"" + juce::String (text) + "\" is not a whole number within 32 bits");
    }

    // Compared once after all refusals, which is enough because a single accepted value would
    // change the text or leave a driver call.
    EXPECT_EQ (mixer().SaveToXml()->toString(), session);
    EXPECT_TRUE (takeCalls().isEmpty());
}

TEST_F (RunTestCommandTest, GetParamsWritesASettingsReportThatSetParamAndClockTakeBack)
{
    startWithTalvern();
    // Folder and file name both contain a space, so the path tests that the words are not split
    // again.
    const auto folder = reportFile ("test reports");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("unit 1.txt");
    // Old content of 900 characters is put in place first, to show that the report replaces the
    // file and does not append to it.
    ASSERT_TRUE (file.replaceWithText (juce::String::repeatedString ("old line\n", 100)));

    // An absolute path in quotation marks, spaces included.
    ASSERT_TRUE (RunTestCommand (words ({ "-test", "GetParams", ("\"" + file.getFullPathName() + "\"").toRawUTF8() })));
    const auto text = file.loadFileAsString();
    // Empty strings are removed so that the line break at the end of the file does not count as a
    // line.
    juce::StringArray lines;
    lines.addLines (text);
    lines.removeEmptyStrings();

    // Six lines for each of inputs 1 to 4 make 24, the pads of inputs 5 to 8 add 4, and the level,
    // mute, clock, rate and four reference lines add 8, which gives 36.
    ASSERT_EQ (lines.size(), 36) << text;
    EXPECT_TRUE (text.endsWithChar ('\n'));
    EXPECT_FALSE (text.contains ("old line"));
    EXPECT_EQ (lines[0], "gain1 10.000000");
    EXPECT_EQ (lines[1], "impedance1 9200");
    EXPECT_EQ (lines[4], "micline1 line");
    EXPECT_EQ (lines[5], "pad1 off");
    EXPECT_EQ (lines[24], "pad5 off");
    // Everything after the last pad line is compared as one string, so order and completeness are
    // checked together. The rate is written in whole kilohertz by integer division: 48000 becomes
    // 48 and 44100 would become 44.
    EXPECT_EQ (lines.joinIntoString (",").fromFirstOccurrenceOf ("pad8 off,", false, false),
               "outlevel " + juce::String ((int) outputOn (6, 0).GetFloatValue (kPropCRMonitorLevel))
                   + ",outmute off,clocksource int,samplerate "
                   + juce::String (root().GetIntValue (kPropSampleRate) / 1000)
                   + ",outref1 +4,outref3 +4,outref5 +4,outref7 +4");

    // Changed settings show, and every line is a word and value that the commands take back.
    ASSERT_TRUE (RunTestCommand (words ({ "-test", "SetParam", "lowcut2", "on" })));
    ASSERT_TRUE (RunTestCommand (words ({ "-test", "SetParam", "outref5", "-10" })));
    ASSERT_TRUE (RunTestCommand (words ({ "-test", "Clock", "adat", "88" })));
    ASSERT_TRUE (RunTestCommand (words ({ "-test", "GetParams", "~/test reports/unit 1.txt" })));
    const auto changed = file.loadFileAsString();
    // The line breaks on both sides make sure that a whole line matches and not part of a longer
    // one.
    EXPECT_TRUE (changed.contains ("\nlowcut2 on\n"));
    EXPECT_TRUE (changed.contains ("\noutref5 -10\n"));
    EXPECT_TRUE (changed.contains ("\nclocksource adat\nsamplerate 88\n"));

    lines.clearQuick();
    lines.addLines (changed);
    lines.removeEmptyStrings();

    for (const auto& line : lines)
    {
        // Splits at the first space, which gives the control word and its setting in the form
        // SetParam expects.
        const auto key = line.upToFirstOccurrenceOf (" ", false, false);
        const auto value = line.fromFirstOccurrenceOf (" ", false, false);

        // These two lines are no SetParam words; Clock takes them together after the loop.
        if (key == "clocksource" || key == "samplerate")
            continue;

        EXPECT_TRUE (RunTestCommand (words ({ "-test", "SetParam", key.toRawUTF8(), value.toRawUTF8() }))) << line;
    }

    ASSERT_TRUE (RunTestCommand (words ({ "-test", "Clock", "adat", "88" })));
    ASSERT_TRUE (RunTestCommand (words ({ "-test", "GetParams", file.getFullPathName().toRawUTF8() })));
    // Feeding the report back and writing it again must give the same text, which covers each
    // value's wording in both directions.
    EXPECT_EQ (file.loadFileAsString(), changed);
}

TEST_F (RunTestCommandTest, GetClockLockStateWritesOneLine)
{
    startWithTalvern();
    const auto file = reportFile ("lock.txt");
    // The space before the line break is part of the format and is compared as well.
    const juce::String expected =
        root().GetBoolValue (kPropClockLocked) ? "GetClockLockState 1 \n" : "GetClockLockState 0 \n";

    // Single quotation marks are removed like double ones, and ~/ is still expanded inside them.
    ASSERT_TRUE (RunTestCommand (words ({ "-test", "getparams", "getclocklockstate", "'~/lock.txt'" })));
    EXPECT_EQ (file.loadFileAsString(), expected);

    // Flips the state, whatever it was at the start, so the second report has to differ from the
    // first and must replace it.
    EXPECT_EQ (root().SetBoolValue (kPropClockLocked, ! root().GetBoolValue (kPropClockLocked), 0), kMxSuccess);
    ASSERT_TRUE (
        RunTestCommand (words ({ "-test", "GetParams", "GetClockLockState", file.getFullPathName().toRawUTF8() })));
    EXPECT_NE (file.loadFileAsString(), expected);
    EXPECT_TRUE (file.loadFileAsString().startsWith ("GetClockLockState "));

    // Files that cannot be written are reported, by name where the path was absolute.
    for (const auto* path : { "~/no such folder/report.txt", "~", "~/", "~other/report.txt" })
        EXPECT_FALSE (RunTestCommand (words ({ "-test", "GetParams", path }))) << path;

    juce::String whyNot;
    RunTestCommand (words ({ "-test", "GetParams", "~/no such folder/report.txt" }), &whyNot);
    // The reason shows the expanded path, so ~ does not appear in it.
    EXPECT_EQ (whyNot, "cannot write " + reportFile ("no such folder/report.txt").getFullPathName());

    // The one-line report has to notice a failed write too, not just the full settings report.
    EXPECT_FALSE (RunTestCommand (words ({ "-test", "GetParams", "GetClockLockState", "~/no such folder/lock.txt" })));
}
