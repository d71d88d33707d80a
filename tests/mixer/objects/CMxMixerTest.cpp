/*
 * Checks a mixer's own duties within the root: its identity, what a unit is sent when it comes
 * online, the order and configuration of merged units, output destinations, solo handling and the
 * upgrade of older sessions. Most tests build mixers through the fixture with simple channel
 * objects whose values can be written directly, change one property, and then look at the recorded
 * driver calls or at properties of the other mixers. Calls made during setup have to be drained
 * with takeCalls() first, or they would count towards the step under test.
 */
#include "tests/mixer/MixerTestAccess.h"
#include "tests/mixer/MixerTestFixture.h"

#include "model/EditModeFlags.h"

namespace
{
class CMxMixerTest : public MixerTest
{
protected:
    // Two merged online Talvern units in the unit order 32768, 32769.
    std::pair<CMxMixer*, CMxMixer*> addMergedUnits()
    {
        // The units must be present before the mixers are added for them. Draining the calls at
        // the end lets each test see only what it causes itself.
        setUnits ({ { 32768, 3, 2 }, { 32769, 3, 2 } });
        auto* first = &addMixer (32768, 0);
        auto* second = &addMixer (32769, 0);
        takeCalls();
        return { first, second };
    }

    static juce::Array<int> destinations (CMxMixer& mixer, int current, bool stereo, bool enabledOnly)
    {
        char* text = nullptr;
        // The function returns a value, so the fatal ASSERT macros cannot be used in it.
        EXPECT_EQ (mixer.DescribeOutputDestinations (&text, current, stereo, true), kMxSuccess);
        const auto description = juce::JSON::parse (juce::String::fromUTF8 (text));
        // The description arrives in a buffer that the caller has to release with free(). Parsing
        // has already made its own copy by then.
        std::free (text);
        juce::Array<int> codes;

        // An entry can be listed and still be disabled. enabledOnly separates the two: without it
        // the result is everything on offer, with it only what may be chosen now.
        for (const auto& entry : *description["values"].getArray())
            if (! enabledOnly || (bool) entry["Enabled"])
                codes.add ((int) entry["Value"]);

        return codes;
    }
};
} // namespace

TEST_F (CMxMixerTest, SessionOnlyMixersGetAFreeIdAndSessionsRecordZero)
{
    // Hardware id 0 stands for a mixer without a unit. It is replaced by the lowest id not in use,
    // here 1 and then 2.
    auto& mixer = addMixer (0, 1, false);
    EXPECT_EQ (mixer.GetInt64Value (kPropDeviceHwID), 1);
    auto& next = addMixer (0, 1, false);
    EXPECT_EQ (next.GetInt64Value (kPropDeviceHwID), 2);

    const auto element = mixer.SaveToXml();
    const auto* id = element->getChildByAttribute ("id", "kPropDeviceHwID");
    ASSERT_NE (id, nullptr);
    // The assigned id is valid only while the session is open, so 0 is written and a fresh id can
    // be picked on the next load.
    EXPECT_EQ (id->getAllSubText(), "0");

    CMxValueBuffer name;
    CMxValueBuffer::PutString (name.data(), "Scratch");
    EXPECT_EQ (mixer.SetPropertyValue (kPropDeviceName, name.data(), 0), kMxErrValueRejected);
    EXPECT_EQ (mixer.SetIntValue (kPropMixerTypeId, 2, 0), kMxAbortLoad) << "an unregistered mixer type";
    EXPECT_EQ (mixer.SetIntValue (kPropDeviceIndex, 5, 0), kMxErrValueRejected) << "no such unit";
}

TEST_F (CMxMixerTest, ComingOnlineSendsTheUnitItsSettings)
{
    setUnits ({ { 32768, 3, 2 } });
    // The mixer starts offline so that its channels can be added without any traffic; going online
    // must then deliver everything at once.
    auto& mixer = addMixer (32768, 0, false);
    auto& input = addChannel (mixer, kInput);
    auto& output = addChannel (mixer, kOutput);
    ASSERT_TRUE (takeCalls().isEmpty()) << "an offline unit gets nothing";

    ASSERT_EQ (mixer.SetBoolValue (kPropDeviceOnline, true, 0), kMxSuccess);
    const auto calls = takeCalls();
    EXPECT_TRUE (calls.contains ("SetDelayCompensation(0)"));
    EXPECT_TRUE (calls.contains ("SetDeviceSampleRate(32768, 2147483649)")) << "the rate code";
    // The rate and the clock source go through the same call, so only the value tells them apart.
    EXPECT_TRUE (calls.contains ("SetDeviceSampleRate(32768, 1073741836)")) << "the internal clock";
    EXPECT_TRUE (calls.contains ("SetDeviceParam(32768, 21, 0)")) << "post-fader metering";
    EXPECT_TRUE (calls.contains ("SetDeviceParam(32768, 32, 0)")) << "outputs attenuate";
    EXPECT_TRUE (calls.contains ("SetDeviceParam(32768, 33, 0)")) << "the unit configuration word";
    // Each channel is asked to send its settings exactly once, so nothing reaches the unit twice.
    EXPECT_EQ (input.applyAllCount, 1);
    EXPECT_EQ (output.applyAllCount, 1);

    // Unplugging the first unit clears the root's clock lock.
    EXPECT_EQ (root().SetBoolValue (kPropClockLocked, true, 0), kMxSuccess);
    ASSERT_EQ (mixer.SetBoolValue (kPropDeviceOnline, false, 0), kMxSuccess);
    EXPECT_FALSE (root().GetBoolValue (kPropClockLocked));
    // The change is still accepted offline and kept by the mixer; only the sending is left out.
    ASSERT_EQ (mixer.SetBoolValue (kPropPostFaderMetering, true, 0), kMxSuccess);
    EXPECT_TRUE (takeCalls().isEmpty()) << "offline again";
}

TEST_F (CMxMixerTest, UnitConfigurationWords)
{
    auto [first, second] = addMergedUnits();
    ASSERT_TRUE (root().GetBoolValue (kPropMixMerge));

    struct Case
    {
        int converter;
        bool ptMode;
        uint32_t firstWord, secondWord;
    };

    // The first unit's word starts from 4, the second's from 65. Converter 1 adds 0x20 and
    // converter 3 adds 0x30 to both, while PT mode adds 8 to the first unit alone, and in these
    // cases only with converter 0. The third row thus gives 36 and 97.
    const Case cases[] = {
        { 0, true, 4 | 8, 1 | (1 << 6) },
        { 0, false, 4, 1 | (1 << 6) },
        { 1, true, 4 | 0x20, 1 | (1 << 6) | 0x20 },
        { 3, false, 4 | 0x30, 1 | (1 << 6) | 0x30 },
    };

    for (const auto& c : cases)
    {
        root().SetPTMode (c.ptMode);
        // The second case sets converter 0 again, so the force flag is needed to have the value
        // applied although it does not change.
        EXPECT_EQ (root().SetIntValue (kPropConverterMode, c.converter, EditModeFlags::kForce), kMxSuccess);
        const auto calls = takeCalls();
        EXPECT_TRUE (calls.contains ("SetDeviceParam(32768, 33, " + juce::String (c.firstWord) + ")"))
            << c.converter << " " << c.ptMode;
        EXPECT_TRUE (calls.contains ("SetDeviceParam(32769, 33, " + juce::String (c.secondWord) + ")"))
            << c.converter << " " << c.ptMode;
    }

    EXPECT_EQ (first->GetCascadeCode (4, 0), 6);
    EXPECT_EQ (first->GetCascadeCode (3, 2), 1);
    EXPECT_EQ (first->GetCascadeCode (5, 0), 0);
    EXPECT_EQ (first->GetCascadeCode (1, 0), 0);
    EXPECT_NE (second, nullptr);
}

TEST_F (CMxMixerTest, UnitOrderMovesAndTheFirstUnitBecomesClockMaster)
{
    auto [first, second] = addMergedUnits();
    ASSERT_EQ (first->GetIntValue (kPropMultiUnitOrder), 0);

    ASSERT_EQ (first->SetIntValue (kPropMultiUnitOrder, -1, 0), kMxSuccess);
    EXPECT_EQ (first->GetIntValue (kPropMultiUnitOrder), 1) << "-1 means the last place";
    EXPECT_EQ (second->GetIntValue (kPropMultiUnitOrder), 0);
    // Clock master is whichever unit comes first, so the reorder has to move that role from 32768
    // to 32769 too.
    EXPECT_EQ (testAccess (root()).GetClockMasterHwID(), 32769u);
    EXPECT_EQ (root().GetIntValue (kPropMixerState), kMixerStateRunning);

    const auto calls = takeCalls();
    EXPECT_TRUE (calls.contains ("SetDeviceParam(32769, 33, 4)")) << "the new first unit";
    EXPECT_TRUE (calls.contains ("SetDeviceParam(32768, 33, 65)")) << "the new second unit";

    // An update pass keeps the orders it began with.
    {
        // The scope matters. While the object lives, the move made in the preferences stays hidden
        // and the mixer still answers 1; the read after the closing brace sees the new order.
        StMultiUnitOrder pass;
        GlobalSettings::getInstance()->MoveUnitToPosition ({ 32768, 32769 }, 32768, 0);
        EXPECT_EQ (first->GetIntValue (kPropMultiUnitOrder), 1);
    }

    EXPECT_EQ (first->GetIntValue (kPropMultiUnitOrder), 0);
}

// Unit orders are kept between reads: each of these changes must show in the next read all the same.
TEST_F (CMxMixerTest, UnitOrdersFollowEveryChangeTheyDependOn)
{
    auto [first, second] = addMergedUnits();
    const auto order = [] (CMxMixer* mixer) { return mixer->GetIntValue (kPropMultiUnitOrder); };
    // These reads come first on purpose: they fill the kept orders, so a change below that failed
    // to discard them would answer with the old numbers.
    ASSERT_EQ (order (first), 0);
    ASSERT_EQ (order (second), 1);

    // The user's order, changed in the preferences directly.
    GlobalSettings::getInstance()->MoveUnitToPosition ({ 32768, 32769 }, 32769, 0);
    EXPECT_EQ (order (first), 1);
    EXPECT_EQ (order (second), 0);

    // Another hardware id makes another set, in ascending order.
    ASSERT_EQ (second->SetInt64Value (kPropDeviceHwID, 32770, 0), kMxSuccess);
    // The order stored for 32768 and 32769 says nothing about 32768 and 32770, so the second mixer
    // falls back from place 0 to place 1.
    EXPECT_EQ (order (first), 0);
    EXPECT_EQ (order (second), 1);

    // A mixer added beside them counts from the moment it is there (its hardware id 0 first), and one taken to
    // another type no longer.
    auto* third = new CMxMixer();
    ASSERT_EQ (root().AddChild (third), kMxSuccess);
    // With ids 0, 32768 and 32770 in ascending order the new mixer takes place 0 and pushes the
    // first one to 1. Once its type is changed it leaves the group and the first returns to 0.
    EXPECT_EQ (order (first), 1);
    ASSERT_EQ (third->SetIntValue (kPropMixerTypeId, kMixerTypeM64, 0), kMxSuccess);
    EXPECT_EQ (order (first), 0);

    // Without preferences the place among the mixers counts; new preferences start in ascending order again.
    GlobalSettings::deleteInstance();
    EXPECT_EQ (order (second), 1);
    // getInstance() creates the preferences anew after the deletion, and the move then applies to
    // an empty set of stored orders.
    GlobalSettings::getInstance()->MoveUnitToPosition ({ 32768, 32770 }, 32770, 0);
    EXPECT_EQ (order (second), 0);
}

TEST_F (CMxMixerTest, AuxSendPointsChangeTogetherWithTheApplyToAllFlag)
{
    auto& mixer = addMixer (0, 0, false);
    ASSERT_EQ (mixer.SetBoolValue (kPropAux1SendPostFader, false, EditModeFlags::kApplyToAll), kMxSuccess);
    EXPECT_FALSE (mixer.GetBoolValue (kPropAux2SendPostFader));
    ASSERT_EQ (mixer.SetBoolValue (kPropAux2SendPostFader, true, EditModeFlags::kApplyToAll), kMxSuccess);
    EXPECT_TRUE (mixer.GetBoolValue (kPropAux1SendPostFader));
    // Without the flag only the named send point changes, so the second one keeps the true it got
    // from the step before.
    ASSERT_EQ (mixer.SetBoolValue (kPropAux1SendPostFader, false, 0), kMxSuccess);
    EXPECT_TRUE (mixer.GetBoolValue (kPropAux2SendPostFader));
}

TEST_F (CMxMixerTest, OutputDestinationsFollowMergeRateAndRouting)
{
    ScopedEngineServices::change (
        [] (EngineServices& services) {
            // The namer is replaced so that the descriptions do not depend on device names; the
            // codes are what the test compares.
            services.destinationNamer = [] (int, bool, int code)
            { return juce::String ("Out ") + juce::String (code); };
        });
    auto [first, second] = addMergedUnits();

    const auto all = destinations (*first, -1, false, false);
    EXPECT_TRUE (all.contains (16) && all.contains (23) && all.contains (-1));
    EXPECT_FALSE (destinations (*second, -1, false, false).contains (16)) << "the second merged unit";
    EXPECT_FALSE (destinations (*first, -1, true, false).contains (7)) << "odd codes are mono only";

    ASSERT_EQ (root().SetIntValue (kPropSampleRate, 192000, 0), kMxSuccess);
    EXPECT_FALSE (destinations (*first, -1, false, false).contains (20));

    // Seven routed inputs: a mono input may take one more destination, a stereo one may not.
    for (int i = 0; i < 7; ++i)
        addChannel (*first, kInput).values[kPropOutputDestination] = 8 + i;

    // Seven inputs hold codes 8 to 14. One more mono input makes eight, the number of slots that
    // DirectOutputSlots counts, but a stereo one would make nine, so it is left with -1, no
    // destination.
    EXPECT_TRUE (destinations (*first, -1, false, true).contains (16));
    EXPECT_EQ (destinations (*first, -1, true, true), juce::Array<int> ({ -1 }));
    EXPECT_FALSE (destinations (*first, 9, false, true).contains (8)) << "taken by another input";
    EXPECT_TRUE (destinations (*first, 9, false, true).contains (9)) << "its own";
}

TEST_F (CMxMixerTest, SolosClearAndRestoreAcrossMixers)
{
    auto [first, second] = addMergedUnits();
    auto& a = addChannel (*first, kInput);
    auto& b = addChannel (*second, kInput);
    addChannel (*second, kInput);
    a.values[kPropSolo] = 1;
    b.values[kPropSolo] = 1;
    // Writing to values bypasses the property setter, so the solo counts must be brought up to
    // date by hand before the root can be asked for its total.
    first->UpdateSoloState (&a);
    second->UpdateSoloState (&b);
    ASSERT_EQ (root().GetTotalSoloCount(), 2);

    ASSERT_EQ (root().SetBoolValue (kPropSoloClear, true, 0), kMxSuccess);
    EXPECT_EQ (a.values[kPropSolo] + b.values[kPropSolo], 0);
    first->UpdateSoloState (&a);
    second->UpdateSoloState (&b);
    ASSERT_EQ (root().GetTotalSoloCount(), 0);

    // The same command now does the opposite: with no solo active it brings back the set it
    // cleared last, on both mixers.
    ASSERT_EQ (root().SetBoolValue (kPropSoloClear, true, 0), kMxSuccess);
    EXPECT_EQ (a.values[kPropSolo] + b.values[kPropSolo], 2);
}

TEST_F (CMxMixerTest, OlderSessionElementsAreUpgraded)
{
    juce::XmlElement element ("mixer_object");
    CMxBase::AddXmlProperty (element, kPropMultiUnitOrder, "2");
    CMxBase::AddXmlProperty (element, kPropMixerTypeId, "3");
    CMxBase::AddXmlProperty (element, kPropClipHold, "5");
    element.createNewChildElement ("mixer_object")->setAttribute ("type", "kOutput");
    element.createNewChildElement ("mixer_object")->setAttribute ("type", "kInput");

    // Makes the two protected steps of session loading callable, so they can be tested without
    // loading a whole session.
    struct Upgrader : CMxMixer
    {
        using CMxMixer::AcceptXmlProperty;
        using CMxMixer::UpgradeXml;
    };

    Upgrader mixer;
    mixer.UpgradeXml (element);
    EXPECT_EQ (element.getChildByAttribute ("id", "kPropMultiUnitOrder"), nullptr);
    EXPECT_EQ (element.getChildByAttribute ("type", "kOutput"), nullptr);
    EXPECT_NE (element.getChildByAttribute ("type", "kInput"), nullptr);
    // The clip hold property is turned down when it is read, whether or not the upgrade has left
    // it in the element.
    EXPECT_FALSE (mixer.AcceptXmlProperty (kPropClipHold, "5"));
}

TEST_F (CMxMixerTest, DirectOutputSlots)
{
    auto& mixer = addMixer (0, 0, false);

    // Slots are handed out from the lowest free one up, 0 to 7.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (mixer.AllocDirectOutputSlot(), i);

    // 255 means that no slot is free. Freeing 42, which was never handed out, must not create one,
    // so the only slot available afterwards is the freed 3.
    EXPECT_EQ (mixer.AllocDirectOutputSlot(), 255);
    mixer.FreeDirectOutputSlot (3);
    mixer.FreeDirectOutputSlot (42);
    EXPECT_EQ (mixer.AllocDirectOutputSlot(), 3);
}
