/*
 * Posts factory test commands as JSON text to the root and checks what they do to a mixer. A
 * command is found by its name, its path selects the mixer, and its remaining parameters select
 * inputs, outputs or values. The tests first put controls into states the command has to undo,
 * empty the recorded driver calls, post the command, and then read both the properties and the new
 * calls. Failing commands must return -1, give one reason in the failure log, and leave the
 * session text and the driver untouched. Input and output words count from one, while the hardware
 * numbers in the checks count from zero.
 */
#include "tests/mixer/InputTestFixture.h"
#include "RecordedCalls.h"

#include "mixer/factorytests/FactoryTestCommands.h"
#include "mixer/objects/CMxPath.h"
#include "model/CMxFailureLog.h"
#include "model/CMxPropertyTable.h"

namespace
{
using Parameters = std::vector<std::pair<juce::String, juce::var>>;

// The level in decibels that the commands give to a send they close. It is compared exactly, so it
// must match the value the commands write.
constexpr float off = -144.0f;

/** The first output of a mixer on a hardware output with an I/O type. */
CMxBase& outputOn (CMxBase& mixer, int ioType, int hardwareOutput)
{
    // Type and hardware output are both needed for a match, as outputs of different types are told
    // apart by type first. The search returns the first match in child order.
    for (int i = 0; i < mixer.NumChildrenOfType (kOutput); ++i)
        if (auto* output = mixer.FindChild (kOutput, i);
            output->GetIntValue (kPropIOType) == ioType && output->GetIntValue (kPropSynchOut) == hardwareOutput)
            return *output;

    // ADD_FAILURE marks the test as failed but does not stop it, so a reference still has to be
    // returned. The fallback needs a mixer with at least one output.
    ADD_FAILURE() << "no output of type " << ioType << " on " << hardwareOutput;
    return *mixer.FindChild (kOutput, 0);
}

CMxBase& monitorOf (CMxBase& mixer)
{
    // The monitor output is the one of type 6 on hardware output 0.
    return outputOn (mixer, 6, 0);
}

/** A property's value as a number, read by its value type. */
float valueOf (CMxBase& object, int propertyId)
{
    // Bringing booleans and integers to float lets one table column hold the expected value of
    // different kinds of property: a switch that is on reads 1, an impedance choice reads its
    // index.
    switch (CMxPropertyTable::GetValueType (propertyId))
    {
        case kPTBoolean: return object.GetBoolValue (propertyId) ? 1.0f : 0.0f;
        case kPTInt: return (float) object.GetIntValue (propertyId);
        // Value types other than boolean and integer are read as float, so this helper is meant
        // for numeric properties.
        default: return object.GetFloatValue (propertyId);
    }
}
} // namespace

class FactoryTestCommandsTest : public InputTest
{
protected:
    /** Posts a factory test to a mixer object path with its parameters. */
    int post (const juce::String& command, const juce::String& path, const Parameters& parameters = {})
    {
        // The object is reference counted and gets its owner when it is wrapped in the var below;
        // nothing between the two may return early, or it would leak.
        auto* object = new juce::DynamicObject();
        object->setProperty ("command", command);
        object->setProperty ("path", path);

        // Parameters go in after the command and path, so a parameter with one of those two names
        // would replace it.
        for (const auto& [name, value] : parameters)
            object->setProperty (name, value);

        // Posting text and not the object sends the values through JSON: a number, a boolean, a
        // string and an array each arrive as their own kind. The return value is the command's
        // result, kMxSuccess or -1.
        return root().PostCommand (juce::JSON::toString (juce::var (object), true));
    }

    int post (const juce::String& command, CMxBase& mixer, const Parameters& parameters = {})
    {
        // The path is looked up at the time of the post, so it follows the mixer's present place
        // under the root.
        return post (command, CMxPath::GetPath (&mixer), parameters);
    }

    /** The mixer as its session writes it, to show that a failed command changed nothing. */
    static juce::String sessionText (CMxBase& mixer) { return mixer.SaveToXml()->toString(); }
};

TEST_F (FactoryTestCommandsTest, ConnectToSpdifSendsOneInputPairToTheMirroredMonitorMix)
{
    auto& talvern = loadTemplate (0);
    // These five settings all differ from what the command should leave behind. Without them the
    // checks below could pass on values that were there from the start.
    ASSERT_EQ (inputOn (talvern, 2).SetFloatValue (kPropHP1SendLevel, 0.0f, 0), kMxSuccess);
    ASSERT_EQ (inputOn (talvern, 3).SetBoolValue (kPropLowCut, true, 0), kMxSuccess);
    ASSERT_EQ (inputOn (talvern, 5).SetBoolValue (kPropSolo, true, 0), kMxSuccess);
    ASSERT_EQ (inputOn (talvern, 4).SetFloatValue (kPropGain, 6.0f, 0), kMxSuccess);
    ASSERT_EQ (inputOn (talvern, 8).SetBoolValue (kPropStereo, true, 0), kMxSuccess);
    // Drops the driver calls made by the setup, so that the calls taken later come from the
    // command.
    takeCalls();

    // Capitals match as the lower-case word does.
    ASSERT_EQ (post ("connecttospdiftest", talvern, { { "input", "IN3" } }), kMxSuccess);

    for (int i = 0; i < talvern.NumChildrenOfType (kInput); ++i)
    {
        auto& in = input (talvern, i);
        const auto hardwareInput = in.GetIntValue (kPropFWSynchIn);
        // The word in3 stands for inputs 3 and 4, which are hardware inputs 2 and 3.
        const bool routed = hardwareInput == 2 || hardwareInput == 3;
        // Muting the others is what isolates the pair. Solo has to go as well, here from input 5,
        // and so does stereo linking, here from input 8.
        EXPECT_EQ (in.GetBoolValue (kPropMute), ! routed) << hardwareInput;
        EXPECT_FALSE (in.GetBoolValue (kPropSolo)) << hardwareInput;
        EXPECT_FALSE (in.GetBoolValue (kPropStereo)) << hardwareInput;

        // The sends are closed on the routed pair too: input 2 had its first headphone send at 0
        // dB and must end at -144.
        for (const auto send : { kPropAux1SendLevel, kPropAux2SendLevel, kPropHP1SendLevel, kPropHP2SendLevel })
            EXPECT_EQ (in.GetFloatValue (send), off) << hardwareInput << " send " << send;
    }

    // The pair is spread hard left and hard right, so each input reaches one side of the digital
    // output.
    EXPECT_EQ (inputOn (talvern, 2).GetFloatValue (kPropCRPanPosition), -1.0f);
    EXPECT_EQ (inputOn (talvern, 3).GetFloatValue (kPropCRPanPosition), 1.0f);
    EXPECT_EQ (inputOn (talvern, 3).GetFloatValue (kPropFaderLevel), 0.0f);
    EXPECT_FALSE (inputOn (talvern, 3).GetBoolValue (kPropLowCut));
    // Input 4 is not routed, yet its gain of 6 dB is reset, so the command clears more than the
    // pair it connects.
    EXPECT_EQ (inputOn (talvern, 4).GetFloatValue (kPropGain), 0.0f);
    EXPECT_TRUE (monitorOf (talvern).GetBoolValue (kPropCRToSPDIF));
    EXPECT_EQ (monitorOf (talvern).GetFloatValue (kPropCRMonitorLevel), 0.0f);

    const auto calls = takeCalls();
    EXPECT_TRUE (calls.contains (deviceParam (30, 1))) << "the monitor mix mirrored to the digital output";
    // A monitor level of 0 dB reaches the unit as 192. The headphone test further down sees -13 dB
    // as 166, which is 26 steps less, or two steps per decibel.
    EXPECT_TRUE (calls.contains (deviceParam (1, 192))) << "the monitor at unity";

    // The ADAT pairs have their own words.
    ASSERT_EQ (post ("connecttospdiftest", talvern, { { "input", "in9" } }), kMxSuccess);
    // The words skip from the analog inputs to the ADAT ones: in9 selects hardware inputs 12 and
    // 13, not 8 and 9. Input 2 being muted again shows that a new command replaces the routing of
    // the one before.
    EXPECT_FALSE (inputOn (talvern, 12).GetBoolValue (kPropMute));
    EXPECT_FALSE (inputOn (talvern, 13).GetBoolValue (kPropMute));
    EXPECT_TRUE (inputOn (talvern, 2).GetBoolValue (kPropMute));
}

TEST_F (FactoryTestCommandsTest, WordsOrTargetsThatSelectNothingChangeNothing)
{
    auto& talvern = loadTemplate (0);
    auto& madi = loadTemplate (3, 32769);
    // Taken before any command is posted and compared at the end, so one lasting change by any of
    // the failing posts would show.
    const auto before = sessionText (talvern);
    const auto inputPath = CMxPath::GetPath (&input (talvern, 0));
    // An array that holds a valid word is still not a word, and the command has to refuse it.
    const juce::var list (juce::Array<juce::var> { "in1" });

    // An empty path in this table stands for the Talvern's own path, filled in by the loop. The
    // rows cover an even input number, which starts no pair, numbers past the end, text after a
    // valid word or number, a missing parameter, a value outside the choices, and paths to an
    // input, an absent mixer or the root. The row with outref alone fails for the Talvern,
    // although the same word works on the T16 in the SetParam test.
    const std::tuple<juce::String, juce::String, Parameters> failures[] = {
        { "connecttospdiftest", "", { { "input", "in2" } } },
        { "connecttospdiftest", "", { { "input", "in17" } } },
        { "connecttospdiftest", "", { { "input", "in1x" } } },
        { "connecttospdiftest", "", { { "input", list } } },
        { "connecttospdiftest", inputPath, { { "input", "in1" } } },
        { "connecttospdiftest", "/mixer_7", { { "input", "in1" } } },
        { "connectfromspdiftest", "", { { "output", "out9" } } },
        { "connectfromspdiftest", "", {} },
        { "connectfromaestest", "", { { "output", "out17" } } },
        { "connectfromandtospdiftest", "", { { "input", "adat2" } } },
        { "setparamtest", "", { { "param", "volume" }, { "value", "1" } } },
        { "setparamtest", "", { { "param", "outx" }, { "value", "on" } } },
        { "setparamtest", "", { { "param", "impedance2" }, { "value", "500" } } },
        { "setparamtest", "", { { "param", "gain1" }, { "value", "loud" } } },
        { "setparamtest", "", { { "param", "outlevel" }, { "value", "-3dB" } } },
        { "setparamtest", "", { { "param", "outref16" }, { "value", "-10" } } },
        { "setparamtest", "", { { "param", "pad9" }, { "value", "on" } } },
        { "setparamtest", "", { { "param", "outref" }, { "value", "-10" } } },
        { "sethizonofftest", inputPath, { { "value", "true" } } },
        { "sethpleveltest", "/", { { "value", "mid" } } },
    };

    // Loading the two templates made driver calls; they are dropped here so that the final check
    // for an empty log covers the failing posts.
    takeCalls();

    // Each says why, for the client that posted it.
    CMxFailureLog::Take();

    for (const auto& [command, path, parameters] : failures)
    {
        // One row has no parameters, so the message tests for that before it reads the first one.
        EXPECT_EQ (post (command, path.isEmpty() ? CMxPath::GetPath (&talvern) : path, parameters), -1)
            << command << " " << path << " "
            << juce::JSON::toString (parameters.empty() ? juce::var() : parameters[0].second);
        // Take hands over the reasons and empties the log, so a count of one belongs to this post
        // and not to earlier ones.
        const auto reasons = CMxFailureLog::Take();
        EXPECT_EQ (reasons.size(), 1) << command;
        EXPECT_TRUE (reasons[0].startsWith (command + ": ")) << reasons[0];
    }

    // A mixer without the monitor output, aux bus or headphone output a command addresses.
    const std::pair<juce::String, Parameters> lacking[] = {
        { "connecttospdiftest", { { "input", "in1" } } },
        { "connectfromspdiftest", { { "output", "CR" } } },
        { "connectfromspdiftest", { { "output", "HP1" } } },
        { "connectfromaestest", { { "output", "out1" } } },
        { "connectfromandtospdiftest", { { "input", "adat1" } } },
        { "setparamtest", { { "param", "outlevel" }, { "value", "-10" } } },
        { "sethpleveltest", { { "value", "mid" } } },
    };

    // The words themselves are valid here and succeed on a Talvern; it is the mixer that has
    // nothing for them to act on.
    for (const auto& [command, parameters] : lacking)
        EXPECT_EQ (post (command, madi, parameters), -1) << command;

    // A path that names no mixer fails every test, which names the path.
    CMxFailureLog::Take();

    // Make supplies the whole set of commands, so a command added there is covered without a
    // change here.
    for (auto& test : FactoryTestCommands::Make())
    {
        // Unlike in the table above, the empty path is posted as it is. An input's path also
        // counts as naming no mixer, although the object exists.
        for (const auto& path : { juce::String ("/mixer_7"), juce::String(), juce::String ("/"), inputPath })
        {
            // The parameters are the same for all commands and do not fit some of them. The reason
            // still names the path, so the path has to be checked before the parameters.
            EXPECT_EQ (post (test->GetName(), path, { { "input", "adat1" }, { "value", "mid" } }), -1)
                << test->GetName() << " " << path;
            EXPECT_EQ (CMxFailureLog::Take(),
                       juce::StringArray (test->GetName() + ": path \"" + path + "\" names no mixer"));
        }
    }

    // The session text covers the Talvern, while the empty call log covers the units of both
    // mixers.
    EXPECT_EQ (sessionText (talvern), before);
    EXPECT_TRUE (takeCalls().isEmpty());

    // A posted value that holds no object.
    for (auto& test : FactoryTestCommands::Make())
    {
        // A plain string takes the place of the posted object. Even though it is the path of a
        // loaded mixer, the command must fail and not read properties from it.
        EXPECT_EQ (test->execute ("/mixer_0"), -1) << test->GetName();

        // usage writes into the object it is given, so the object has to exist before the call.
        juce::var description (new juce::DynamicObject());
        test->usage (description);
        EXPECT_EQ (description["command"].toString(), test->GetName());
        EXPECT_EQ (description["path"].toString(), "<path>") << test->GetName();
    }
}

TEST_F (FactoryTestCommandsTest, ConnectFromSpdifSendsTheDigitalInputToOneOutput)
{
    auto& talvern = loadTemplate (0);
    auto& auxBus = *talvern.FindChild (kAuxBus, 0);
    auto& digital = inputOn (talvern, 8);
    auto& line1 = outputOn (talvern, 1, 8);
    // The pad and the send are switched on first, because the command is expected to switch both
    // off.
    EXPECT_EQ (line1.SetBoolValue (kPropPad, true, 0), kMxSuccess);
    ASSERT_EQ (inputOn (talvern, 0).SetFloatValue (kPropAux1SendLevel, 0.0f, 0), kMxSuccess);
    takeCalls();

    // A line pair is reached through aux 1 and the first aux bus.
    ASSERT_EQ (post ("connectfromspdiftest", talvern, { { "output", "Out5" } }), kMxSuccess);
    EXPECT_TRUE (digital.GetBoolValue (kPropStereo));
    EXPECT_FALSE (digital.GetBoolValue (kPropMute));
    EXPECT_EQ (digital.GetFloatValue (kPropAux1SendLevel), 0.0f);
    EXPECT_TRUE (inputOn (talvern, 0).GetBoolValue (kPropMute));
    // The send of an input that is not routed must close as well, since the aux bus would
    // otherwise carry it to the same output.
    EXPECT_EQ (inputOn (talvern, 0).GetFloatValue (kPropAux1SendLevel), off);
    // Line outputs begin at hardware output 8, so Out5 gives 8 + 5 - 1 = 12, the start of the pair
    // 5 and 6.
    EXPECT_EQ (auxBus.GetIntValue (kPropOutputDestination), 12);
    EXPECT_EQ (auxBus.GetFloatValue (kPropHP2SendLevel), 0.0f);
    EXPECT_FALSE (line1.GetBoolValue (kPropPad));

    // The two outputs of type 5 get their mix source set too, so the result does not depend on
    // what was chosen before.
    for (const auto hardwareOutput : { 2, 4 })
        EXPECT_EQ (outputOn (talvern, 5, hardwareOutput).GetIntValue (kPropMixInSource), 2) << hardwareOutput;

    EXPECT_TRUE (takeCalls().contains (deviceParam (9, 12))) << "the aux bus's destination";

    // A headphone mix: the digital input's own send, and none from the aux bus.
    EXPECT_EQ (auxBus.SetFloatValue (kPropHP1SendLevel, 0.0f, 0), kMxSuccess);
    ASSERT_EQ (post ("connectfromspdiftest", talvern, { { "output", "HP2" } }), kMxSuccess);
    EXPECT_EQ (digital.GetFloatValue (kPropHP1SendLevel), off);
    EXPECT_EQ (digital.GetFloatValue (kPropHP2SendLevel), 0.0f);
    EXPECT_EQ (auxBus.GetFloatValue (kPropHP1SendLevel), off);

    // Muted and turned down beforehand: routing to the monitor has to lift the mute and bring the
    // level to 0 dB, or nothing would be heard.
    ASSERT_EQ (monitorOf (talvern).SetBoolValue (kPropMute, true, 0), kMxSuccess);
    ASSERT_EQ (monitorOf (talvern).SetFloatValue (kPropCRMonitorLevel, -40.0f, 0), kMxSuccess);
    ASSERT_EQ (post ("connectfromspdiftest", talvern, { { "output", "cr" } }), kMxSuccess);
    EXPECT_FALSE (monitorOf (talvern).GetBoolValue (kPropMute));
    EXPECT_EQ (monitorOf (talvern).GetFloatValue (kPropCRMonitorLevel), 0.0f);
}

TEST_F (FactoryTestCommandsTest, ConnectFromAesGoesThroughTheFirstCueMix)
{
    auto& t16 = loadTemplate (1);
    auto& digital = inputOn (t16, 8);
    auto& cue1 = outputOn (t16, 5, 2);
    takeCalls();

    // The first cue mix takes the place that aux 1 has in the S/PDIF command, so the digital input
    // feeds the HP1 send and aux 1 stays closed. Word out11 gives destination 8 + 11 - 1 = 18.
    ASSERT_EQ (post ("connectfromaestest", t16, { { "output", "out11" } }), kMxSuccess);
    EXPECT_EQ (digital.GetFloatValue (kPropHP1SendLevel), 0.0f);
    EXPECT_EQ (digital.GetFloatValue (kPropAux1SendLevel), off);
    EXPECT_EQ (cue1.GetIntValue (kPropOutputDestination), 18);
    EXPECT_EQ (outputOn (t16, 5, 4).GetIntValue (kPropOutputDestination), -1) << "only the first cue output";
    EXPECT_TRUE (inputOn (t16, 0).GetBoolValue (kPropMute));
    EXPECT_TRUE (takeCalls().contains (deviceParam (46, 18)));

    // HP1 uses the same send as the line pair above, so it is the closed HP2 send that shows the
    // signal goes to one headphone mix.
    ASSERT_EQ (post ("connectfromaestest", t16, { { "output", "HP1" } }), kMxSuccess);
    EXPECT_EQ (digital.GetFloatValue (kPropHP1SendLevel), 0.0f);
    EXPECT_EQ (digital.GetFloatValue (kPropHP2SendLevel), off);
}

TEST_F (FactoryTestCommandsTest, ConnectFromAndToSpdifCrossesTheDigitalAndAnAdatPair)
{
    auto& talvern = loadTemplate (0);
    auto& auxBus = *talvern.FindChild (kAuxBus, 0);
    takeCalls();

    ASSERT_EQ (post ("connectfromandtospdiftest", talvern, { { "input", "ADAT5" } }), kMxSuccess);

    // Two paths run at once. The digital input goes through aux 1 and the aux bus to the ADAT
    // output pair at 20, while the ADAT input pair at 20 goes through the monitor mix to the
    // digital output.
    auto& digital = inputOn (talvern, 8);
    EXPECT_TRUE (digital.GetBoolValue (kPropStereo));
    EXPECT_TRUE (digital.GetBoolValue (kPropMute)) << "heard through the aux bus only";
    EXPECT_EQ (digital.GetFloatValue (kPropAux1SendLevel), 0.0f);
    EXPECT_EQ (auxBus.GetIntValue (kPropOutputDestination), 20);

    auto& adat = inputOn (talvern, 20);
    EXPECT_TRUE (adat.GetBoolValue (kPropStereo));
    EXPECT_FALSE (adat.GetBoolValue (kPropMute));
    // With this send open, the ADAT input would loop back to its own output through the aux bus.
    EXPECT_EQ (adat.GetFloatValue (kPropAux1SendLevel), off);
    EXPECT_TRUE (inputOn (talvern, 12).GetBoolValue (kPropMute));
    EXPECT_TRUE (monitorOf (talvern).GetBoolValue (kPropCRToSPDIF));

    const auto calls = takeCalls();
    EXPECT_TRUE (calls.contains (deviceParam (9, 20)));
    EXPECT_TRUE (calls.contains (deviceParam (30, 1)));
}

TEST_F (FactoryTestCommandsTest, SetParamSetsOneControl)
{
    auto& talvern = loadTemplate (0);
    auto& t16 = loadTemplate (1, 32769);

    // A row names the control by its word and the expected result by object and property, so the
    // mapping between the two is what is checked. The target is a function because the object is
    // looked up after the command has run.
    struct Case
    {
        CMxBase& mixer;
        juce::String param;
        juce::var value;
        std::function<CMxBase&()> target;
        int propertyId;
        float expected;
    };

    const auto onInput = [] (CMxMixer& mixer, int hardwareInput)
    {
        // Captures the mixer by reference, so the mixer must outlive the table of cases.
        return [&mixer, hardwareInput]() -> CMxBase& { return inputOn (mixer, hardwareInput); };
    };

    // Rows run in order and some build on the one before: outref3 turns the pad on, and outref4,
    // the other output of the same pair, turns it off again. Output 3 is at 8 + 3 - 1 = 10, and
    // word 16 belongs to the pair at 22. A word without a number has its own target: lowcut
    // reaches hardware input 3. An impedance is given in ohms but stored as a choice, so 600
    // becomes 2. Values may come as numbers or as text.
    const Case cases[] = {
        { talvern, "outref3", "-10", [&]() -> CMxBase& { return outputOn (talvern, 1, 10); }, kPropPad, 1.0f },
        { talvern, "outref4", "+4", [&]() -> CMxBase& { return outputOn (talvern, 1, 10); }, kPropPad, 0.0f },
        { t16, "outref16", "-10", [&]() -> CMxBase& { return outputOn (t16, 1, 22); }, kPropPad, 1.0f },
        { t16, "outref", "-10", [&]() -> CMxBase& { return monitorOf (t16); }, kPropPad, 1.0f },
        { talvern, "OutLevel", -20.5, [&]() -> CMxBase& { return monitorOf (talvern); }, kPropCRMonitorLevel, -20.5f },
        { talvern, "outmute", "on", [&]() -> CMxBase& { return talvern; }, kPropOutputsAttenuate, 1.0f },
        { talvern, "gain1", 30, onInput (talvern, 0), kPropGain, 30.0f },
        { t16, "Gain2", "-3.5", onInput (t16, 1), kPropGain, -3.5f },
        { talvern, "pad5", "on", onInput (talvern, 4), kPropPad, 1.0f },
        { talvern, "impedance2", 600, onInput (talvern, 1), kPropImpedance, 2.0f },
        { talvern, "lowcut", "on", onInput (talvern, 3), kPropLowCut, 1.0f },
        { talvern, "phantom3", "on", onInput (talvern, 2), kProp48VEnable, 1.0f },
        { talvern, "micline1", "mic", onInput (talvern, 0), kPropIOType, 0.0f },
        { talvern, "micline1", "line", onInput (talvern, 0), kPropIOType, 1.0f },
    };

    for (const auto& c : cases)
    {
        // Stops at the first command that fails, since the rows after it may depend on its effect.
        ASSERT_EQ (post ("setparamtest", c.mixer, { { "param", c.param }, { "value", c.value } }), kMxSuccess)
            << c.param;
        EXPECT_EQ (valueOf (c.target(), c.propertyId), c.expected) << c.param << " " << c.value.toString();
    }

    // The reference level of line outputs 3 and 4 reached the unit.
    ASSERT_EQ (post ("setparamtest", talvern, { { "param", "outref3" }, { "value", "-10" } }), kMxSuccess);
    // The outref4 row left this pair at +4, so the post above is a real change again.
    EXPECT_TRUE (takeCalls().contains (deviceParam (26, 1)));
}

TEST_F (FactoryTestCommandsTest, ConverterHiZAndHeadphoneLevelTests)
{
    auto& talvern = loadTemplate (0);
    auto& t16 = loadTemplate (1, 32769);
    // Added without loading a template, so the Hi-Z commands find no input on it to act on.
    auto& bare = addMixer (0, 0, false);

    // The converter mode is the root's, which the unit configuration word follows.
    ASSERT_EQ (post ("setmadiconvertertest", talvern, { { "value", 2 } }), kMxSuccess);
    EXPECT_EQ (root().GetIntValue (kPropConverterMode), 2);
    // Matches by prefix because the configuration word carries more than the converter mode; what
    // matters is that it was sent.
    EXPECT_FALSE (callsStartingWith (takeCalls(), "SetDeviceParam(32768, 33, ").isEmpty());
    ASSERT_EQ (post ("setmadiconvertertest", talvern, { { "value", "10" } }), kMxSuccess);
    EXPECT_EQ (root().GetIntValue (kPropConverterMode), 0) << "neither word stands alone in 10";

    // Hi-Z on every input with the jack; the others keep theirs.
    ASSERT_EQ (post ("sethizonofftest", talvern, { { "value", "TRUE" } }), kMxSuccess);
    EXPECT_TRUE (inputOn (talvern, 0).GetBoolValue (kPropHiZ));
    EXPECT_TRUE (inputOn (talvern, 1).GetBoolValue (kPropHiZ));
    EXPECT_FALSE (inputOn (talvern, 2).GetBoolValue (kPropHiZ));
    // Text and a real JSON boolean must both be understood, and "off" as well as "false" style
    // words must switch it back.
    ASSERT_EQ (post ("sethizonofftest", talvern, { { "value", true } }), kMxSuccess) << "a JSON boolean";
    ASSERT_EQ (post ("sethizonofftest", talvern, { { "value", "off" } }), kMxSuccess);
    EXPECT_FALSE (inputOn (talvern, 0).GetBoolValue (kPropHiZ));
    EXPECT_EQ (post ("sethizonofftest", bare, { { "value", "true" } }), -1);

    // Kept to show later that the impedance command leaves the second input alone, although that
    // input has a Hi-Z jack too.
    const auto secondImpedance = input (talvern, 1).GetIntValue (kPropHiZImpedance);
    ASSERT_EQ (post ("sethizimpedancetest", talvern, { { "value", "1M" } }), kMxSuccess);
    // The suffixes scale the number, in either case: 1M is 1,000,000 and 22.1k is 22.1 times 1000,
    // or 22,100.
    EXPECT_EQ (input (talvern, 0).GetIntValue (kPropHiZImpedance), 1000000);
    ASSERT_EQ (post ("sethizimpedancetest", talvern, { { "value", "22.1k" } }), kMxSuccess);
    EXPECT_EQ (input (talvern, 0).GetIntValue (kPropHiZImpedance), 22100);
    EXPECT_EQ (input (talvern, 1).GetIntValue (kPropHiZImpedance), secondImpedance) << "the first input only";
    EXPECT_EQ (post ("sethizimpedancetest", bare, { { "value", "1m" } }), -1);
    EXPECT_EQ (post ("sethizimpedancetest", t16, { { "value", "1m" } }), -1) << "no Hi-Z jack there";

    // The headphone level goes through the lowest level to the chosen one.
    ASSERT_EQ (monitorOf (talvern).SetFloatValue (kPropCRMonitorLevel, -40.0f, 0), kMxSuccess);
    takeCalls();
    ASSERT_EQ (post ("sethpleveltest", talvern, { { "value", "mid" } }), kMxSuccess);
    EXPECT_EQ (monitorOf (talvern).GetFloatValue (kPropCRMonitorLevel), -13.0f);
    // Exactly two writes in this order: 0 for the lowest level, then 166 for -13 dB, counted as
    // 192 - 2 * 13.
    EXPECT_EQ (callsStartingWith (takeCalls(), "SetDeviceParam(32768, 1, "),
               juce::StringArray (deviceParam (1, 0), deviceParam (1, 166)));
    ASSERT_EQ (post ("sethpleveltest", talvern, { { "value", "max" } }), kMxSuccess);
    EXPECT_EQ (monitorOf (talvern).GetFloatValue (kPropCRMonitorLevel), 0.0f);
}
