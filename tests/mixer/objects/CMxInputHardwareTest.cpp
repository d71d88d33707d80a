/*
 * Checks what input edits send to a unit, with a simulated one that keeps the last channel
 * parameters and bus gains and a log of the calls. Tests edit through the property setters, then
 * read the simulation's values, or drain the log with takeCalls and search it. The later tests
 * make the simulation refuse calls and expect the edit to be undone. Others replace engine
 * services or prompts to steer a session reload, so the state these hold has to be set before the
 * edit that reads it.
 */
#include "tests/mixer/MixerTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/InputTestFixture.h"

#include "mixer/objects/CMxInputEncoding.h"
#include "platform/services/ScopedInstall.h"

namespace
{
// A float parameter travels as its 32 bits, so the tests compare the bits and not a converted
// number. Copying the bytes avoids the undefined behaviour of reading a float through an integer
// pointer.
uint32_t bitsOf (float value)
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}

// A listener that appends the value it is told to the vector of bools in the user data. The direct
// output test uses it merely to see whether anyone was told at all, and does not look at the
// values.
int recordBool (int, const void* value, void* userData, DMixer::CMxObject*)
{
    static_cast<std::vector<bool>*> (userData)->push_back (CMxValueBuffer::GetBool (value));
    return kMxSuccess;
}
} // namespace

// Walks one mono input through mute, pre- and post-fader sends and another channel's solo, then
// turns to a stereo pair. Bus 0 is the main mix, bus 1 the first headphone send and bus 3 the
// first aux send.
TEST_F (InputTest, MuteAndSoloLawOfTheBuses)
{
    auto& talvern = loadTemplate (0);
    auto& in = inputOn (talvern, 12);
    // The gain of either side at the centre, the square root of one half, taken from the same
    // function as the code under test so that exact comparisons hold.
    const auto centre = CMxInputEncoding::PanGains (0.0f).first;

    ASSERT_EQ (in.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_EQ (busGains (12, 0), std::make_pair (0.0f, 0.0f));

    // Headphone sends and pre-fader aux sends keep sounding while the channel is muted.
    ASSERT_EQ (in.SetFloatValue (kPropHP1SendLevel, 0.0f, 0), kMxSuccess);
    EXPECT_EQ (busGains (12, 1), std::make_pair (centre, centre));
    ASSERT_EQ (in.SetFloatValue (kPropAux1SendLevel, 0.0f, 0), kMxSuccess);
    EXPECT_EQ (busGains (12, 3), std::make_pair (0.0f, 0.0f)) << "after the fader, muted";
    ASSERT_EQ (talvern.SetBoolValue (kPropAux1SendPostFader, false, 0), kMxSuccess);
    EXPECT_EQ (busGains (12, 3), std::make_pair (centre, centre)) << "before the fader";

    // Another channel's solo turns the gains negative, keeping their size.
    ASSERT_EQ (in.SetBoolValue (kPropMute, false, 0), kMxSuccess);
    // From here on input 12 is silent because of a solo and not because of its own mute. The two
    // must stay distinguishable in the gains: a mute sends zeros, a solo the negated gains.
    ASSERT_EQ (inputOn (talvern, 13).SetBoolValue (kPropSolo, true, 0), kMxSuccess);
    EXPECT_TRUE (testAccess (in).IsSoloMuted());
    EXPECT_EQ (busGains (12, 0), std::make_pair (-centre, -centre));
    EXPECT_EQ (busGains (13, 0), std::make_pair (centre, centre)) << "the soloed channel";
    ASSERT_EQ (in.SetFloatValue (kPropCRPanPosition, -1.0f, 0), kMxSuccess);
    // Panned hard left the gains are 1 and 0. Negating 0 gives a zero that still compares equal to
    // 0, so a tiny negative number takes its place and carries the sign.
    EXPECT_EQ (busGains (12, 0), std::make_pair (-1.0f, -1e-9f)) << "the sign survives a silent side";

    ASSERT_EQ (inputOn (talvern, 13).SetBoolValue (kPropSolo, false, 0), kMxSuccess);
    EXPECT_FALSE (testAccess (in).IsSoloMuted());
    // Releasing the solo brings back the positive gains, and the silent side is a plain 0 again.
    EXPECT_EQ (busGains (12, 0), std::make_pair (1.0f, 0.0f));

    // The right member of a linked pair leaves its main mix to the left member.
    auto& right = inputOn (talvern, 9);
    // Empties the log, so that what is read next comes from the mute alone.
    takeCalls();
    ASSERT_EQ (right.SetBoolValue (kPropMute, true, 0), kMxSuccess);
    EXPECT_TRUE (callsStartingWith (takeCalls(), "SetMixerBusParams(32768, 9, 2, [0, 0]").isEmpty());
    // The fader is moved on the left member, and both channels of the pair follow it. -6.0206 dB
    // is a linear gain of about one half.
    ASSERT_EQ (inputOn (talvern, 8).SetFloatValue (kPropFaderLevel, -6.0206f, 0), kMxSuccess);
    const auto half = CMxInputEncoding::LinearGain (-6.0206f);
    EXPECT_EQ (busGains (8, 0), std::make_pair (half, 0.0f)) << "left channel, panned left";
    // The gain of the far side is merely close to zero at full right, so the expected value is
    // computed with the same function instead of being written as 0.
    EXPECT_EQ (busGains (9, 0), std::make_pair (CMxInputEncoding::PanGains (1.0f).first * half, half))
        << "right channel, panned right";
}

// A solo on one unit silences the inputs of the other as well, while each unit counts just its own
// solos.
TEST_F (InputTest, SoloReachesEveryUnit)
{
    auto& talvern = loadTemplate (0);
    auto& t16 = loadTemplate (1, 32769);

    ASSERT_EQ (input (t16, 3).SetBoolValue (kPropSolo, true, 0), kMxSuccess);
    EXPECT_TRUE (testAccess (inputOn (talvern, 12)).IsSoloMuted());
    EXPECT_TRUE (testAccess (input (t16, 0)).IsSoloMuted());
    EXPECT_FALSE (testAccess (input (t16, 3)).IsSoloMuted());
    // The solo is on the T16, so its count is 1 and the Talvern's stays 0 even though the
    // Talvern's inputs are silenced.
    EXPECT_EQ (t16.GetIntValue (kPropSoloCount), 1);
    EXPECT_EQ (talvern.GetIntValue (kPropSoloCount), 0);

    // A second solo only updates its own channel.
    takeCalls();
    // The other inputs are already muted by the first solo and their gains do not change. Sending
    // them again would only load the unit, so input 12 is the one channel expected in the log.
    ASSERT_EQ (inputOn (talvern, 12).SetBoolValue (kPropSolo, true, 0), kMxSuccess);
    EXPECT_FALSE (testAccess (inputOn (talvern, 12)).IsSoloMuted());
    const auto busCalls = callsStartingWith (takeCalls(), "SetMixerBusParams");
    // Without this check an empty log would pass the loop below.
    ASSERT_FALSE (busCalls.isEmpty());

    for (const auto& call : busCalls)
        EXPECT_TRUE (call.startsWith ("SetMixerBusParams(32768, 12,")) << call;

    // Both solos have to go before anything sounds again, since one remaining solo keeps the other
    // inputs muted.
    ASSERT_EQ (input (t16, 3).SetBoolValue (kPropSolo, false, 0), kMxSuccess);
    ASSERT_EQ (inputOn (talvern, 12).SetBoolValue (kPropSolo, false, 0), kMxSuccess);
    EXPECT_FALSE (testAccess (input (t16, 0)).IsSoloMuted());
    EXPECT_FALSE (testAccess (inputOn (talvern, 13)).IsSoloMuted());
    // The gains in the unit are checked too, not just the flag: they must be positive again at the
    // centre value.
    EXPECT_EQ (busGains (0, 0, 32769).first, CMxInputEncoding::PanGains (0.0f).first) << "T16 input 0 sounds again";
}

// Sets one property per row and compares the channel parameter that the simulation then holds with
// the code expected for it.
TEST_F (InputTest, PreampSettingsReachTheirChannelParameters)
{
    auto& talvern = loadTemplate (0);

    struct Case
    {
        int hardwareInput;
        int propertyId;
        float value;
        uint32_t parameter;
        uint32_t expected;
    };

    // Gain 53 becomes 53 - 9 = 44. Impedance 9200 and 300 are sorted into the ranges of codes 0
    // and 7, while 2 is a list choice with code 3. Phase is sent as the bits of -1 or 1. Output
    // position 0.5 is step 24 of 48, a negative one gives 255, and the meter offset 12.6 is
    // rounded to 13.
    const Case cases[] = {
        { 2, kPropGain, 53.0f, 6, 44 },
        { 2, kPropGain, 10.0f, 6, 1 },
        { 2, kPropImpedance, 9200, 7, 0 },
        { 2, kPropImpedance, 300, 7, 7 },
        { 2, kPropImpedance, 2, 7, 3 },
        { 2, kPropLowCut, 1, 4, 1 },
        { 2, kProp48VEnable, 1, 3, 1 },
        { 2, kPropPhaseInvert, 1, 5, bitsOf (-1.0f) },
        { 2, kPropPhaseInvert, 0, 5, bitsOf (1.0f) },
        { 2, kPropIOType, 1, 0, 1 },
        { 1, kPropPreampInputKnobSteps, 18, 16, 2 },
        { 1, kPropPreampSelectedParam, 3, 18, 3 },
        { 1, kPropPreampOutputLevelTapered, -0.5f, 11, 255 },
        { 1, kPropPreampOutputLevelTapered, 0.5f, 11, 24 },
        { 1, kPropPreampInputMeterOffset, 12.6f, 13, 13 },
        { 1, kPropPreampCleanOutputLevelDisplay, 1.0f, 15, 48 },
    };

    // The rows work on the same inputs and are not undone, so a row meets the settings of those
    // before it.
    for (const auto& c : cases)
    {
        auto& in = inputOn (talvern, c.hardwareInput);
        // The table keeps all values as floats; the property's own type picks the setter, because
        // each setter serves one type.
        const auto type = CMxPropertyTable::GetValueType (c.propertyId);
        const auto result = type == kPTFloat     ? in.SetFloatValue (c.propertyId, c.value, 0)
                            : type == kPTBoolean ? in.SetBoolValue (c.propertyId, c.value != 0.0f, 0)
                                                 : in.SetIntValue (c.propertyId, (int32_t) c.value, 0);
        ASSERT_EQ (result, kMxSuccess) << c.propertyId;
        EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, (uint32_t) c.hardwareInput, c.parameter),
                   c.expected)
            << "property " << c.propertyId << " = " << c.value;
    }

    // Linking the pair tells the preamp section, then the pair's settings reach both channels.
    auto& left = inputOn (talvern, 2);
    takeCalls();
    ASSERT_EQ (left.SetBoolValue (kPropStereo, true, 0), kMxSuccess);
    // The link itself is a channel parameter, sent to the left member.
    EXPECT_TRUE (takeCalls().contains ("SetChannelParam(32768, 2, 2, 1)"));
    ASSERT_EQ (left.SetFloatValue (kPropGain, 30.0f, 0), kMxSuccess);
    const auto calls = takeCalls();
    // 30 dB gives code 30 - 9 = 21. It is set once on the left member and must reach channels 2
    // and 3 alike.
    EXPECT_TRUE (calls.contains ("SetChannelParam(32768, 2, 6, 21)"));
    EXPECT_TRUE (calls.contains ("SetChannelParam(32768, 3, 6, 21)"));

    // A Talvern's Hi-Z impedance has no code; the digital input's converter is a device parameter.
    ASSERT_EQ (inputOn (talvern, 0).SetIntValue (kPropHiZImpedance, 47000, 0), kMxSuccess);
    ASSERT_EQ (inputOn (talvern, 8).SetBoolValue (kPropSRCActive, true, 0), kMxSuccess);
    // The log is taken once and kept, as both checks below need it and a second take would be
    // empty.
    const auto more = takeCalls();
    // The impedance edit succeeds and is kept by the input, but having no code it must not send
    // anything for parameter 17.
    EXPECT_TRUE (callsStartingWith (more, "SetChannelParam(32768, 0, 17,").isEmpty());
    // Switching the converter on sends 0, so the device parameter runs opposite to the property.
    EXPECT_TRUE (more.contains ("SetDeviceParam(32768, 31, 0)"));
}

// On an input without a preamp parameter 5 carries the linear gain, and its sign carries the
// phase. A preamp input sends its gain as parameter 6 and leaves just 1 or -1 here.
TEST_F (InputTest, LineInputsCarryTheirGainAndPhaseAsOneValue)
{
    auto& t16 = loadTemplate (1, 32769);
    auto& line = input (t16, 0);
    ASSERT_EQ (line.SetFloatValue (kPropGain, -6.0f, 0), kMxSuccess);
    EXPECT_EQ (channelFloat (0, 5, 32769), CMxInputEncoding::LinearGain (-6.0f));
    ASSERT_EQ (line.SetBoolValue (kPropPhaseInvert, true, 0), kMxSuccess);
    // Inverting the phase keeps the size, about 0.5 for -6 dB, and turns the sign. An edit of
    // either property therefore has to send both together.
    EXPECT_EQ (channelFloat (0, 5, 32769), -CMxInputEncoding::LinearGain (-6.0f));

    // A MADI input works the same way.
    auto& madi = loadTemplate (3, 32770);
    ASSERT_EQ (input (madi, 2).SetFloatValue (kPropGain, -144.0f, 0), kMxSuccess);
    // -144 dB is a linear gain of 0, and the bits of 0.0 are the integer 0. The identifier is read
    // from the unit, as the call has to name the one it really holds.
    EXPECT_TRUE (
        takeCalls().contains ("SetChannelParam(" + juce::String (madi.GetInt64Value (kPropDeviceHwID)) + ", 2, 5, 0)"));
}

// Fills all direct output slots of a unit, checks the refusal, then frees slots one by one to see
// who gets them. The slot numbers in the later steps follow from the order in which the first loop
// hands them out.
TEST_F (InputTest, DirectOutputsTakeTheUnitsSlots)
{
    auto& talvern = loadTemplate (0);
    // Nine mono inputs for eight slots: the first eight take them all, and input 12 is the one
    // left over.
    const int monoInputs[] = { 0, 1, 2, 3, 4, 5, 6, 7, 12 };

    for (int k = 0; k < 8; ++k)
    {
        // Each input gets the lowest free slot, so input k holds slot k. For k = 1 the output is 9
        // and the word is 0x10901: slot 1, output 9, and bit 16 for the monitor mix, which is on
        // by default.
        ASSERT_EQ (inputOn (talvern, monoInputs[k]).SetIntValue (kPropOutputDestination, 8 + k, 0), kMxSuccess);
        EXPECT_EQ (testAccess (inputOn (talvern, monoInputs[k])).GetDirectOutputSlot(), k);
        EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, (uint32_t) monoInputs[k], 19),
                   CMxInputEncoding::DirectOutputWord (k, 8 + k, true, false));
    }

    // A unit has 8 direct outputs: the ninth is refused and keeps the destination it had; nobody hears of it.
    takeCalls();
    auto& ninth = inputOn (talvern, 12);
    auto& right = inputOn (talvern, 9);
    std::vector<bool> told;
    // Both inputs report to the same vector. It stays empty as long as neither the refused input
    // nor the stereo partner tells its listeners anything.
    CMxCallbackHandle ninthHandle = nullptr, rightHandle = nullptr;
    ASSERT_EQ (ninth.AddPropertyChangeCallback (kPropOutputDestination, recordBool, &told, &ninthHandle), kMxSuccess);
    ASSERT_EQ (right.AddPropertyChangeCallback (kPropOutputDestination, recordBool, &told, &rightHandle), kMxSuccess);
    EXPECT_EQ (ninth.SetIntValue (kPropOutputDestination, 16, 0), CMxInput::kMxErrRefused);
    // The refusal is decided before the unit is called, so no word for input 12 may appear in the
    // log.
    EXPECT_TRUE (callsStartingWith (takeCalls(), "SetChannelParam(32768, 12, 19,").isEmpty());
    EXPECT_EQ (ninth.GetIntValue (kPropOutputDestination), -1);
    EXPECT_TRUE (told.empty());

    // Giving one back frees its slot for the next.
    ASSERT_EQ (inputOn (talvern, 3).SetIntValue (kPropOutputDestination, -1, 0), kMxSuccess);
    // A cleared output is sent as slot 255 and output -1, with the monitor mix bit on.
    EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, 3, 19), 0x1FFFFu);
    ASSERT_EQ (ninth.SetIntValue (kPropOutputDestination, 17, 0), kMxSuccess);
    // Input 3 held slot 3, and that is the one free slot, so the ninth input moves into it.
    EXPECT_EQ (testAccess (ninth).GetDirectOutputSlot(), 3);
    // The successful edit has told this listener. It is removed and the vector emptied, so that
    // the next check is about the stereo partner alone.
    ASSERT_EQ (ninth.RemovePropertyChangeCallback (kPropOutputDestination, ninthHandle), kMxSuccess);
    told.clear();

    // A stereo pair needs a slot per channel: with one free it is refused whole, and its partner takes none.
    ASSERT_EQ (inputOn (talvern, 0).SetIntValue (kPropOutputDestination, -1, 0), kMxSuccess);
    takeCalls();
    // Input 0 has just given back slot 0, and that is one slot for two channels. Taking it for one
    // of them would leave half a pair routed, so the edit must fail before anything is taken or
    // sent.
    EXPECT_EQ (inputOn (talvern, 8).SetIntValue (kPropOutputDestination, 6, 0), CMxInput::kMxErrRefused);
    EXPECT_EQ (right.GetIntValue (kPropOutputDestination), -1);
    EXPECT_EQ (testAccess (right).GetDirectOutputSlot(), CMxInput::kNoDirectOutputSlot);
    // The slot counts as free after the refusal, which shows that none was kept by mistake.
    EXPECT_EQ (talvern.CountFreeDirectOutputSlots(), 1);
    EXPECT_TRUE (takeCalls().isEmpty());
    EXPECT_TRUE (told.empty());
    ASSERT_EQ (right.RemovePropertyChangeCallback (kPropOutputDestination, rightHandle), kMxSuccess);

    // With two free it takes a slot per channel, its partner's first; the left member flags the pair.
    ASSERT_EQ (inputOn (talvern, 1).SetIntValue (kPropOutputDestination, -1, 0), kMxSuccess);
    ASSERT_EQ (inputOn (talvern, 8).SetIntValue (kPropOutputDestination, 6, 0), kMxSuccess);
    // Slots 0 and 1 are free now. The partner goes first and takes slot 0 to output 7, so its word
    // is 0x10700. The left member takes slot 1 to output 6 and adds bit 17 for the pair, which
    // makes 0x30601.
    EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, 9, 19), 0x10700u);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, 8, 19), 0x30601u);
}

TEST_F (InputTest, OfflineUnitsGetTheirSettingsWhenTheyComeOnline)
{
    // The last argument loads the unit offline: it takes edits, but calls to it must wait.
    auto& talvern = loadTemplate (0, 32768, false);
    auto& in = inputOn (talvern, 12);

    ASSERT_EQ (in.SetFloatValue (kPropCRPanPosition, -1.0f, 0), kMxSuccess);
    ASSERT_EQ (in.SetFloatValue (kPropFaderLevel, -6.0206f, 0), kMxSuccess);
    ASSERT_EQ (in.SetIntValue (kPropOutputDestination, 9, 0), kMxSuccess);
    ASSERT_EQ (inputOn (talvern, 0).SetFloatValue (kPropGain, 40.0f, 0), kMxSuccess);
    ASSERT_EQ (inputOn (talvern, 13).SetBoolValue (kPropSolo, true, 0), kMxSuccess);
    EXPECT_TRUE (testAccess (in).IsSoloMuted()) << "solo still reaches the other channels";
    // Not a single call may be made while the unit is offline, although each edit above has been
    // accepted and stored.
    EXPECT_TRUE (takeCalls().isEmpty());

    // Going online sends the stored settings in one go, so the log now holds the whole transfer in
    // its order.
    ASSERT_EQ (talvern.SetBoolValue (kPropDeviceOnline, true, 0), kMxSuccess);
    const auto calls = takeCalls();
    // The solo on input 13 was set offline and counts here: the gains arrive negated, about -0.5
    // on the left, with the tiny negative number on the silent right side.
    EXPECT_EQ (busGains (12, 0), std::make_pair (-CMxInputEncoding::LinearGain (-6.0206f), -1e-9f));
    EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, 12, 19),
               CMxInputEncoding::DirectOutputWord (0, 9, true, false));
    // 40 dB gives code 40 - 9 = 31.
    EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, 0, 6), 31u);

    // Every input's direct output is cleared before the settings are sent again.
    const auto cleared = calls.indexOf ("SetChannelParam(32768, 12, 19, 131071)");
    const auto routed = calls.indexOf ("SetChannelParam(32768, 12, 19, " + juce::String (0x10900) + ")");
    // A call that is not found has the index -1, and any later index would be greater. This check
    // keeps the comparison below from passing without a clear.
    EXPECT_GE (cleared, 0);
    EXPECT_GT (routed, cleared);
    EXPECT_TRUE (calls.contains ("SetChannelParam(32768, 0, 8, 0)")) << "no custom preamp";
}

// Phantom power found in a reloaded session is not switched on at once, but asked about after the
// reload. The test plays the reload itself: it sets the flag the services read, edits the channel,
// then runs the functions queued for afterwards.
TEST_F (InputTest, ReloadedPhantomPowerStaysOffUntilConfirmedAfterTheReload)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 1);
    bool reloading = false, wasOn = false;
    std::vector<std::function<void()>> afterReload;
    // The services capture the local variables by reference, so changing a flag later in the test
    // changes their answer without installing them again.
    ScopedEngineServices::change (
        [&] (EngineServices& services)
        {
            services.isSessionLoaded = [] { return true; };
            services.isReloadInProgress = [&] { return reloading; };
            services.wasPhantomOnBeforeReload = [&] (CMxBase& in) { return &in == &mic && wasOn; };
            services.runAfterReload = [&] (std::function<void()> question) { afterReload.push_back (question); };
        });
    // Ends the reload before the questions are run, as the order is part of what is tested. The
    // queue is swapped for an empty one first, so that a function that queues another one does not
    // change the list being walked.
    const auto runAfterReload = [&]
    {
        reloading = false;

        for (auto& question : std::exchange (afterReload, {}))
            question();
    };
    std::vector<bool> told;
    CMxCallbackHandle handle = nullptr;
    ASSERT_EQ (mic.AddPropertyChangeCallback (kProp48VEnable, recordBool, &told, &handle), kMxSuccess);

    // Outside a reload nothing is asked.
    ASSERT_EQ (mic.SetBoolValue (kProp48VEnable, true, 0), kMxSuccess);
    // These two edits give the listener its first two values, true and false, which the list below
    // counts on.
    ASSERT_EQ (mic.SetBoolValue (kProp48VEnable, false, 0), kMxSuccess);
    EXPECT_TRUE (afterReload.empty());
    EXPECT_TRUE (testAccess (prompts()).getRecords().empty());

    // The reload applies the channel with +48V off and asks nothing yet; the question comes after it, and is open
    // without an answer when it returns.
    testAccess (prompts()).holdQuestions();
    reloading = true;
    EXPECT_EQ (mic.SetBoolValue (kProp48VEnable, true, 0), CMxInput::kMxErrRefused);
    EXPECT_FALSE (mic.GetBoolValue (kProp48VEnable));
    EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, 1, 3), 0u);
    // The third value comes from the refused edit: whoever shows the switch is told false, and
    // does not stay at the true that was asked for.
    EXPECT_EQ (told, (std::vector<bool> { true, false, false })) << "the listeners learn it stayed off";
    EXPECT_TRUE (testAccess (prompts()).getRecords().empty());
    // One function waits for the end of the reload, and no question has been shown yet.
    ASSERT_EQ (afterReload.size(), 1u);

    runAfterReload();
    ASSERT_EQ (testAccess (prompts()).getRecords().size(), 1u);
    const auto& question = testAccess (prompts()).getRecords().front();
    EXPECT_EQ (question.title, "+48V Enabled In Session");
    // The message counts channels from 1, so hardware input 1 is called Channel 2.
    EXPECT_EQ (question.message, "Channel 2 currently has +48v disabled, but +48v is enabled for this channel in the "
                                 "session you are loading. Do you want to enable +48v for this channel?");
    EXPECT_EQ (question.buttons, juce::StringArray ({ "Cancel", "OK" })) << "Cancel first, so it has the focus";
    EXPECT_EQ (question.icon, PromptService::Icon::warning);
    EXPECT_EQ (testAccess (prompts()).getNumHeldQuestions(), 1);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, 1, 3), 0u) << "nothing powered before the answer";

    // The answer is the index of the button: 0 is Cancel and 1 is OK.
    ASSERT_TRUE (testAccess (prompts()).answerHeldQuestion (0));
    EXPECT_FALSE (mic.GetBoolValue (kProp48VEnable)) << "Cancel leaves it off";
    EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, 1, 3), 0u);

    // OK switches it on; a quit while the question is open answers Cancel.
    for (const bool quit : { false, true })
    {
        reloading = true;
        EXPECT_EQ (mic.SetBoolValue (kProp48VEnable, true, 0), CMxInput::kMxErrRefused);
        runAfterReload();
        ASSERT_EQ (testAccess (prompts()).getNumHeldQuestions(), 1);

        if (quit)
            PromptService::closeOpenPrompts();
        else
            ASSERT_TRUE (testAccess (prompts()).answerHeldQuestion (1));

        // The result is ignored, because in both passes the question is already gone by now.
        testAccess (prompts()).answerHeldQuestion (1); // the quit's question is closed: a late click does nothing
        EXPECT_EQ (mic.GetBoolValue (kProp48VEnable), ! quit) << "quit " << quit;
        EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, 1, 3), quit ? 0u : 1u) << "quit " << quit;
        ASSERT_EQ (mic.SetBoolValue (kProp48VEnable, false, 0), kMxSuccess);
    }

    // Without a display no one reads the question: it takes its Cancel, and +48V stays off.
    {
        const ScopedInstall withoutDisplay (&PromptService::install, std::make_unique<PromptService>());
        // The service without a display prints the question, so the output is captured to show
        // that it was asked. The capture ends before the checks, and their messages are printed as
        // usual.
        testing::internal::CaptureStdout();
        reloading = true;
        EXPECT_EQ (mic.SetBoolValue (kProp48VEnable, true, 0), CMxInput::kMxErrRefused);
        runAfterReload();
        const juce::String printed (testing::internal::GetCapturedStdout());
        EXPECT_TRUE (printed.contains ("+48V Enabled In Session")) << "it was asked: " << printed;
        EXPECT_FALSE (mic.GetBoolValue (kProp48VEnable));
        EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, 1, 3), 0u);
    }

    // A channel that had phantom power before the reload gets it back without a question.
    wasOn = true;
    reloading = true;
    // The edit is accepted in the middle of the reload, because the service reports that this
    // input had phantom power before. The reload is left running for the steps below.
    ASSERT_EQ (mic.SetBoolValue (kProp48VEnable, true, 0), kMxSuccess);
    EXPECT_TRUE (afterReload.empty());

    // An input gone by the time the reload is over is not asked about.
    wasOn = false;
    ASSERT_EQ (mic.SetBoolValue (kProp48VEnable, false, 0), kMxSuccess);
    // The edit queues its question once more, this time for an input that will no longer exist
    // when the queue is run.
    EXPECT_EQ (mic.SetBoolValue (kProp48VEnable, true, 0), CMxInput::kMxErrRefused);
    // The listener is removed while the input is still there; the reference to it must not be used
    // after the unit changes below.
    mic.RemovePropertyChangeCallback (kProp48VEnable, handle);
    const auto asked = testAccess (prompts()).getRecords().size();
    // A new hardware identifier gives the unit new inputs, so the queued function has to find out
    // by itself that its input is gone.
    ASSERT_EQ (talvern.SetInt64Value (kPropDeviceHwID, 32790, 0), kMxSuccess);
    runAfterReload();
    // The number of questions is compared with the one taken before, since earlier questions stay
    // in the records.
    EXPECT_EQ (testAccess (prompts()).getRecords().size(), asked);
}

// Checks the gains on each send bus. The headphone sends use buses 1, 2, 5 and 6, and the aux
// sends buses 3 and 4.
TEST_F (InputTest, SendsReachTheirBuses)
{
    auto& talvern = loadTemplate (0);
    const auto [left, right] = CMxInputEncoding::PanGains (0.5f);

    struct Case
    {
        int hardwareInput;
        int propertyId;
        float value;
        int bus;
        std::pair<float, float> gains;
    };

    // A stereo input sends each channel to its own side at full level; a mono one follows the pan law.
    const Case cases[] = {
        { 12, kPropHP1SendLevel, 0.0f, 1, { CMxInputEncoding::PanGains (0.0f) } },
        { 12, kPropHP2SendLevel, 0.0f, 2, { CMxInputEncoding::PanGains (0.0f) } },
        { 12, kPropHP2PanPosition, -1.0f, 2, { 1.0f, 0.0f } },
        { 12, kPropHP3PanPosition, 0.5f, 5, { 0.0f, 0.0f } },
        { 12, kPropHP3SendLevel, 0.0f, 5, { left, right } },
        { 12, kPropHP3Bypass, 1, 5, { 0.0f, 0.0f } },
        { 12,
          kPropHP4SendLevel,
          -6.0206f,
          6,
          { CMxInputEncoding::PanGains (0.0f).first * CMxInputEncoding::LinearGain (-6.0206f),
            CMxInputEncoding::PanGains (0.0f).second * CMxInputEncoding::LinearGain (-6.0206f) } },
        { 12, kPropAux2PanPosition, 0.5f, 4, { 0.0f, 0.0f } },
        { 8, kPropHP1PanPosition, -1.0f, 1, { 0.0f, 0.0f } },
        { 8, kPropHP1SendLevel, 0.0f, 1, { 1.0f, 1.0f } },
        { 8, kPropAux1SendLevel, 0.0f, 3, { 1.0f, 1.0f } },
    };

    // The rows build on each other. Send 3 is panned while its level is still silent, which gives
    // 0 and 0; raising the level to 0 dB then shows the pan, and the bypass silences it again. On
    // stereo input 8 the pan of -1 leaves no trace: at 0 dB the gains are 1 and 1.
    for (const auto& c : cases)
    {
        auto& in = inputOn (talvern, c.hardwareInput);
        const auto result = CMxPropertyTable::GetValueType (c.propertyId) == kPTFloat
                                ? in.SetFloatValue (c.propertyId, c.value, 0)
                                : in.SetBoolValue (c.propertyId, c.value != 0.0f, 0);
        ASSERT_EQ (result, kMxSuccess) << c.propertyId;
        EXPECT_EQ (busGains ((uint32_t) c.hardwareInput, c.bus), c.gains) << "property " << c.propertyId;
    }

    // A line input's pad switches both channels of its pair; the pad is a channel parameter.
    takeCalls();
    ASSERT_EQ (inputOn (talvern, 4).SetBoolValue (kPropPad, true, 0), kMxSuccess);
    const auto calls = takeCalls();
    EXPECT_TRUE (calls.contains ("SetChannelParam(32768, 4, 1, 1)"));
    EXPECT_TRUE (calls.contains ("SetChannelParam(32768, 5, 1, 1)"));
}

// A value the unit refuses is answered with the refusal and leaves the input as it was: its values (the level and
// the position kept with it), what it saves and the session's modified flag, and the listeners are told the value it
// holds.
TEST_F (InputTest, BusGainsTheUnitRefusesAnswerTheRefusalAndChangeNothing)
{
    auto& talvern = loadTemplate (0);
    // Makes the simulation answer -5 to bus calls for one channel. The condition gets the channel
    // as its second argument, and calls for other channels go through as before.
    const auto refuseChannel = [] (uint64_t channel)
    {
        Vexa2Simulation::setResult (Vexa2Simulation::Call::setMixerBusParams, -5,
                                    [channel] (uint64_t, uint64_t refused) { return refused == channel; });
    };

    struct Case
    {
        int hardwareInput;
        int propertyId;
        float value;
    };

    // Mono input 12 (its main mix, post-fader aux send, headphone send and pans) and the stereo pair 8/9, whose
    // left member also sends the right channel's main mix: that one refused is the pair's refusal.
    const Case cases[] = {
        { 12, kPropFaderLevel, -3.0f },
        { 12, kPropMute, 1 },
        { 12, kPropAux1SendLevel, -2.0f },
        { 12, kPropHP1SendLevel, -4.0f },
        { 12, kPropHP1Bypass, 1 },
        { 12, kPropCRPanPosition, 0.5f },
        { 12, kPropAux2PanPosition, -0.5f },
        { 9, kPropFaderLevel, -8.0f },
        // A fader moved by its position (the window's faders) is the level's move, refused the same way.
        { 12, kPropFaderLevelTapered, 0.3f },
        { 12, kPropAux1SendLevelTapered, 0.4f },
        { 12, kPropHP2SendLevelTapered, 0.2f },
        { 9, kPropFaderLevelTapered, 0.6f },
    };

    // A row's value has to differ from the one held at that point, or an unchanged value would not
    // show that the edit was undone.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (CMxPropertyTable::GetPropertyName (c.propertyId));
        // Channel 9 is the one refused, but the edit is made on its left partner 8, which sends
        // the gains of both.
        auto& in = inputOn (talvern, c.hardwareInput == 9 ? 8 : c.hardwareInput);
        const bool isFloat = CMxPropertyTable::GetValueType (c.propertyId) == kPTFloat;
        const auto set = [&] (float value) {
            return isFloat ? in.SetFloatValue (c.propertyId, value, 0)
                           : in.SetBoolValue (c.propertyId, value != 0.0f, 0);
        };
        // Both kinds of value come back as a float, so a switch compares as 0 or 1.
        const auto held = [&] { return isFloat ? in.GetFloatValue (c.propertyId) : in.GetBoolValue (c.propertyId); };

        const auto before = held();
        const auto saved = in.SaveToXml()->toString();
        std::vector<float> told;
        CMxCallbackHandle handle = nullptr;
        // The lambda captures nothing, as it has to convert to a plain function pointer; it
        // reaches the vector through the user data. A switch is stored as 0 or 1 to match the
        // value held.
        const auto record = [] (int id, const void* value, void* userData, DMixer::CMxObject*)
        {
            static_cast<std::vector<float>*> (userData)->push_back (CMxPropertyTable::GetValueType (id) == kPTFloat
                                                                        ? CMxValueBuffer::GetFloat (value)
                                                                        : (float) CMxValueBuffer::GetBool (value));
            return (int) kMxSuccess;
        };
        ASSERT_EQ (in.AddPropertyChangeCallback (c.propertyId, record, &told, &handle), kMxSuccess);

        // The edits before this point may have marked the session as modified, so the flag is
        // cleared right before the refused one.
        MixerServer::SetSessionDirty (false);
        refuseChannel ((uint64_t) c.hardwareInput);
        EXPECT_EQ (set (c.value), CMxInput::kMxErrBusCall);
        EXPECT_EQ (held(), before);
        // The saved text covers every saved property at once, including paired ones that the row
        // does not name.
        EXPECT_EQ (in.SaveToXml()->toString(), saved);
        EXPECT_FALSE (MixerServer::IsSessionDirty()) << "the session is not modified";
        // Reading the last element of an empty vector is undefined, so the test stops here if
        // nobody was told.
        ASSERT_FALSE (told.empty());
        EXPECT_EQ (told.back(), before) << "the listeners end on the value held";

        Vexa2Simulation::TestAccess::clearResult (Vexa2Simulation::Call::setMixerBusParams);
        // The same edit succeeds once the refusal is lifted, which shows that the unit's answer
        // was the reason and not the value.
        EXPECT_EQ (set (c.value), kMxSuccess);
        EXPECT_EQ (held(), isFloat ? c.value : c.value != 0.0f);
        // The vector belongs to this pass of the loop, so its listener has to go with it.
        EXPECT_EQ (in.RemovePropertyChangeCallback (c.propertyId, handle), kMxSuccess);
    }
}

// A gain the unit refuses, moved by the gain or by its knob, leaves the gain, the knob and the preamp's display as
// they were: the pair is one edit, refused whole.
TEST_F (InputTest, AGainTheUnitRefusesLeavesItsKnobWhereItWas)
{
    auto& talvern = loadTemplate (0);

    struct Case
    {
        int hardwareInput; // 1 has the stock preamp, 4 a line input's digital gain
        int propertyId;
        float value;
    };

    // The gain is refused from both ends, by its value and by its knob, for an input with a preamp
    // and one without.
    for (const auto& c : { Case { 1, kPropGain, 50.0f }, Case { 1, kPropGainTapered, 0.9f },
                           Case { 4, kPropGain, -20.0f }, Case { 4, kPropGainTapered, 0.2f } })
    {
        SCOPED_TRACE (juce::String (c.hardwareInput) + " " + CMxPropertyTable::GetPropertyName (c.propertyId));
        auto& in = inputOn (talvern, c.hardwareInput);
        const bool preamp = in.HasPreamp();
        // Each pass starts from a gain of its own, 30 or -6 dB, and thus does not depend on the
        // row before it.
        ASSERT_EQ (in.SetFloatValue (kPropGain, preamp ? 30.0f : -6.0f, 0), kMxSuccess);
        const auto position = in.GetFloatValue (kPropGainTapered);

        // The gain is a channel parameter, so this call is the one to refuse, and the error
        // expected below is that of the channel call rather than the bus call.
        Vexa2Simulation::setResult (Vexa2Simulation::Call::setChannelParam, -5,
                                    [channel = (uint64_t) c.hardwareInput] (uint64_t, uint64_t refused)
                                    { return refused == channel; });
        EXPECT_EQ (in.SetFloatValue (c.propertyId, c.value, 0), CMxInput::kMxErrChannelCall);
        // Lifted before the next pass, whose first edit on the same channel has to succeed.
        Vexa2Simulation::TestAccess::clearResult (Vexa2Simulation::Call::setChannelParam);

        EXPECT_EQ (in.GetFloatValue (kPropGain), preamp ? 30.0f : -6.0f);
        // For the preamp 30 dB is step 20 of 48. The knob must be back there even when the edit
        // moved the knob itself to 0.9.
        EXPECT_EQ (in.GetFloatValue (kPropGainTapered), position);

        if (preamp)
        {
            EXPECT_EQ (in.GetFloatValue (kPropPreampGainDisplay), position);
        }
    }
}
