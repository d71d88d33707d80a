/*
 * Sets properties of the mixer tree's root object and checks where each value ends up: in the
 * calls recorded from the simulated units and driver, in the journal the recording mixers write,
 * in the global settings, and with listeners of the property. Exact call lists are compared, so
 * takeCalls has to empty the record and the journal has to be cleared before the step under test.
 * Tests of session and snapshot loading put their own loader into the engine services, and the
 * completion function it receives decides what the set answers.
 */
#include "tests/mixer/MixerTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/MixerTestFixture.h"

#include "device/CVexa2Info.h"
#include "model/CMxFailureLog.h"
#include "model/MixerKnobMode.h"
#include "model/MixerSessionXml.h"
#include "platform/osdata/OsDataStore.h"
#include "platform/paths/Paths.h"
#include "SessionLoads.h"

namespace
{
// Records every value a root property announces.
struct Announcements
{
    // In the order of announcement, and as text, so that one list can hold string, 64-bit and int
    // properties.
    std::vector<juce::String> values;

    // Static because the root takes a plain function and a user pointer; the pointer leads back to
    // the record that follow registered.
    static int callback (int propertyId, const void* value, void* userData, DMixer::CMxObject*)
    {
        auto& self = *static_cast<Announcements*> (userData);
        const auto type = CMxPropertyTable::GetValueType (propertyId);
        // The announced value is an untyped pointer, so the property's type decides how it is
        // read. Whatever is neither a string nor a 64-bit number is read as an int.
        self.values.push_back (type == kPTString  ? CMxValueBuffer::GetString (value)
                               : type == kPTInt64 ? juce::String (CMxValueBuffer::GetInt64 (value))
                                                  : juce::String (CMxValueBuffer::GetInt (value)));
        return kMxSuccess;
    }
};

class CMxRootTest : public MixerTest
{
protected:
    // Returns the record that fills up from now on. Following a property twice returns the same
    // record but registers the callback again, so a test that does so should check the values
    // heard and not count them.
    Announcements& follow (int propertyId)
    {
        auto& announcements = followed[propertyId];
        root().AddPropertyChangeCallback (propertyId, &Announcements::callback, &announcements, nullptr);
        return announcements;
    }

    // Returns the root's own result code, so a test can check refusals as well as successes.
    int setString (int propertyId, const juce::String& text)
    {
        CMxValueBuffer value;
        CMxValueBuffer::PutString (value.data(), text);
        return root().SetPropertyValue (propertyId, value.data(), 0);
    }

    // Two online Talvern units in the unit order 32768, 32769.
    void addTwoUnits (bool recording = false)
    {
        // Tests that compare the journal pass recording as true; the others leave the mixers
        // silent.
        setUnits ({ { 32768, 3, 2 }, { 32769, 3, 2 } });
        addMixer (32768, 0, true, recording);
        addMixer (32769, 0, true, recording);
        // Drops the calls made while the mixers were added, so that a test sees only what its own
        // step causes.
        takeCalls();
        journal.clear();
    }

    // The root holds the address of each record as user data. A std::map keeps its elements in
    // place when others are added, which a vector would not.
    std::map<int, Announcements> followed;
};
} // namespace

// The repair numbers the mixers by child position only when their orders are not each of 0 to n-1 once, and leaves
// the orders of a set with a 64-channel MADI mixer as they are.
TEST_F (CMxRootTest, FixMultiUnitOrderNumbersByPositionOnlyOrdersThatDoNotFit)
{
    // In the row { 0, 3, 1 } there are three mixers, so 3 is past the last place. The whole set is
    // then renumbered to 0, 1, 2: the third mixer loses its 1 although that order was valid by
    // itself.
    const struct
    {
        std::vector<int> types, orders, expected;
    } cases[] = {
        { { 0, 0 }, { -1, -1 }, { 0, 1 } },          // as a session leaves them
        { { 0, 0 }, { 1, 0 }, { 1, 0 } },            // the user's order
        { { 0, 0 }, { 0, 0 }, { 0, 1 } },            // one place twice
        { { 1, 1, 1 }, { 2, 0, 1 }, { 2, 0, 1 } },   // each place once
        { { 1, 1, 1 }, { 0, 3, 1 }, { 0, 1, 2 } },   // a place past the last
        { { 1, 3, 1 }, { 2, -1, 0 }, { 2, -1, 0 } }, // beside a MADI mixer
    };

    for (const auto& c : cases)
    {
        // Positions count from the first child, so mixers left from the previous case would shift
        // the expected numbers.
        ASSERT_EQ (root().RemoveAllChildren(), kMxSuccess);
        std::vector<TestChannel*> mixers;

        for (size_t i = 0; i < c.types.size(); ++i)
        {
            auto* mixer = new TestChannel (kMixer);
            // Type and order are written straight into the values before AddChild, so the root
            // receives each mixer with its case already in place.
            mixer->values[kPropMixerTypeId] = c.types[i];
            mixer->values[kPropMultiUnitOrder] = c.orders[i];
            ASSERT_EQ (root().AddChild (mixer), kMxSuccess);
            mixers.push_back (mixer);
        }

        root().FixMultiUnitOrder();
        std::vector<int> orders;

        for (auto* mixer : mixers)
            orders.push_back (mixer->values[kPropMultiUnitOrder]);

        EXPECT_EQ (orders, c.expected) << ::testing::PrintToString (c.orders);
    }
}

// While delay compensation is on, every input of a group takes the group's largest insert latency, so the group
// stays aligned across mixers; an input in no group, and every input while compensation is off, keeps its own.
TEST_F (CMxRootTest, LatencyGroupsAlignEveryInputOfAGroupToItsLargestInsertLatency)
{
    auto& first = addMixer (32768, 0, false);
    auto& second = addMixer (32769, 0, false);
    const struct
    {
        CMxBase& mixer;
        int group;
        std::vector<int> effectLatencies;
    } inputs[] = {
        { first, 0, { 10, 20 } }, { first, 0, { 64 } }, { first, 1, { 7 } },
        { first, -1, { 40 } },    { second, 1, {} },    { second, 0, { 5 } },
    };
    std::vector<TestChannel*> channels;

    for (const auto& input : inputs)
    {
        auto& channel = addChannel (input.mixer, kInput);
        channel.values[kPropDelayCompGroup] = input.group;
        // Starts at a latency that appears in no expected result, so a channel that
        // UpdateLatencyGroups passes over shows up as -1.
        channel.values[kPropLatency] = -1;

        for (const auto latency : input.effectLatencies)
            addChannel (channel, kEffect).values[kPropLatency] = latency;

        channels.push_back (&channel);
    }

    // Recomputes first and then reads the channels in the order of the inputs table, so results
    // line up with its rows.
    const auto latencies = [&]
    {
        root().UpdateLatencyGroups();
        std::vector<int> result;

        for (auto* channel : channels)
            result.push_back (channel->values[kPropLatency]);

        return result;
    };

    // The effects of an input add up: the rows have 30, 64, 7, 40, 0 and 5. Group 0 holds 30, 64
    // and 5, so all three take 64. Group 1 holds 7 and the empty input on the second mixer, so
    // both take 7. The input in group -1 keeps its 40.
    root().SetMaxDelayComp (1);
    EXPECT_EQ (latencies(), (std::vector<int> { 64, 64, 7, 40, 7, 64 }));
    // With compensation off, the same inputs go back to their own sums, so the earlier group
    // values must not stick.
    root().SetMaxDelayComp (0);
    EXPECT_EQ (latencies(), (std::vector<int> { 30, 64, 7, 40, 0, 5 }));
}

TEST_F (CMxRootTest, MixMergeIsComputedFromTheMixerTypes)
{
    // Equal types are needed but do not suffice: two mixers of type 0 merge and three do not,
    // while three of type 3 do.
    const std::pair<std::vector<int>, bool> cases[] = {
        { { 0 }, false },   { { 0, 0 }, true },    { { 0, 1 }, false },
        { { 1, 1 }, true }, { { 3, 3, 3 }, true }, { { 0, 0, 0 }, false },
    };

    for (const auto& [types, merged] : cases)
    {
        root().RemoveAllChildren();

        for (const auto type : types)
            addMixer (0, type, false);

        EXPECT_EQ (root().GetBoolValue (kPropMixMerge), merged) << types.size() << " mixers, first type " << types[0];
    }
}

TEST_F (CMxRootTest, StoredMixMergeGoesToSessionsOnly)
{
    addMixer (0, 0, false);
    // The set is accepted, yet reading gives false, because the answer is computed from the mixers
    // and a single one does not merge. The value set shows up only in the saved XML below.
    ASSERT_EQ (root().SetBoolValue (kPropMixMerge, true, 0), kMxSuccess);
    EXPECT_FALSE (root().GetBoolValue (kPropMixMerge));

    const auto element = root().SaveToXml();
    const auto* merge = element->getChildByAttribute ("id", "kPropMixMerge");
    ASSERT_NE (merge, nullptr);
    EXPECT_EQ (merge->getAllSubText(), "1");
    EXPECT_NE (element->getChildByAttribute ("id", "kPropTempo"), nullptr);
}

TEST_F (CMxRootTest, SessionsDoNotOverrideTheEnginesRateAndClock)
{
    auto element = root().SaveToXml();
    // These entries are added to a complete saved root, so the load sees an otherwise ordinary
    // session.
    CMxBase::AddXmlProperty (*element, kPropSampleRate, "48000");
    CMxBase::AddXmlProperty (*element, kPropClockSource, "1");
    CMxBase::AddXmlProperty (*element, kPropConverterMode, "2");
    ASSERT_EQ (SessionLoads::element (root(), *element, false), kMxSuccess);

    EXPECT_EQ (root().GetIntValue (kPropSampleRate), 44100);
    EXPECT_EQ (root().GetIntValue (kPropClockSource), 0);
    // The converter mode from the same element is taken over, which shows that the load ran and
    // that only the rate and the clock source were held back.
    EXPECT_EQ (root().GetIntValue (kPropConverterMode), 2);
}

TEST_F (CMxRootTest, SampleRateChangeReachesUnitsDriverAndListeners)
{
    addTwoUnits (true);
    auto& rates = follow (kPropSampleRate);

    // The units hear the rate twice: as a code before the driver changes, and in hertz after it.
    // Because the units come first, a unit that refuses can stop the change before the driver is
    // touched.
    ASSERT_EQ (root().SetIntValue (kPropSampleRate, 48000, 0), kMxSuccess);

    EXPECT_EQ (takeCalls(),
               juce::StringArray ({ "SetDeviceSampleRate(32768, 2147483650)", "SetDeviceSampleRate(32769, 2147483650)",
                                    "SetSampleRate(48000, 256)", "SetDeviceSampleRate(32768, 48000)",
                                    "SetDeviceSampleRate(32769, 48000)" }));
    // Both mixers are suspended before either gets the new rate; then each takes the rate and
    // resumes before the next one does.
    EXPECT_EQ (journal, (std::vector<juce::String> { "wait 80", "suspend 0", "suspend 1", "rate 0 48000", "resume 0",
                                                     "rate 1 48000", "resume 1" }));
    // One set announces the rate twice, with the same value.
    EXPECT_EQ (rates.values, (std::vector<juce::String> { "48000", "48000" }));
    EXPECT_EQ (GlobalSettings::getInstance()->GetSampleRate(), 48000);

    // A unit coming back gets the code form again, but the rate is already applied.
    journal.clear();
    // Applies the root's settings to one unit only, as opposed to a set of the property, which
    // goes to both units and the driver.
    root().ApplySettingsToMixer (32769);
    const auto calls = takeCalls();
    EXPECT_TRUE (calls.contains ("SetDeviceSampleRate(32769, 2147483650)"));
    EXPECT_FALSE (calls.contains ("SetSampleRate(48000, 256)"));
    EXPECT_EQ (rates.values.size(), 2u) << "nothing announced again";
}

// The high rates have no code: they reach the units in hertz, and then the driver. What no unit can be told (a rate
// the engine does not support, a clock source without a row) and what a unit refuses is answered -3 and leaves the
// value as it was: in the root, its preference and what its listeners hear, and no unit or driver is told it.
TEST_F (CMxRootTest, RatesAndClockSourcesReachTheUnitsOrAreRefused)
{
    addTwoUnits (true);
    // The rates above 96000 used below depend on this preference, so the test stops here if it is
    // off.
    ASSERT_TRUE (GlobalSettings::getInstance()->GetAllowHighSampleRates());
    auto& rates = follow (kPropSampleRate);

    // Same sequence as for 48000, but the first pass to the units also carries hertz, since this
    // rate has no code.
    ASSERT_EQ (root().SetIntValue (kPropSampleRate, 192000, 0), kMxSuccess);
    EXPECT_EQ (takeCalls(),
               juce::StringArray ({ "SetDeviceSampleRate(32768, 192000)", "SetDeviceSampleRate(32769, 192000)",
                                    "SetSampleRate(192000, 256)", "SetDeviceSampleRate(32768, 192000)",
                                    "SetDeviceSampleRate(32769, 192000)" }));
    EXPECT_EQ (rates.values, (std::vector<juce::String> { "192000", "192000" }));
    EXPECT_EQ (GlobalSettings::getInstance()->GetSampleRate(), 192000);

    const struct
    {
        const char* what;
        int propertyId;
        int32_t value;
        // True where the simulated units are made to fail the call; false where the root has to
        // refuse the value by itself.
        bool unitRefuses;
    } cases[] = {
        { "an unsupported rate", kPropSampleRate, 50000, false },
        { "a rate the units refuse", kPropSampleRate, 176400, true },
        { "a rate the units refuse by its code", kPropSampleRate, 48000, true },
        { "a clock source without a row", kPropClockSource, 77, false },
        { "a clock source the units refuse", kPropClockSource, 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Read anew for each case. After the set above the rate to hold on to is 192000, and a
        // refused case must not change it for the next one.
        const auto held = root().GetIntValue (c.propertyId);
        auto& heard = follow (c.propertyId);
        // follow returns the same record for every rate case, so what earlier cases left in it has
        // to go first.
        heard.values.clear();
        takeCalls();

        // One simulated failure serves both properties, because the clock source is also sent
        // through SetDeviceSampleRate. The root does not pass the unit's -5 on; it answers its own
        // kMxErrValueRejected.
        if (c.unitRefuses)
            Vexa2Simulation::setResult (Vexa2Simulation::Call::setDeviceSampleRate, -5);

        EXPECT_EQ (root().SetIntValue (c.propertyId, c.value, 0), kMxErrValueRejected);
        // Cleared at once, so the failure cannot reach the next case, where the root alone has to
        // refuse.
        Vexa2Simulation::TestAccess::clearResult (Vexa2Simulation::Call::setDeviceSampleRate);

        EXPECT_EQ (root().GetIntValue (c.propertyId), held);
        EXPECT_EQ (c.propertyId == kPropSampleRate ? GlobalSettings::getInstance()->GetSampleRate()
                                                   : GlobalSettings::getInstance()->GetClockSource(),
                   held);

        // The held value may be announced again, so the number of announcements is left open and
        // only their content is checked.
        for (const auto& value : heard.values)
            EXPECT_EQ (value, juce::String (held)) << "a listener heard another value";

        for (const auto& call : takeCalls())
        {
            EXPECT_FALSE (call.startsWith ("SetSampleRate")) << call;

            // A unit can refuse only a rate it was told, so a call naming the value is expected
            // there. Only the unsupported rate must appear in no call at all.
            if (c.propertyId == kPropSampleRate && ! c.unitRefuses)
            {
                EXPECT_FALSE (call.contains (juce::String (c.value))) << call;
            }
        }
    }
}

TEST_F (CMxRootTest, ClockSourceGoesToEveryOnlineUnit)
{
    addTwoUnits();

    // An outside clock gives both units the same code; the internal clock below gives the first
    // unit a different code from the second.
    ASSERT_EQ (root().SetIntValue (kPropClockSource, 1, 0), kMxSuccess);
    EXPECT_EQ (takeCalls(), juce::StringArray ({ "SetDeviceSampleRate(32768, 1073741831)",
                                                 "SetDeviceSampleRate(32769, 1073741831)" }));

    // On the internal clock the second unit follows the first.
    ASSERT_EQ (root().SetIntValue (kPropClockSource, 0, 0), kMxSuccess);
    const auto calls = takeCalls();
    EXPECT_TRUE (calls.contains ("SetDeviceSampleRate(32768, 1073741836)"));
    EXPECT_TRUE (calls.contains ("SetDeviceSampleRate(32769, 1073741830)"));
    EXPECT_EQ (GlobalSettings::getInstance()->GetClockSource(), 0);

    // Neither 9 nor 3 is among the clock sources the root lists. Applying such a source is
    // refused, while the plain conversion to a hardware code answers 0.
    EXPECT_EQ (root().ApplyClockSource (9), kMxErrValueRejected);
    EXPECT_EQ (CMxRoot::ClockSourceToHwCode (3), 0);
}

TEST_F (CMxRootTest, DelayCompensationSuspendsPluginsAroundTheDriverCall)
{
    addTwoUnits (true);
    // The driver gets 1000 for the setting 3, so the setting is converted on its way, while the
    // global settings keep the 3.
    ASSERT_EQ (root().SetIntValue (kPropMaxDelayComp, 3, 0), kMxSuccess);
    EXPECT_EQ (takeCalls(), juce::StringArray ("SetDelayCompensation(1000)"));
    EXPECT_EQ (journal, (std::vector<juce::String> { "suspend 0", "suspend 1", "resume 0", "resume 1" }));
    EXPECT_EQ (GlobalSettings::getInstance()->GetMaxDelayComp(), 3);

    // With the driver closed the setting is still accepted, but nothing is sent and so the plugins
    // are not interrupted either.
    proxy->GetDriver()->Close();
    journal.clear();
    ASSERT_EQ (root().SetIntValue (kPropMaxDelayComp, 1, 0), kMxSuccess);
    EXPECT_TRUE (takeCalls().isEmpty());
    EXPECT_TRUE (journal.empty());
}

TEST_F (CMxRootTest, UnitParametersGoOnlyToTheirMixers)
{
    addTwoUnits();
    // A mixer with no unit behind it: it has the type that takes kPropMADI56, but must receive
    // nothing because it is offline.
    auto& t16 = addMixer (0, 1, false);
    ASSERT_TRUE (Vexa2Simulation::TestAccess::plugUnit (
                     []
                     {
                         SimulationScenario::Unit unit;
                         unit.hardwareId = 33000;
                         // The device kind has to fit the mixer type: kind 6 goes with type 1, as
                         // kind 3 goes with type 0 in addTwoUnits.
                         unit.deviceKind = 6;
                         return unit;
                     }())
                     .wasOk());
    auto& onlineT16 = addMixer (33000, 1);
    takeCalls();
    ASSERT_FALSE (t16.GetBoolValue (kPropDeviceOnline));
    ASSERT_TRUE (onlineT16.GetBoolValue (kPropDeviceOnline));

    // Of the four mixers only the online one of type 1 is told.
    ASSERT_EQ (root().SetBoolValue (kPropMADI56, true, 0), kMxSuccess);
    EXPECT_EQ (takeCalls(), juce::StringArray ("SetDeviceParam(33000, 53, 1)"));

    ASSERT_EQ (root().SetIntValue (kPropClipHold, 4, 0), kMxSuccess);
    const auto calls = takeCalls();
    // Clip hold goes to both types, so the two units of type 0 and the online one of type 1 make
    // three calls; the fourth mixer is offline.
    EXPECT_EQ (calls.size(), 3);
    EXPECT_TRUE (calls.contains ("SetDeviceParam(32768, 19, 4)"));
    EXPECT_TRUE (calls.contains ("SetDeviceParam(33000, 19, 4)"));
    EXPECT_EQ (root().GetIntValue (kPropClipHold), 4);
}

TEST_F (CMxRootTest, ClockMasterMustBeARealUnit)
{
    // An unknown id is answered as not found, unlike an unsupported rate, which is answered as a
    // rejected value.
    EXPECT_EQ (root().SetInt64Value (kPropClockMasterHwId, 100, 0), kMxErrNotFound);
    EXPECT_EQ (root().SetInt64Value (kPropClockMasterHwId, 32768, 0), kMxSuccess);
    EXPECT_EQ (testAccess (root()).GetClockMasterHwID(), 32768u);
}

TEST_F (CMxRootTest, ControlsModeKeepsTheEditModeFlags)
{
    const char* key = "Software\\Brenmoor\\Fluxon\\Vexa Quenlix";
    // Starts at -1, which is none of the modes set here, so the last check proves that the handler
    // was called.
    int editKnobMode = -1;
    ScopedEngineServices::change ([&] (EngineServices& services)
                                  { services.editKnobModeHandler = [&] (int mode) { editKnobMode = mode; }; });

    ASSERT_EQ (root().SetIntValue (kPropControlsMode, 1, 0), kMxSuccess);
    uint32_t stored = 0;
    ASSERT_EQ (QX::OsDataGetVal (key, "EditMode", &stored, 0), QX::osDataNoError);
    EXPECT_EQ (stored, 1u) << "without a stored value only the mode";

    // 0x2002 is a flag 0x2000 beside the mode 2. Setting mode 2 and then mode 1 must replace only
    // the mode and end at 0x2001; writing the bare mode would lose the flag.
    ASSERT_EQ (QX::OsDataSetVal (key, "EditMode", 0x2002, 0), QX::osDataNoError);
    ASSERT_EQ (root().SetIntValue (kPropControlsMode, 2, 0), kMxSuccess);
    ASSERT_EQ (root().SetIntValue (kPropControlsMode, 1, 0), kMxSuccess);
    ASSERT_EQ (QX::OsDataGetVal (key, "EditMode", &stored, 0), QX::osDataNoError);
    EXPECT_EQ (stored, 0x2001u);
    EXPECT_EQ (MixerKnobMode::GetDefaultKnobMode(), MixerKnobMode::kRelativeCircular);
    EXPECT_EQ (editKnobMode, 1);
}

TEST_F (CMxRootTest, AppCommandSetsTheFirstUnitsLedsAndReachesListeners)
{
    addTwoUnits();
    auto& commands = follow (kPropAppCommand);
    // The lowest byte, 3, is the value that arrives at the unit in the calls below.
    const int64_t ledCommand = (6 << 16) | (1 << 8) | 3;

    ASSERT_EQ (root().SetInt64Value (kPropAppCommand, ledCommand, 0), kMxSuccess);
    // The same command again must be carried out again. It is an event and not a state, so it is
    // not skipped as unchanged, and the property reads 0 afterwards.
    ASSERT_EQ (root().SetInt64Value (kPropAppCommand, ledCommand, 0), kMxSuccess);
    ASSERT_EQ (root().SetInt64Value (kPropAppCommand, (int64_t) 0x0002000000005000, 0), kMxSuccess);

    // Only the first of the two units is addressed, and the third command makes no device call,
    // though listeners hear all three.
    EXPECT_EQ (takeCalls(), juce::StringArray ({ "SetDeviceParam(32768, 29, 3)", "SetDeviceParam(32768, 29, 3)" }));
    EXPECT_EQ (commands.values.size(), 3u);
    EXPECT_EQ (root().GetInt64Value (kPropAppCommand), 0);
}

TEST_F (CMxRootTest, SessionNameReachesSessionFileListenersWithoutOpeningIt)
{
    int loads = 0;
    bool askedToSave = false;
    auto& files = follow (kPropSessionFile);

    // Setting the name stores and announces it under kPropSessionFile, a different property from
    // the one being set.
    ASSERT_EQ (setString (kPropSessionGetName, "/tmp/a.vexamix"), kMxSuccess);
    EXPECT_EQ (files.values, (std::vector<juce::String> { "/tmp/a.vexamix" }));
    EXPECT_EQ (root().GetStringValue (kPropSessionFile), "/tmp/a.vexamix");

    // Without a session file manager a set of the file loads nothing, and says so.
    EXPECT_EQ (setString (kPropSessionFile, "/tmp/b.vexamix"), kMxErrSession);

    // The set answers the load's result when it ran at once; a load that waits is answered as taken.
    std::optional<int> answer;
    // Holds the completion function of a load that has not finished. While answer is empty, the
    // loader below puts it here and does not call it.
    std::function<void (int)> waiting;
    ScopedEngineServices::change (
        [&] (EngineServices& services)
        {
            services.sessionFileLoader = [&] (const juce::File& file, bool ask, std::function<void (int)> done)
            {
                ++loads;
                askedToSave = ask;
                EXPECT_EQ (file.getFullPathName(), "/tmp/b.vexamix");

                if (answer)
                    done (*answer);
                else
                    waiting = std::move (done);
            };
        });

    for (const auto result : { (int) kMxSuccess, (int) kMxErrSession })
    {
        // The loader reads answer by reference, so each round changes what it reports without
        // installing it again.
        answer = result;
        EXPECT_EQ (setString (kPropSessionFile, "/tmp/b.vexamix"), result);
    }

    answer.reset();
    EXPECT_EQ (setString (kPropSessionFile, "/tmp/b.vexamix"), kMxSuccess);
    ASSERT_NE (waiting, nullptr);
    // This failure comes after the set has already returned success, so the setter's caller does
    // not learn of it from the result.
    waiting (kMxErrSession);
    // Two loads that answered at once and one that waited; the set made before the loader was
    // installed is not among them.
    EXPECT_EQ (loads, 3);
    EXPECT_TRUE (askedToSave);
}

// A session file is a full path or a name in the sessions folder, never a file of the working folder; a name that
// would leave the folder opens nothing and says why, and a load that fails at once answers its failure.
TEST_F (CMxRootTest, SessionFileIsAFullPathOrANameInTheSessionsFolder)
{
    std::vector<juce::File> loaded;
    int answer = kMxSuccess;
    ScopedEngineServices::change (
        [&] (EngineServices& services)
        {
            services.sessionFileLoader = [&] (const juce::File& file, bool, std::function<void (int)> done)
            {
                loaded.push_back (file);

                // The result that counts is the one passed to done: loaders in the other tests
                // return nothing at all.
                if (done)
                    done (answer);

                return answer;
            };
        });

    const auto sessions = Paths::getDefaultSessionsFolder();
    // The extension is added only when it is absent, a subfolder of the sessions folder is
    // allowed, and a full path is used as it stands.
    const std::pair<const char*, juce::File> opened[] = {
        { "Show", sessions.getChildFile ("Show.vexamix") },
        { "Show.vexamix", sessions.getChildFile ("Show.vexamix") },
        { "Tour/Night 1", sessions.getChildFile ("Tour/Night 1.vexamix") },
        { "/tmp/a.vexamix", juce::File ("/tmp/a.vexamix") },
    };

    for (const auto& [name, file] : opened)
    {
        EXPECT_EQ (setString (kPropSessionFile, name), kMxSuccess) << name;
        // Guards the call to back() below, which is undefined on an empty vector.
        ASSERT_FALSE (loaded.empty()) << name;
        EXPECT_EQ (loaded.back(), file) << name;
    }

    loaded.clear();
    // Empties the log, so that the loop finds exactly one reason for each name and none from
    // earlier steps.
    CMxFailureLog::Take();

    // Besides names that climb out of the folder, these include a hidden name, an empty part
    // between slashes, a trailing slash and a leading tilde, which is not expanded to the home
    // folder.
    for (const auto* name : { "", "../Show", "Tour/../../Show", ".hidden", "Tour//Show", "Show/", "~/Show" })
    {
        EXPECT_EQ (setString (kPropSessionFile, name), kMxErrNotFound) << name;
        const auto reasons = CMxFailureLog::Take();
        ASSERT_EQ (reasons.size(), 1) << name;
        EXPECT_TRUE (reasons[0].startsWith ("SessionFile: ")) << reasons[0];
    }

    EXPECT_TRUE (loaded.empty());

    // The loader installed above reads this by reference and fails from here on.
    answer = kMxErrSession;
    EXPECT_EQ (setString (kPropSessionFile, "Show"), kMxErrSession);
}

TEST_F (CMxRootTest, SnapshotsLoadOnlyFromInsideTheSnapshotsFolder)
{
    const auto folder = Paths::getSnapshotsFolder();
    ASSERT_TRUE (folder.getChildFile ("001 - Set/002 - Verse.vexamix").create().wasOk());
    ASSERT_TRUE (folder.getChildFile ("loose.vexamix").create().wasOk());
    // The outside file really exists, so refusing "../outside" cannot be put down to a missing
    // file.
    ASSERT_TRUE (folder.getParentDirectory().getChildFile ("outside.vexamix").create().wasOk());

    std::vector<juce::File> loaded;
    ScopedEngineServices::change (
        [&] (EngineServices& services)
        {
            services.sessionFileLoader = [&] (const juce::File& file, bool ask, std::function<void (int)> done)
            {
                // A recall does not offer to save, even though the session is dirty here.
                EXPECT_FALSE (ask);
                loaded.push_back (file);
                done (kMxSuccess);
            };
        });

    // The dirty flag can be set only while the mixer runs, so the state has to come before
    // SetDirty.
    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    root().SetDirty (true);
    auto& names = follow (kPropSnapshot);

    // A recall that loads nothing answers why not, and neither stores nor announces the name asked for.
    for (const auto* name : { "../outside", "/001 - Set/002 - Verse", "001 - Set/missing", "001 - Set/.hidden",
                              "~/Documents/Brenmoor/outside" })
        EXPECT_EQ (setString (kPropSnapshot, name), kMxErrNotFound) << name;

    EXPECT_TRUE (loaded.empty());
    EXPECT_TRUE (root().GetDirty());
    // A successful recall has three effects, checked below: the name is stored, it is announced
    // once, and the session is no longer dirty.
    EXPECT_EQ (setString (kPropSnapshot, "001 - Set/002 - Verse"), kMxSuccess);

    ASSERT_EQ (loaded.size(), 1u);
    EXPECT_EQ (loaded[0], folder.getChildFile ("001 - Set/002 - Verse.vexamix"));
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "001 - Set/002 - Verse");
    EXPECT_FALSE (root().GetDirty());
    EXPECT_EQ (names.values, (std::vector<juce::String> { "001 - Set/002 - Verse" }));

    // Nor does a recall whose load fails.
    ScopedEngineServices::change (
        [] (EngineServices& services)
        {
            services.sessionFileLoader = [] (const juce::File&, bool, std::function<void (int)> done)
            { done (kMxErrSession); };
        });
    // The successful recall cleared the flag, so it is set again to show that a failed one leaves
    // it alone.
    root().SetDirty (true);
    EXPECT_EQ (setString (kPropSnapshot, "loose"), kMxErrSession);
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "001 - Set/002 - Verse");
    EXPECT_TRUE (root().GetDirty());
    EXPECT_EQ (names.values.size(), 1u);

    // A load that waits for the user's answer names the snapshot only once it has loaded, and not when declined.
    std::function<void (int)> waiting;
    ScopedEngineServices::change (
        [&] (EngineServices& services)
        {
            services.sessionFileLoader = [&] (const juce::File&, bool, std::function<void (int)> done)
            { waiting = std::move (done); };
        });

    // The failure has to come first. Once the success has stored "loose", the check for the old
    // name before the answer would no longer hold.
    for (const auto result : { (int) kMxErrSession, (int) kMxSuccess })
    {
        // Success here means only that the recall was taken; the name, the flag and the listeners
        // stay as they were until the answer.
        EXPECT_EQ (setString (kPropSnapshot, "loose"), kMxSuccess);
        ASSERT_NE (waiting, nullptr);
        EXPECT_EQ (root().GetStringValue (kPropSnapshot), "001 - Set/002 - Verse") << "not before the answer";
        EXPECT_TRUE (root().GetDirty());
        EXPECT_EQ (names.values.size(), 1u);

        // Empties waiting before calling it, so the null check of the next round proves that a new
        // load was started.
        std::exchange (waiting, nullptr) (result);
        EXPECT_EQ (root().GetStringValue (kPropSnapshot), result == kMxSuccess ? "loose" : "001 - Set/002 - Verse");
        EXPECT_EQ (root().GetDirty(), result != kMxSuccess);
        EXPECT_EQ (names.values.size(), result == kMxSuccess ? 2u : 1u);
    }

    // The snapshot property still says "loose" from the last round, so its file is now missing.
    // ClearSnapshotIfMissing relies on that at the end of the test.
    ASSERT_TRUE (folder.getChildFile ("loose.vexamix").deleteFile());

    // The description lists snapshots in set folders only.
    char* text = nullptr;
    ASSERT_EQ (root().GetPropertyDescription (kPropSnapshot, &text), kMxSuccess);
    const auto description = juce::JSON::parse (juce::String::fromUTF8 (text));
    // The caller owns the text and releases it with std::free; the parsed description no longer
    // needs it.
    std::free (text);
    const auto* values = description["values"].getArray();
    ASSERT_NE (values, nullptr);
    ASSERT_EQ (values->size(), 1);
    EXPECT_EQ ((*values)[0]["value"].toString(), "001 - Set/002 - Verse");

    // A deleted snapshot's name is cleared; a primed one whose file exists stays.
    ASSERT_EQ (setString (kPropPrimedSnapshot, "001 - Set/002 - Verse"), kMxSuccess);
    ASSERT_TRUE (folder.getChildFile ("001 - Set/002 - Verse.vexamix").deleteFile());
    ASSERT_TRUE (folder.getChildFile ("001 - Set/003 - Bridge.vexamix").create().wasOk());
    // The primed name moves to a file that exists, so the two calls below cover both outcomes: one
    // name is cleared and one is kept.
    root().SetPrimedSnapshot ("001 - Set/003 - Bridge", false);
    root().ClearSnapshotIfMissing (kPropSnapshot);
    root().ClearSnapshotIfMissing (kPropPrimedSnapshot);
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "");
    EXPECT_EQ (root().GetStringValue (kPropPrimedSnapshot), "001 - Set/003 - Bridge");
}

TEST_F (CMxRootTest, DirtyFlagChangesOnlyWhileRunning)
{
    // Ignored without an error, because the mixer is not running yet.
    MixerServer::SetSessionDirty (true);
    EXPECT_FALSE (MixerServer::IsSessionDirty());

    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    MixerServer::SetSessionDirty (true);
    EXPECT_TRUE (MixerServer::IsSessionDirty());
    EXPECT_TRUE (root().GetBoolValue (kPropDirty));
}

TEST_F (CMxRootTest, HardwareIdsAndMixerLookups)
{
    // The search gives the lowest free id from 1 up. A mixer added without a unit takes it, so the
    // next answer is 2, and the units' ids from 32768 do not push it higher.
    EXPECT_EQ (root().FindUnusedHwID(), 1u);
    addTwoUnits();
    auto& sessionOnly = addMixer (0, 1, false);
    EXPECT_EQ (sessionOnly.GetInt64Value (kPropDeviceHwID), 1);
    EXPECT_EQ (root().FindUnusedHwID(), 2u);

    // The root's lookup goes by unit order and not by child position. The session-only mixer was
    // added last, but its id 1 is the lowest and puts it first, so 32769 is at index 2.
    EXPECT_EQ (root().FindMixerByHwID (32769), root().FindChild (kMixer, 2));
    EXPECT_EQ (root().FindMixerByHwID (5), nullptr);
    // Both fail because of the session-only mixer: it has another type than the two units and no
    // hardware behind it.
    EXPECT_FALSE (root().AllMixersSameType());
    EXPECT_FALSE (root().AllMixersOnline());
}

TEST_F (CMxRootTest, ListsOfRatesAndClockSources)
{
    // Taking the list moves it out of the value buffer, so whoever takes it owns it and a second
    // take finds nothing.
    auto read = [this] (int propertyId)
    {
        CMxValueBuffer value;
        EXPECT_EQ (root().GetPropertyValue (propertyId, value.data()), kMxSuccess);
        const auto list = CMxValueBuffer::TakeNameList (value.data());
        EXPECT_EQ (CMxValueBuffer::TakeNameList (value.data()), nullptr) << "the list has one owner";
        return list != nullptr ? list->getDescription() : juce::String ("(none)");
    };

    EXPECT_EQ (read (kPropSampleRateListGetNames), "44.1kHz = 1, 48kHz = 2, 88.2kHz = 3, 96kHz = 4, ");
    EXPECT_EQ (read (kPropClockSourceListGetNames), "Internal = 0, Word Clock = 1, MADI = 4, ");

    char* text = nullptr;
    ASSERT_EQ (root().GetPropertyDescription (kPropSampleRate, &text), kMxSuccess);
    const auto rates = juce::JSON::parse (juce::String::fromUTF8 (text));
    std::free (text);
    ASSERT_EQ (rates["values"].size(), 4);
    // The description gives rates in hertz, while the name list above numbers the same four from
    // 1: 48kHz is 2 there and 48000 here.
    EXPECT_EQ ((int) rates["values"][1]["value"], 48000);
    EXPECT_EQ (rates["values"][2]["string"].toString(), "88.2kHz");
}
