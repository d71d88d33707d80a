/*
 * Checks how an input's hardware index, I/O type and mixer decide which properties it answers,
 * what their defaults are, what its session holds and what its meters show. The tests load a mixer
 * template, pick inputs by hardware index with inputOn or by child position with input, and then
 * work through the property calls, checking result codes as well as values. The fixture's root
 * holds the mixers, so a test that needs a second one beside the first loads it under another
 * hardware id. The session test saves, empties the root and loads again, and the meter tests share
 * the fixture's tick as their clock.
 */
#include "tests/mixer/MixerTestAccess.h"
#include "tests/mixer/InputTestFixture.h"
#include "SessionLoads.h"

namespace
{
// An input whose session upgrade the tests call directly.
class UpgradableInput : public CMxInput
{
public:
    using CMxInput::UpgradeXml;
};

// Returns the result code and drops the value, for tests that ask whether an object knows a
// property at all. The buffer is still needed because GetPropertyValue writes its answer there.
int readResult (CMxBase& object, int propertyId)
{
    CMxValueBuffer value;
    return object.GetPropertyValue (propertyId, value.data());
}
} // namespace

TEST_F (InputTest, AnInputWithoutMixerKnowsNoPreampJackOrSteps)
{
    // Never added to a mixer, so whatever depends on the mixer's type or on the neighbouring
    // inputs has to fall back to no, 0 or nullptr.
    CMxInput loose;
    EXPECT_FALSE (loose.HasPreamp());
    EXPECT_FALSE (loose.HasHiZ());
    EXPECT_EQ (loose.GetGainSteps(), 0);
    EXPECT_EQ (loose.GetPadKind(), 0);
    // Starts as true so that the check below proves FindStereoPartner writes the side even when it
    // returns nullptr. The side follows from the index alone: an even hardware input is the left
    // one of its pair, an odd one the right.
    bool isRight = true;
    EXPECT_EQ (loose.FindStereoPartner (isRight), nullptr);
    EXPECT_FALSE (isRight) << "hardware input 32 is even";
    EXPECT_EQ (loose.NumChildrenOfType (kMeter), 0) << "meters become children once the input is added";
    EXPECT_EQ (readResult (loose, kPropGain), kMxErrProperty) << "no I/O type yet";
}

TEST_F (InputTest, TemplatesBuildTheirInputs)
{
    struct Case
    {
        int mixerType;
        int inputs;
        // Hardware indices of the inputs expected to report a preamp or a Hi-Z jack, in child
        // order. They are compared as whole lists, so an extra entry, a lost one or a changed
        // order fails too.
        std::vector<int> preamps, hiZJacks;
        int meters;
        int delayCompGroup;
    };

    const Case cases[] = {
        { 0, 22, { 0, 1, 2, 3 }, { 0, 1 }, 14, 0 },
        { 1, 26, {}, {}, 14, 0 },
        { 3, 16, {}, {}, 4, -1 },
    };

    for (const auto& c : cases)
    {
        // Each template starts from an empty root, so the mixer of the previous round cannot take
        // part in this one. The hardware id moves with the type as well, for example 32768 + 3 =
        // 32771 in the last round.
        root().RemoveAllChildren();
        auto& mixer = loadTemplate (c.mixerType, 32768 + (uint64_t) c.mixerType);
        // Has to be an assertion: the loop below fetches inputs by position up to this count and
        // would ask for children that do not exist if the template built fewer.
        ASSERT_EQ (mixer.NumChildrenOfType (kInput), c.inputs) << c.mixerType;

        std::vector<int> preamps, hiZJacks;

        for (int i = 0; i < c.inputs; ++i)
        {
            auto& in = input (mixer, i);
            // The lists and the sync channel check use this hardware index, not the child position
            // i. The two differ where a template leaves gaps: type 0 builds 22 inputs, yet other
            // tests find an input on hardware index 27.
            const auto h = in.GetIntValue (kPropFWSynchIn);

            if (in.HasPreamp())
                preamps.push_back (h);

            if (in.HasHiZ())
                hiZJacks.push_back (h);

            EXPECT_EQ (in.NumChildrenOfType (kMeter), c.meters);
            EXPECT_EQ (in.GetIntValue (kPropDelayCompGroup), c.delayCompGroup);
            EXPECT_EQ (in.GetGainSteps(), 48);
            // The plugin helper inside the input keeps its own channel index, which has to agree
            // with the input's hardware index once the template is loaded.
            EXPECT_EQ (testAccess<CMxPluginHelper> (in).GetSyncChannelIndex(), h) << "the chain knows its channel";
        }

        EXPECT_EQ (preamps, c.preamps) << c.mixerType;
        EXPECT_EQ (hiZJacks, c.hiZJacks) << c.mixerType;

        auto& first = input (mixer, 0);

        // This mixer's inputs carry four meters, two processed and two raw. The other templates
        // build fourteen, so there the first and last names, at positions 0 and 13, are enough to
        // pin the order.
        if (c.mixerType == kMixerTypeM64)
        {
            const char* names[] = { "Processed Input Meter", "Processed Input Meter2", "Raw Input Meter",
                                    "Raw Input Meter2" };

            for (int k = 0; k < 4; ++k)
                EXPECT_EQ (first.FindChild (kMeter, k)->GetStringValue (kPropName), names[k]);
        }
        else
        {
            EXPECT_EQ (first.FindChild (kMeter, 0)->GetStringValue (kPropName), "Main A");
            EXPECT_EQ (first.FindChild (kMeter, 13)->GetStringValue (kPropName), "Cue 4B");
        }
    }
}

TEST_F (InputTest, PropertiesFollowTheInputsConfiguration)
{
    // The hardware indices in the table stand for different kinds of input on this mixer: 0 has a
    // preamp and a Hi-Z jack, 2 a preamp without the jack, 4 gain and pad but no preamp, 8 a
    // sample rate converter switch, and 12 none of these.
    auto& talvern = loadTemplate (0);

    struct Case
    {
        int hardwareInput;
        int propertyId;
        int result;
    };

    // kMxErrProperty means the input does not have the property, which differs from having it
    // switched off. Input 2 shows both: its Hi-Z impedance is an error because there is no jack,
    // while the Hi-Z switch itself still answers, and reads false.
    const Case cases[] = {
        { 0, kProp48VEnable, kMxSuccess },
        { 0, kPropHiZImpedance, kMxSuccess },
        { 0, kPropPreampGainDisplay, kMxSuccess },
        { 0, kPropSelectedOnFrontPanel, kMxSuccess },
        { 2, kPropHiZImpedance, kMxErrProperty },
        { 2, kPropHiZ, kMxSuccess },
        { 4, kProp48VEnable, kMxErrProperty },
        { 4, kPropImpedance, kMxErrProperty },
        { 4, kPropPad, kMxSuccess },
        { 4, kPropGain, kMxSuccess },
        { 12, kPropGain, kMxErrProperty },
        { 12, kPropGainTapered, kMxErrProperty },
        { 12, kPropPad, kMxErrProperty },
        { 12, kPropSRCActive, kMxErrProperty },
        { 8, kPropSRCActive, kMxSuccess },
        { 8, kPropOutputDestination, kMxSuccess },
        { 24, kPropCustomIntegratedPreampPower, kMxErrProperty },
    };

    for (const auto& c : cases)
        EXPECT_EQ (readResult (inputOn (talvern, c.hardwareInput), c.propertyId), c.result)
            << "input " << c.hardwareInput << ", property " << c.propertyId;

    // Inputs without the jack read as not switched to Hi-Z; a MADI input has no direct output.
    EXPECT_FALSE (inputOn (talvern, 2).GetBoolValue (kPropHiZ));
    // Loaded under its own hardware id, because talvern stays in the root and is used again below.
    auto& madi = loadTemplate (3, 32769);
    EXPECT_EQ (readResult (input (madi, 0), kPropOutputDestination), kMxErrProperty);
    EXPECT_EQ (readResult (input (madi, 0), kPropGain), kMxSuccess);

    // A partner is found by hardware index; without one the buffer is left alone.
    CMxValueBuffer partner;
    // Hardware inputs 8 and 9 form a pair, so asking 8 yields the object id of 9. The id is
    // unsigned while the buffer hands out a signed int, hence the cast before comparing.
    ASSERT_EQ (inputOn (talvern, 8).GetPropertyValue (kPropStereoPartnerObjectID, partner.data()), kMxSuccess);
    EXPECT_EQ ((uint32_t) CMxValueBuffer::GetInt (partner.data()), inputOn (talvern, 9).GetObjectId());
    CMxValueBuffer untouched;
    // A marker value. The call below reports success even though there is no partner, so the
    // unchanged 12345 is the one sign that nothing was found.
    CMxValueBuffer::PutInt (untouched.data(), 12345);
    auto& lonely = inputOn (talvern, 27);
    // Moves the input to hardware index 31. That is odd, so its partner would sit on 30, and no
    // input of this mixer is there.
    ASSERT_EQ (lonely.SetIntValue (kPropFWSynchIn, 31, 0), kMxSuccess);
    EXPECT_EQ (lonely.GetPropertyValue (kPropStereoPartnerObjectID, untouched.data()), kMxSuccess);
    EXPECT_EQ (CMxValueBuffer::GetInt (untouched.data()), 12345);
}

// A default can depend on the input as well as on the property: gain starts at 10 with a preamp,
// at 0 on a line input, and is an error on input 12. The tapered defaults must agree with the
// plain ones, since both describe the same setting.
TEST_F (InputTest, DefaultsDependOnPreampIOTypeAndMixer)
{
    auto& talvern = loadTemplate (0);

    // Returns the result code together with the default as a float, whatever the property's type,
    // so that one table column can hold them all. The buffer is filled with 777 first, which makes
    // a call that succeeds without writing visible, as the pad of the MADI input shows further
    // down.
    auto defaultOf = [] (CMxInput& in, int propertyId) -> std::pair<int, float>
    {
        CMxValueBuffer value;
        CMxValueBuffer::PutInt (value.data(), 777);
        const auto result = in.GetDefaultValue (propertyId, value.data());
        const auto type = CMxPropertyTable::GetValueType (propertyId);
        return { result, type == kPTFloat ? CMxValueBuffer::GetFloat (value.data())
                                          : (float) CMxValueBuffer::GetInt (value.data()) };
    };

    struct Case
    {
        int hardwareInput;
        int propertyId;
        int result;
        float value;
    };

    // Gain 10 is the bottom of the preamp's range, so its position is 0. On line input 4 the
    // default of 0 dB lies at position 7/9, because that range goes on above 0 dB. Input 8 is
    // stereo and starts with its two pans hard left and hard right, at -1 and 1, while mono input
    // 12 starts in the centre.
    const Case cases[] = {
        { 0, kPropIOType, kMxSuccess, 0.0f },
        { 0, kPropGain, kMxSuccess, 10.0f },
        { 0, kPropGainTapered, kMxSuccess, 0.0f },
        { 0, kPropPad, kMxSuccess, 0.0f },
        { 0, kPropPreampInputKnobSteps, kMxSuccess, 1 },
        { 0, kPropFaderLevelTapered, kMxSuccess, 1.0f },
        { 4, kPropIOType, kMxErrProperty, 0 },
        { 4, kPropGain, kMxSuccess, 0.0f },
        { 4, kPropGainTapered, kMxSuccess, 7.0f / 9.0f },
        { 4, kPropPad, kMxSuccess, 1.0f },
        { 4, kProp48VEnable, kMxErrProperty, 0 },
        { 12, kPropGain, kMxErrProperty, 0 },
        { 12, kPropPad, kMxErrProperty, 0 },
        { 8, kPropCRPanPosition, kMxSuccess, -1.0f },
        { 8, kPropCRPanPosition2, kMxSuccess, 1.0f },
        { 12, kPropCRPanPosition, kMxSuccess, 0.0f },
        { 12, kPropHP3SendLevel, kMxSuccess, -144.0f },
        { 12, kPropOutputDestination, kMxSuccess, -1.0f },
        { 12, kPropDirectOutputMonitorMixEnable, kMxSuccess, 1.0f },
    };

    for (const auto& c : cases)
    {
        const auto [result, value] = defaultOf (inputOn (talvern, c.hardwareInput), c.propertyId);
        EXPECT_EQ (result, c.result) << "input " << c.hardwareInput << ", property " << c.propertyId;

        // The value column means nothing in rows that expect an error, so it is compared on
        // success alone.
        if (c.result == kMxSuccess)
        {
            EXPECT_EQ (value, c.value) << "input " << c.hardwareInput << ", property " << c.propertyId;
        }
    }

    // The MADI fader taper puts 0 dB at 7/9 and reaches +12 dB; a MADI input has no pad, and its pad default
    // leaves the value alone.
    auto& madi = loadTemplate (3, 32769);
    auto& madiInput = input (madi, 0);
    // Compared exactly, so the taper has to produce the very float that 7.0f / 9.0f gives, not
    // merely one close to it.
    EXPECT_EQ (defaultOf (madiInput, kPropFaderLevelTapered).second, 7.0f / 9.0f);
    EXPECT_EQ (defaultOf (madiInput, kPropPad), std::make_pair ((int) kMxSuccess, 777.0f));
    EXPECT_EQ (madiInput.PositionToFaderLevel (1.0f), 12.0f);
    // On this mixer the fader ends at 0 dB, so position 1 and 0 dB map to each other both ways.
    // That is why its default fader position in the table is 1 and not 7/9.
    EXPECT_EQ (inputOn (talvern, 0).PositionToFaderLevel (1.0f), 0.0f);
    EXPECT_EQ (inputOn (talvern, 0).FaderLevelToPosition (0.0f), 1.0f);

    auto& t16 = loadTemplate (1, 32770);
    EXPECT_EQ (defaultOf (input (t16, 0), kPropPad).second, 1.0f) << "a line input's pad defaults to on";
}

// Takes one input's settings through a save, an emptied root and a load. Where the defaults test
// above gives a default, such as gain 10 or pad off, the value set here differs from it, so a
// setting lost on the way would come back as the default and fail.
TEST_F (InputTest, SessionsKeepAnInputsSettings)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 0);
    ASSERT_EQ (mic.SetFloatValue (kPropGain, 40.0f, 0), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kProp48VEnable, true, 0), kMxSuccess);
    ASSERT_EQ (mic.SetIntValue (kPropImpedance, 300, 0), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kPropLowCut, true, 0), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kPropPad, true, 0), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kPropPhaseInvert, true, 0), kMxSuccess);
    ASSERT_EQ (mic.SetIntValue (kPropHiZImpedance, 250000, 0), kMxSuccess);
    ASSERT_EQ (mic.SetFloatValue (kPropCRPanPosition, 0.25f, 0), kMxSuccess);
    ASSERT_EQ (mic.SetFloatValue (kPropHP3SendLevel, -10.0f, 0), kMxSuccess);
    ASSERT_EQ (mic.SetFloatValue (kPropAux2SendLevel, -20.0f, 0), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kPropAux1Bypass, true, 0), kMxSuccess);
    ASSERT_EQ (mic.SetFloatValue (kPropFaderLevel, -6.0f, 0), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    // The direct output starts at -1, which is no destination, so 10 shows that a chosen one is
    // kept.
    ASSERT_EQ (mic.SetIntValue (kPropOutputDestination, 10, 0), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kPropDirectOutputMonitorMixEnable, false, 0), kMxSuccess);
    ASSERT_EQ (mic.SetIntValue (kPropDelayCompGroup, 3, 0), kMxSuccess);
    auto& spdif = inputOn (talvern, 8);
    ASSERT_EQ (spdif.SetBoolValue (kPropSRCActive, true, 0), kMxSuccess);

    // Has to be taken before the root is emptied further down. The tree is held here on its own
    // and outlives the mixers it describes.
    const auto tree = MixerServer::SaveToSessionXml();
    ASSERT_NE (tree, nullptr);

    // A preamp input's session carries its pad from the engine preferences.
    const auto micElement = mic.SaveToXml();
    // Checked before the next line uses the element, because getChildByAttribute returns nullptr
    // when nothing matches.
    ASSERT_NE (micElement->getChildByAttribute ("id", "kPropPad"), nullptr);
    EXPECT_EQ (micElement->getChildByAttribute ("id", "kPropPad")->getAllSubText(), "1");
    EXPECT_EQ (micElement->getIntAttribute ("version"), CMxInput::kClassVersion);
    // Input 12 has no pad at all, as the properties test shows, so its session must not mention
    // one.
    EXPECT_EQ (inputOn (talvern, 12).SaveToXml()->getChildByAttribute ("id", "kPropPad"), nullptr);

    // The references talvern, mic and spdif belong to the mixer removed here. From this point the
    // test goes on through reloaded and back, which also ensures that the values come from the
    // session and not from the old objects.
    root().RemoveAllChildren();
    ASSERT_EQ (SessionLoads::tree (&root(), tree.get(), true), kMxSuccess);
    // 32768 is the hardware id of a template loaded without an explicit one, and the session has
    // to bring it back.
    auto* reloaded = root().FindMixerByHwID (32768);
    ASSERT_NE (reloaded, nullptr);
    auto& back = inputOn (*reloaded, 0);

    EXPECT_EQ (back.GetFloatValue (kPropGain), 40.0f);
    // The preamp's gain starts at 10 and spans 48 steps, so 40 lies (40 - 10) / 48 = 0.625 of the
    // way up.
    EXPECT_EQ (back.GetFloatValue (kPropGainTapered), 30.0f / 48.0f) << "positions follow the levels read";
    EXPECT_TRUE (back.GetBoolValue (kProp48VEnable));
    EXPECT_EQ (back.GetIntValue (kPropImpedance), 300);
    EXPECT_TRUE (back.GetBoolValue (kPropLowCut));
    EXPECT_TRUE (back.GetBoolValue (kPropPad));
    EXPECT_TRUE (back.GetBoolValue (kPropPhaseInvert));
    EXPECT_EQ (back.GetIntValue (kPropHiZImpedance), 250000);
    EXPECT_EQ (back.GetFloatValue (kPropCRPanPosition), 0.25f);
    EXPECT_EQ (back.GetFloatValue (kPropHP3SendLevel), -10.0f);
    EXPECT_EQ (back.GetFloatValue (kPropAux2SendLevel), -20.0f);
    EXPECT_TRUE (back.GetBoolValue (kPropAux1Bypass));
    EXPECT_EQ (back.GetFloatValue (kPropFaderLevel), -6.0f);
    EXPECT_EQ (back.GetFloatValue (kPropFaderLevelTapered), back.FaderLevelToPosition (-6.0f));
    EXPECT_TRUE (back.GetBoolValue (kPropMute));
    EXPECT_EQ (back.GetIntValue (kPropOutputDestination), 10);
    EXPECT_FALSE (back.GetBoolValue (kPropDirectOutputMonitorMixEnable));
    EXPECT_EQ (back.GetIntValue (kPropDelayCompGroup), 3);
    EXPECT_TRUE (inputOn (*reloaded, 8).GetBoolValue (kPropSRCActive));
    // This test never sets the stereo flag. It comes from the template and has to survive the
    // reload as well.
    EXPECT_TRUE (inputOn (*reloaded, 8).GetBoolValue (kPropStereo));
    EXPECT_EQ (back.NumChildrenOfType (kEffect), 4) << "the template's inserts";

    // A MADI input's session holds no monitor mix, sends or direct output.
    auto& madi = loadTemplate (3, 32769);
    const auto madiElement = input (madi, 0).SaveToXml();

    for (const auto* absent : { "kPropCRPanPosition", "kPropHP1SendLevel", "kPropAux1PanPosition",
                                "kPropOutputDestination", "kPropDirectOutputMonitorMixEnable" })
        EXPECT_EQ (madiElement->getChildByAttribute ("id", absent), nullptr) << absent;

    // Gain is still saved for a MADI input, so the checks above cannot pass merely because the
    // element is empty. The -1 is the delay compensation group that this template gives its
    // inputs.
    EXPECT_NE (madiElement->getChildByAttribute ("id", "kPropGain"), nullptr);
    EXPECT_EQ (madiElement->getChildByAttribute ("id", "kPropDelayCompGroup")->getAllSubText(), "-1");
}

// In a version 1 session the first insert slot of a preamp input held the preamp. The upgrade
// turns the three old inserts and their power flags into four effect slots, dropping the first on
// hardware inputs that have a preamp and moving the others up by one.
TEST_F (InputTest, OldSessionsMoveThePreampOutOfTheFirstInsertSlot)
{
    // Builds an old input element with inserts a, b and c whose power flags are 0, 1 and 0. Both
    // parameters are text, not numbers, so that the cases can pass values that do not parse.
    auto makeElement = [] (const juce::String& hardwareInput, const juce::String& version)
    {
        auto element = std::make_unique<juce::XmlElement> ("mixer_object");
        element->setAttribute ("type", "kInput");
        element->setAttribute ("version", version);
        CMxBase::AddXmlProperty (*element, kPropFWSynchIn, hardwareInput);

        for (int index = 0; index < 3; ++index)
        {
            auto* insert = element->createNewChildElement ("insert_effect");
            insert->setAttribute ("index", index);
            insert->createNewChildElement ("plugin_name")->addTextElement (juce::String::charToString ('a' + index));
        }

        CMxBase::AddXmlProperty (*element, kPropEffect1Power, "0");
        CMxBase::AddXmlProperty (*element, kPropEffect2Power, "1");
        CMxBase::AddXmlProperty (*element, kPropEffect3Power, "0");
        return element;
    };

    // What each effect slot holds after the upgrade: its insert's name and its power.
    auto slots = [] (const juce::XmlElement& element)
    {
        // Filled in document order, so the position in this list is the slot number. A slot
        // without an insert or a power property yields empty strings, which keeps it apart from a
        // slot whose power is 0.
        std::vector<std::pair<juce::String, juce::String>> found;

        for (const auto* effect : element.getChildWithTagNameIterator ("mixer_object"))
        {
            const auto* insert = effect->getChildByName ("insert_effect");
            const auto* power = effect->getChildByAttribute ("id", "kPropPower");
            found.emplace_back (insert != nullptr ? insert->getChildElementAllSubText ("plugin_name", {}) : "",
                                power != nullptr ? power->getAllSubText() : "");
        }

        return found;
    };

    using Slots = std::vector<std::pair<juce::String, juce::String>>;
    // One input serves all cases. That works because each case gets a freshly built element and
    // the upgrade changes the element it is given.
    UpgradableInput in;

    // On a preamp input, a and its power 0 are gone, b moves to the first slot with its own power
    // 1, and c follows with 0. If the names moved without their flags, b would come out with a's
    // 0.
    const Slots moved { { "b", "1" }, { "c", "0" }, { "", "" }, { "", "" } };
    const Slots kept { { "a", "0" }, { "b", "1" }, { "c", "0" }, { "", "" } };
    // No effect slots at all, which is what an element keeps when its version cannot be read. That
    // differs from four empty slots.
    const Slots none;

    // A hardware input that does not read whole is no preamp input: nothing moves. A version that does not read is
    // no version this class upgrades.
    const struct
    {
        const char *hardwareInput, *version;
        // Refers to one of the three lists above, which therefore have to be declared before this
        // table and live as long as it does.
        const Slots& expected;
    } cases[] = {
        { "2", "1", moved }, { " 3 ", "1", moved },  { "4", "1", kept },    { "2abc", "1", kept },
        { "-x", "1", kept }, { "1.5.5", "1", kept }, { "2", "1abc", none }, { "2", "4294967297", none },
        { "2", "2", kept },  { "0x1", "1", kept },
    };

    for (const auto& c : cases)
    {
        auto element = makeElement (c.hardwareInput, c.version);
        // The upgrade reports success in all cases, including those it leaves alone, so the slots
        // are what tells them apart. Version 4294967297 is 2^32 + 1 and would pass as version 1 if
        // it were cut to 32 bits. Input " 3 " still counts as 3 because blanks around the number
        // are accepted.
        ASSERT_EQ (in.UpgradeXml (*element), kMxSuccess);
        EXPECT_EQ (slots (*element), c.expected) << c.hardwareInput << " version " << c.version;
    }
}

TEST_F (InputTest, MetersFollowTheMixesOfAMonoInput)
{
    auto& talvern = loadTemplate (0);
    // Takes aux 2 off the fader for the whole mixer. Aux 1 keeps following it, which gives the two
    // sends different levels below although both are set to -20.
    ASSERT_EQ (talvern.SetBoolValue (kPropAux2SendPostFader, false, 0), kMxSuccess);

    struct Case
    {
        bool postFader, muted;
        float main;
        bool mainClip;
    };

    // Each case meters a fresh input, so every level rises from the floor and shows at once.
    const Case cases[] = {
        { false, false, 0.0f, true },
        { false, true, 0.0f, false },
        { true, false, -6.0f, false },
        { true, true, -77.0f, false },
    };

    for (int i = 0; i < 4; ++i)
    {
        const auto& c = cases[i];
        // Hardware inputs 12 to 15, one for each case.
        auto& in = inputOn (talvern, 12 + i);
        ASSERT_EQ (in.SetFloatValue (kPropFaderLevel, -6.0f, 0), kMxSuccess);
        ASSERT_EQ (in.SetFloatValue (kPropAux1SendLevel, -20.0f, 0), kMxSuccess);
        ASSERT_EQ (in.SetFloatValue (kPropAux2SendLevel, -20.0f, 0), kMxSuccess);
        ASSERT_EQ (in.SetFloatValue (kPropHP1SendLevel, -3.0f, 0), kMxSuccess);
        ASSERT_EQ (in.SetBoolValue (kPropHP2Bypass, true, 0), kMxSuccess);
        ASSERT_EQ (in.SetFloatValue (kPropHP2SendLevel, 0.0f, 0), kMxSuccess);
        // A setting of the mixer, not of the input, so each case sets it anew before metering.
        EXPECT_EQ (talvern.SetBoolValue (kPropPostFaderMetering, c.postFader, 0), kMxSuccess);
        EXPECT_EQ (in.SetBoolValue (kPropMute, c.muted, 0), kMxSuccess);

        // A level of 1.0 is 0 dB. Before the fader the main meter shows 0, after it -6, and a
        // muted input metered after the fader falls to the floor of -77. Before the fader, mute
        // leaves the level alone but suppresses the clip.
        in.UpdateMetersMono (tick, 1.0f, 1000, 0);
        EXPECT_EQ (readFloat (in, kPropMeterLevel), c.main) << c.postFader << c.muted;
        EXPECT_EQ (in.GetBoolValue (kPropMeterClip), c.mainClip) << c.postFader << c.muted;
        // -20 from the send plus -6 from the fader. The aux and headphone levels are the same in
        // all four cases, so neither mute nor the metering point of the main meter changes them.
        EXPECT_EQ (readFloat (in, kPropMeterLevelAux1L), -26.0f) << "aux 1 follows the fader";
        EXPECT_EQ (readFloat (in, kPropMeterLevelAux2L), -20.0f) << "aux 2 is before the fader";
        EXPECT_EQ (readFloat (in, kPropMeterLevelHP1L), -3.0f);
        EXPECT_EQ (readFloat (in, kPropMeterLevelHP2L), -77.0f) << "bypassed";
        EXPECT_FALSE (in.GetBoolValue (kPropMeterClipHP2L));
        EXPECT_EQ (readFloat (in, kPropMeterLevel2), -77.0f) << "a mono input feeds no right meters";
    }

    // After silence the peak holds; clearing the peaks reaches every meter.
    auto& in = inputOn (talvern, 12);
    // The clock has to move on for the levels to fall. After these 16 ms the level has begun to
    // drop while the peak is still inside its hold time.
    tick += 16;
    in.UpdateMetersMono (tick, 0.0f, 1000, 0);
    EXPECT_EQ (readFloat (in, kPropMeterPeakLevelHP1L), -3.0f);
    ASSERT_EQ (in.SetBoolValue (kPropClearPeak, true, 0), kMxSuccess);
    // Both reads are needed: the first hands out the value latched before the clear, and the
    // second shows the cleared peak at the floor.
    EXPECT_EQ (readFloat (in, kPropMeterPeakLevelHP1L), -3.0f) << "a read answers the latched value first";
    EXPECT_EQ (readFloat (in, kPropMeterPeakLevelHP1L), -77.0f);
}

TEST_F (InputTest, StereoMetersFollowTheMainPans)
{
    auto& talvern = loadTemplate (0);
    // The pans and the fader take part in the main meters when they are metered after the fader.
    // The fader is left at its default of 0 dB, so the expected levels come from the channels and
    // the pans alone.
    EXPECT_EQ (talvern.SetBoolValue (kPropPostFaderMetering, true, 0), kMxSuccess);

    // Panned hard left and right, each side meters its own channel.
    auto& spdif = inputOn (talvern, 8);
    ASSERT_TRUE (spdif.GetBoolValue (kPropStereo));
    spdif.UpdateMetersStereo (tick, 1.0f, 0.5f, 0, 0);
    // The left channel at 1.0 is 0 dB, and the right one at 0.5 is 20 * log10(0.5), about -6.02
    // dB. A leak from one side to the other would raise the right meter.
    EXPECT_NEAR (readFloat (spdif, kPropMeterLevel), 0.0f, 1e-5f);
    EXPECT_NEAR (readFloat (spdif, kPropMeterLevel2), -6.0206f, 1e-3f);
    EXPECT_EQ (readFloat (spdif, kPropMeterLevelHP1R), -77.0f) << "headphone sends start silent";

    // Both channels panned centre: each side gets both at the pan law's level.
    auto& adat = inputOn (talvern, 12);
    // Input 12 is mono in the template and has to be made stereo before both of its pans count.
    ASSERT_EQ (adat.SetBoolValue (kPropStereo, true, 0), kMxSuccess);
    EXPECT_EQ (adat.SetFloatValue (kPropCRPanPosition, 0.0f, 0), kMxSuccess);
    EXPECT_EQ (adat.SetFloatValue (kPropCRPanPosition2, 0.0f, 0), kMxSuccess);
    adat.UpdateMetersStereo (tick, 0.5f, 0.5f, 0, 0);
    // Each side receives 0.5 * sqrt(0.5) from both channels, and together that is sqrt(0.5), about
    // -3.01 dB.
    const auto centred = 20.0f * std::log10 (std::sqrt (0.5f));
    EXPECT_NEAR (readFloat (adat, kPropMeterLevel), centred, 1e-4f);
    EXPECT_NEAR (readFloat (adat, kPropMeterLevel2), centred, 1e-4f);
}
