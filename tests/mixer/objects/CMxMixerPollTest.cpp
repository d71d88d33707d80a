/*
 * Drives the polling of a simulated unit from its raw status words to the properties of the mixer
 * tree. Each test loads a template mixer, writes 32-bit words into the simulation, lets a tick run
 * the poll, and then reads inputs, outputs and aux buses. The recorded driver calls are drained
 * before the step under test, so an empty list afterwards proves that values read from the unit
 * were not sent back to it. Later tests take the unit offline or change the tree between ticks, to
 * show that the poll follows the tree as it is now.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/InputTestFixture.h"

#include "mixer/objects/CMxAuxBus.h"

#include <functional>

namespace
{
class MixerPollTest : public InputTest
{
protected:
    // Replaces the whole 32-bit word, so a test that wants to keep the other fields must merge
    // them in through word() first. The assertion leaves only this helper when it fails; the
    // calling test runs on.
    static void setWord (int index, uint32_t value, uint64_t hardwareId = 32768)
    {
        ASSERT_TRUE (Vexa2Simulation::TestAccess::setStatusWord (hardwareId, index, value));
    }

    static uint32_t word (int index, uint64_t hardwareId = 32768)
    {
        // A word the simulation does not have reads as 0, so read-modify-write callers start from
        // an empty word.
        return Vexa2Simulation::TestAccess::getStatusWord (hardwareId, index).value_or (0);
    }

    /** The template's monitor output. */
    static CMxBase& monitorOf (CMxMixer& mixer)
    {
        // The monitor output is found by its I/O type and not by a fixed index, because its place
        // in the output list differs between models.
        for (int i = 0; i < mixer.NumChildrenOfType (kOutput); ++i)
            if (auto* output = mixer.FindChild (kOutput, i); output->GetIntValue (kPropIOType) == kMonitorIOType)
                return *output;

        ADD_FAILURE() << "no monitor output";
        return *mixer.FindChild (kOutput, 0);
    }

    /** The template's aux bus on a DSP channel. */
    static CMxBase& auxBusOn (CMxMixer& mixer, int dspChannel)
    {
        // An aux bus keeps its DSP channel in kPropFWSynchIn, the property that holds the hardware
        // input on an input channel.
        for (int i = 0; i < mixer.NumChildrenOfType (kAuxBus); ++i)
            if (auto* bus = mixer.FindChild (kAuxBus, i); bus->GetIntValue (kPropFWSynchIn) == dspChannel)
                return *bus;

        ADD_FAILURE() << "no aux bus on channel " << dspChannel;
        return *mixer.FindChild (kAuxBus, 0);
    }
};
} // namespace

TEST_F (MixerPollTest, FrontPanelSwitchesReachTheModelAndNothingGoesBack)
{
    // The Talvern's preamp channels start as line inputs, as their front panel shows them.
    auto& talvern = loadTemplate (0);
    // Each preamp channel owns six bits starting at 6 * h, and the lowest of them is set for a
    // line input. Bits 0, 6, 12 and 18 therefore describe four line inputs, the state the template
    // starts in.
    uint32_t switches = 1u << 0 | 1u << 6 | 1u << 12 | 1u << 18;
    setWord (0, switches);
    tick20ms();
    takeCalls();

    // The bit of a property of a preamp channel in the switches word.
    auto bitOf = [] (int propertyId, int h)
    {
        // Phantom power of input 1, for example, is 6 * 1 + 3 = bit 9. Hi-Z lies outside the
        // six-bit groups, at bits 24 and 25, and exists on the first two inputs only; -1 marks the
        // others, which must always read false.
        switch (propertyId)
        {
            case kPropIOType: return 6 * h;
            case kPropPad: return 6 * h + 1;
            case kProp48VEnable: return 6 * h + 3;
            case kPropLowCut: return 6 * h + 4;
            case kPropPhaseInvert: return 6 * h + 5;
            default: return h < 2 ? 24 + h : -1;
        }
    };

    // Each bit is toggled on top of those before it. Bit 9 comes first and last, so phantom power
    // is seen going on and off again, while bit 0 starts set and its one toggle turns input 0 from
    // line to mic.
    const std::pair<int, int> cases[] = { { 9, kProp48VEnable }, { 0, kPropIOType },       { 7, kPropPad },
                                          { 16, kPropLowCut },   { 23, kPropPhaseInvert }, { 24, kPropHiZ },
                                          { 25, kPropHiZ },      { 9, kProp48VEnable } };

    for (const auto& [bit, propertyId] : cases)
    {
        switches ^= 1u << bit;
        setWord (0, switches);
        tick20ms();

        // All four inputs are compared after each toggle, so a bit that reached the wrong channel
        // would show as well.
        for (const int h : { 0, 1, 2, 3 })
        {
            auto& in = inputOn (talvern, h);
            const bool value =
                propertyId == kPropIOType ? in.GetIntValue (propertyId) != 0 : in.GetBoolValue (propertyId);
            const auto propertyBit = bitOf (propertyId, h);
            EXPECT_EQ (value, propertyBit >= 0 && ((switches >> propertyBit) & 1u) != 0)
                << "bit " << bit << ", input " << h;
        }
    }

    EXPECT_EQ (inputOn (talvern, 0).GetIntValue (kPropIOType), 0) << "switched to mic";
    EXPECT_TRUE (takeCalls().isEmpty()) << "the unit is not told what it reported";

    // A link made on the front panel reaches the unit's mix.
    setWord (0, word (0) | 1u << 14);
    // Bit 14 is 6 * 2 + 2, the link bit of input 2. Setting it alone makes both members of the
    // pair, inputs 2 and 3, stereo.
    tick20ms();
    EXPECT_TRUE (inputOn (talvern, 2).GetBoolValue (kPropStereo));
    EXPECT_TRUE (inputOn (talvern, 3).GetBoolValue (kPropStereo));
    EXPECT_FALSE (callsStartingWith (takeCalls(), "SetMixerBusParams(32768, 3,").isEmpty());
}

TEST_F (MixerPollTest, PreampGainsAndTheSelectedChannel)
{
    auto& talvern = loadTemplate (0);
    ASSERT_EQ (inputOn (talvern, 1).SetFloatValue (kPropGain, 20.0f, 0), kMxSuccess);
    tick20ms();
    takeCalls();

    // A change of the ignored bit alone changes nothing.
    setWord (3, 1u << 10);
    tick20ms();
    // Bit 10 lies inside input 1's field, bits 6 to 11, where it is worth code 16 or 25 dB. The
    // gain staying at 20 dB shows that this bit alone does not count as a change.
    EXPECT_EQ (inputOn (talvern, 1).GetFloatValue (kPropGain), 20.0f);

    struct Case
    {
        int hardwareInput;
        uint32_t code;
        float gain;
    };

    // The gain is the code plus 9 dB, held between 10 and 65 dB: code 20 gives 29, code 63 would
    // give 72 and stops at 65, and code 0 would give 9 and is raised to 10.
    const Case cases[] = { { 1, 1, 10.0f },  { 1, 56, 65.0f }, { 1, 63, 65.0f }, { 2, 20, 29.0f },
                           { 3, 44, 53.0f }, { 0, 30, 39.0f }, { 0, 0, 10.0f } };

    for (const auto& c : cases)
    {
        // Input 2 breaks the regular spacing: its six bits are the top ones, 26 to 31, and not 12
        // to 17.
        const auto shift = c.hardwareInput == 2 ? 26 : 6 * c.hardwareInput;
        setWord (3, (word (3) & ~(0x3Fu << shift)) | c.code << shift);
        tick20ms();
        EXPECT_EQ (inputOn (talvern, c.hardwareInput).GetFloatValue (kPropGain), c.gain)
            << "code " << c.code << " on input " << c.hardwareInput;
    }

    // Bits 24 and 25 hold the number of the selected channel. They lie between the fields of
    // inputs 3 and 2, so the gain cases left them at 0 and OR-ing in 2 selects input 2.
    setWord (3, word (3) | 2u << 24);
    tick20ms();

    for (const int h : { 0, 1, 2, 3 })
        EXPECT_EQ (inputOn (talvern, h).GetBoolValue (kPropSelectedOnFrontPanel), h == 2) << h;

    EXPECT_TRUE (takeCalls().isEmpty());
}

TEST_F (MixerPollTest, MonitorLevelMuteClockLockAndTemperature)
{
    auto& talvern = loadTemplate (0);
    auto& monitor = monitorOf (talvern);
    // The lock is cleared by hand so that the second poll has something to change; the first one
    // must leave it alone.
    EXPECT_EQ (root().SetBoolValue (kPropClockLocked, false, 0), kMxSuccess);
    tick20ms();
    EXPECT_FALSE (root().GetBoolValue (kPropClockLocked)) << "the first poll only takes the panel over";
    tick20ms();
    EXPECT_TRUE (root().GetBoolValue (kPropClockLocked));

    // The low byte counts half decibels up from -96: 190 / 2 - 96 = -1 dB. Code 192 reaches 0 dB,
    // and anything above it, such as 255, stays there.
    const std::pair<uint32_t, float> levels[] = { { 0, -96.0f }, { 255, 0.0f }, { 190, -1.0f }, { 192, 0.0f } };

    for (const auto& [code, level] : levels)
    {
        setWord (2, (word (2) & ~0xFFu) | code);
        tick20ms();
        EXPECT_EQ (monitor.GetFloatValue (kPropCRMonitorLevel), level) << code;
    }

    // Bit 16 mutes the monitor and clearing bit 31 reports a lost clock lock. Both are changed in
    // one word, so a single poll has to deliver both.
    setWord (2, (word (2) | 1u << 16) & ~(1u << 31));
    setWord (14, 55u << 8);
    tick20ms();
    EXPECT_TRUE (monitor.GetBoolValue (kPropMute));
    EXPECT_FALSE (root().GetBoolValue (kPropClockLocked));
    EXPECT_EQ (talvern.GetFloatValue (kPropTemperature), 55.0f);
    EXPECT_EQ (monitor.GetHardwareApplySuspended(), 0) << "the output sends its own changes again";
}

TEST_F (MixerPollTest, UnitsWithoutFrontPanelChannelsStillPollMetersClockAndTemperature)
{
    auto& t16 = loadTemplate (1, 32769);
    tick20ms();
    EXPECT_EQ (root().SetBoolValue (kPropClockLocked, true, 0), kMxSuccess);
    // On a Talvern this bit would invert the phase of input 0. Here it must have no effect, while
    // the meter, temperature and clock words of the same unit are still read.
    setWord (0, 1u << 5, 32769);
    setWord (5, 0xFFFFu << 16, 32769);
    setWord (14, 33u << 8, 32769);
    setWord (2, 0, 32769);
    tick20ms();

    EXPECT_FALSE (input (t16, 0).GetBoolValue (kPropPhaseInvert)) << "the T16 has no front-panel channels";
    EXPECT_EQ (readFloat (input (t16, 0), kPropMeterLevel), 0.0f);
    EXPECT_EQ (t16.GetFloatValue (kPropTemperature), 33.0f);
    EXPECT_FALSE (root().GetBoolValue (kPropClockLocked));
}

TEST_F (MixerPollTest, MetersComeFromTheirStatusWords)
{
    auto& talvern = loadTemplate (0);
    auto& monitor = monitorOf (talvern);
    auto& aux = auxBusOn (talvern, 16);
    ASSERT_EQ (aux.SetFloatValue (kPropFaderLevel, -6.0f, 0), kMxSuccess);
    // Input meters are 16-bit, so 0x8000 against full scale 0xFFFF is about -6.02 dB. The output
    // and aux bus meters below use 12 bits, with 4095 as full scale.
    const auto half = 20.0f * std::log10 (32768.0f / 65535.0f);

    setWord (6, 0xFFFFu << 16 | 0x8000u);  // inputs 2 and 3
    setWord (13, 0x8000u << 16 | 0xFFFFu); // the stereo pair on inputs 8 and 9
    setWord (15, 2048u << 16 | 0xFFFu);    // the monitor output
    setWord (16, 4095u << 16 | 0xFFFu);    // the aux bus on DSP channel 16
    tick20ms();

    EXPECT_EQ (readFloat (inputOn (talvern, 2), kPropMeterLevel), 0.0f);
    EXPECT_TRUE (inputOn (talvern, 2).GetBoolValue (kPropMeterClip));
    EXPECT_FLOAT_EQ (readFloat (inputOn (talvern, 3), kPropMeterLevel), half);
    EXPECT_FLOAT_EQ (readFloat (inputOn (talvern, 8), kPropMeterLevel), half);
    EXPECT_EQ (readFloat (inputOn (talvern, 8), kPropMeterLevel2), 0.0f);
    // The right member of a stereo pair shows its level as the second meter of input 8, so its own
    // meter stays at the -77 dB floor.
    EXPECT_EQ (readFloat (inputOn (talvern, 9), kPropMeterLevel), -77.0f) << "metered by its left member";

    EXPECT_FLOAT_EQ (readFloat (*monitor.FindChild (kMeter, 0), kPropMeterLevel),
                     20.0f * std::log10 (2048.0f / 4095.0f));
    EXPECT_FALSE (monitor.FindChild (kMeter, 0)->GetBoolValue (kPropMeterClip));
    EXPECT_TRUE (monitor.FindChild (kMeter, 1)->GetBoolValue (kPropMeterClip));

    // The fader stands at -6 dB, yet full scale still reads 0 dB because metering is before the
    // fader by default.
    EXPECT_EQ (readFloat (*aux.FindChild (kMeter, 0), kPropMeterLevel), 0.0f) << "before the fader";
    EXPECT_TRUE (aux.FindChild (kMeter, 1)->GetBoolValue (kPropMeterClip));

    // After the faders the aux bus meters its fader too.
    ASSERT_EQ (talvern.SetBoolValue (kPropPostFaderMetering, true, 0), kMxSuccess);
    // A second bus is used whose status word this test has not written yet, so the reading cannot
    // be left over from the checks above.
    auto& second = auxBusOn (talvern, 18);
    ASSERT_EQ (second.SetFloatValue (kPropFaderLevel, -6.0f, 0), kMxSuccess);
    setWord (17, 4095u << 16);
    tick20ms();
    // Full scale is 0 dB and the fader takes off 6. The right half of the word is 0, which reads
    // as the floor, not as the floor minus 6.
    EXPECT_EQ (readFloat (*second.FindChild (kMeter, 0), kPropMeterLevel), -6.0f);
    EXPECT_EQ (readFloat (*second.FindChild (kMeter, 1), kPropMeterLevel), -77.0f);
}

TEST_F (MixerPollTest, MetersOfAnOfflineUnitFallToTheFloor)
{
    auto& talvern = loadTemplate (0);
    auto& monitor = monitorOf (talvern);
    setWord (6, 0xFFFFu << 16);
    setWord (15, 4095u << 16);
    tick20ms();
    ASSERT_EQ (readFloat (inputOn (talvern, 2), kPropMeterLevel), 0.0f);

    // The status words keep their full-scale values, so only the offline state can bring the
    // meters down.
    ASSERT_EQ (talvern.SetBoolValue (kPropDeviceOnline, false, 0), kMxSuccess);

    for (int pass = 0; pass < 3; ++pass)
    {
        // The clock is moved far ahead and the tree updated directly. Such a large step lets the
        // peak hold run out, which the last check of this test relies on.
        tick += 16 * 5000;
        CMxBase::UpdateTree (&root(), 0);
        EXPECT_EQ (readFloat (inputOn (talvern, 2), kPropMeterLevel), -77.0f) << pass;
        EXPECT_EQ (readFloat (*monitor.FindChild (kMeter, 0), kPropMeterLevel), -77.0f) << pass;
    }

    EXPECT_EQ (readFloat (inputOn (talvern, 2), kPropMeterPeakLevel), -77.0f) << "the peak too, after its hold";
}

TEST_F (MixerPollTest, CustomPreampsFollowTheirKnobsOnTheUnit)
{
    auto& talvern = loadTemplate (0);
    auto& mic = inputOn (talvern, 1);
    // release() gives up the test's ownership of the plug-in, so nothing here may delete it
    // afterwards.
    ASSERT_EQ (setPointer (mic, kPropCustomIntegratedPreamp, makePlugin ("Tube Preamp").release()), kMxSuccess);
    ASSERT_EQ (mic.SetBoolValue (kPropCustomIntegratedPreampPower, true, 0), kMxSuccess);
    tick20ms();
    tick20ms();
    takeCalls();

    // The knob steps of channel 1 sit in the second byte of each step word; 254 reports nothing.
    setWord (23, 0xFEFE18FEu);
    setWord (24, 0xFEFEFEFEu);
    setWord (25, 0xFEFE30FEu);
    setWord (29, 2u << 18);
    setWord (3, 40u << 6);
    // Steps run from 0 to 48: 0x18 is 24 and gives 0.5, 0x30 is 48 and gives 1.0, and 0xFE leaves
    // the output level at 0. Word 3 offers code 40, which is 49 dB on a stock preamp and must not
    // be taken here.
    tick20ms();

    EXPECT_EQ (mic.GetFloatValue (kPropGainTapered), 0.5f);
    EXPECT_EQ (mic.GetFloatValue (kPropPreampOutputLevelTapered), 0.0f);
    EXPECT_EQ (mic.GetFloatValue (kPropPreampCleanOutputLevelTapered), 1.0f);
    EXPECT_EQ (mic.GetIntValue (kPropPreampSelectedParam), 2);
    EXPECT_NE (mic.GetFloatValue (kPropGain), 49.0f) << "a custom preamp's gain comes from its steps";
    EXPECT_TRUE (takeCalls().isEmpty());

    // A channel on the stock preamp ignores the step words.
    setWord (23, 0xFEFE1810u);
    // The lowest byte now holds 0x10, step 16, which a custom preamp on channel 0 would show as 16
    // / 48.
    tick20ms();
    EXPECT_EQ (inputOn (talvern, 0).GetFloatValue (kPropGainTapered), 0.0f);
}

TEST_F (MixerPollTest, MadiMetersPairTheirInputs)
{
    auto& madi = loadTemplate (3);
    const auto half = 20.0f * std::log10 (32768.0f / 65535.0f);
    const auto hardwareId = (uint64_t) madi.GetInt64Value (kPropDeviceHwID);
    ASSERT_EQ (input (madi, 2).SetBoolValue (kPropStereo, true, 0), kMxSuccess);

    setWord (5, 0xFFFFu << 16 | 0x8000u, hardwareId);  // processed, positions 0 and 1
    setWord (13, 0x8000u << 16 | 0xFFFFu, hardwareId); // raw, positions 0 and 1
    setWord (6, 0x8000u << 16 | 0xFFFFu, hardwareId);  // processed, the stereo input at position 2
    // The raw meters of the stereo input are in word 15, not in word 14 next to word 13. Only the
    // upper half is set, so its right raw meter must read the floor.
    setWord (15, 0xFFFFu << 16, hardwareId);           // raw, the stereo input
    tick20ms();

    EXPECT_EQ (readFloat (input (madi, 0), kPropMeterLevel), 0.0f);
    EXPECT_FLOAT_EQ (readFloat (input (madi, 1), kPropMeterLevel), half);
    EXPECT_FLOAT_EQ (readFloat (input (madi, 0), kPropMeterLevelAux1L), half) << "the raw meter";
    EXPECT_EQ (readFloat (input (madi, 1), kPropMeterLevelAux1L), 0.0f);

    EXPECT_FLOAT_EQ (readFloat (input (madi, 2), kPropMeterLevel), half);
    EXPECT_EQ (readFloat (input (madi, 2), kPropMeterLevel2), 0.0f);
    EXPECT_EQ (readFloat (input (madi, 2), kPropMeterLevelAux1L), 0.0f);
    EXPECT_EQ (readFloat (input (madi, 2), kPropMeterLevelAux1R), -77.0f);
}

TEST_F (MixerPollTest, InputsReplacedWhileTheMixerRunsArePolledAsWhatTheyAreNow)
{
    auto& talvern = loadTemplate (0);
    setWord (6, 0xFFFFu << 16); // input 2 at full scale
    tick20ms();
    ASSERT_EQ (readFloat (inputOn (talvern, 2), kPropMeterLevel), 0.0f);

    // An object of another class in an input's place is not polled as an input.
    talvern.RemoveAllChildren();
    addChannel (talvern, kInput);
    // Nothing is asserted here: the check is that the tick gets through a child that reports
    // itself as an input but is of another class.
    tick20ms();

    // A new input in that place is polled from its own hardware input.
    talvern.RemoveAllChildren();
    auto* fresh = new CMxInput();
    ASSERT_EQ (talvern.AddChild (fresh), kMxSuccess);
    // Word 6 still holds full scale for input 2, so pointing the new input there is enough for the
    // next poll to give it a level.
    ASSERT_EQ (fresh->SetIntValue (kPropFWSynchIn, 2, 0), kMxSuccess);
    tick20ms();
    EXPECT_EQ (readFloat (*fresh, kPropMeterLevel), 0.0f);
}

TEST_F (MixerPollTest, ThePollFollowsEveryTreeChangeAndMetersKeepWhatTheyHeld)
{
    auto& talvern = loadTemplate (0);
    ASSERT_EQ (root().SetIntValue (kPropPeakHold, 5, 0), kMxSuccess); // peaks held until cleared
    auto& loud = inputOn (talvern, 2);
    setWord (6, 0xFFFFu << 16);
    tick20ms();
    // With the word back at 0 only the held peak still shows 0 dB. That makes it a marker: a meter
    // rebuilt by a later tree change would lose it.
    setWord (6, 0);
    tick20ms();
    ASSERT_EQ (readFloat (loud, kPropMeterPeakLevel), 0.0f);

    const auto processed = [] (CMxPluginHelper& chain)
    {
        auto* plugin = VexaPluginInstance::from (chain.GetSlotPlugin (0));
        // The count of the plug-in in slot 0 tells how often the chain ran; -1 means that there is
        // no such plug-in, which the two assertions below rule out.
        return plugin != nullptr ? testAccess (*plugin).getProcessCount() : -1;
    };

    auto& bus = dynamic_cast<CMxAuxBus&> (*talvern.FindChild (kAuxBus, 0));
    auto inputRuns = processed (loud), busRuns = processed (bus);
    ASSERT_GE (inputRuns, 0);
    ASSERT_GE (busRuns, 0);

    // Channels come and go: after each change the poll walks what is there now, every meter holds on to what it
    // held, and every chain runs once on each tick.
    CMxInput* added = nullptr;
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "an output added", [&] { addChannel (talvern, kOutput); } },
        { "an input added on hardware input 2",
          [&]
          {
              added = new CMxInput();
              ASSERT_EQ (talvern.AddChild (added), kMxSuccess);
              ASSERT_EQ (added->SetIntValue (kPropFWSynchIn, 2, 0), kMxSuccess);
          } },
        { "an insert added", [&] { addChannel (loud, kEffect); } },
        { "a mixer added", [&] { loadTemplate (kMixerTypeTalvern, 32769); } },
    };

    for (const auto& [what, change] : changes)
    {
        change();
        tick20ms();
        EXPECT_EQ (readFloat (loud, kPropMeterPeakLevel), 0.0f) << what;
        // Exactly one run more than before: the same count would mean that the chain was skipped,
        // and two more that it was walked twice in one tick.
        EXPECT_EQ (processed (loud), inputRuns + 1) << what;
        EXPECT_EQ (processed (bus), busRuns + 1) << what;
        inputRuns = processed (loud);
        busRuns = processed (bus);
    }

    setWord (6, 0xFFFFu << 16);
    tick20ms();
    // The assertions inside the lambda leave only the lambda when they fail, so the pointer is
    // checked again before it is used.
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (readFloat (*added, kPropMeterLevel), 0.0f) << "the new input is polled";

    // Channels that go take their meters with them; the other mixer's poll goes on.
    talvern.RemoveAllChildren();
    // loud, bus and added belong to the emptied mixer, so nothing from here on may use them. The
    // second mixer is polled from the words of its own hardware id.
    auto& other = *dynamic_cast<CMxMixer*> (root().CMxBase::FindChild (kMixer, 1));
    setWord (6, 0xFFFFu << 16, 32769);
    tick20ms();
    EXPECT_EQ (talvern.NumChildrenOfType (kInput), 0);
    EXPECT_EQ (readFloat (inputOn (other, 2), kPropMeterLevel), 0.0f);
}
