/*
 * Builds mixers in code through MixerFactory or a template object and checks the resulting tree of
 * channels, insert slots and property values. Channels are compared as session text, so a mixer
 * built in code can be held against one loaded from a default session, or against the layout it
 * was built from. The helpers fetch children, read properties as text and check a channel's
 * resting state. The tests share the fixture's root, which each built mixer is attached to.
 */
#include "tests/mixer/InputTestFixture.h"

#include "mixer/plugins/CMxEffect.h"
#include "model/MixerTypePellorin.h"

namespace
{
/** The "property" texts of an object's session element, by property name. */
std::map<juce::String, juce::String> sessionProperties (CMxBase& object)
{
    std::map<juce::String, juce::String> properties;
    const auto element = object.SaveToXml();

    for (auto* property : element->getChildWithTagNameIterator ("property"))
        properties[property->getStringAttribute ("id")] = property->getAllSubText();

    return properties;
}

/** An object's current value of a property as session text; "-" when the object does not serve it. */
juce::String sessionText (CMxBase& object, int propertyId)
{
    // The holder is a scratch parent for the property element, so the text has to be copied out
    // before the function returns.
    juce::XmlElement holder ("holder");
    const auto* property = object.AddXmlPropertyValue (holder, propertyId);
    return property != nullptr ? property->getAllSubText() : "-";
}

void countObjectChanges (DMixer::CMxObject*, int reason, void* userData)
{
    // Other change reasons are ignored. The user data must point to an int that outlives the
    // registration.
    if (reason == kObjectChildrenChanged)
        ++*static_cast<int*> (userData);
}
} // namespace

class CodeBuiltMixerTest : public InputTest
{
protected:
    // Returns the child of that type and index. A miss records a failure but still returns the
    // mixer itself, so callers always get a valid reference and the test runs on; later failures
    // on the same channel may only follow from that miss.
    static CMxBase& child (CMxBase& mixer, int type, int index)
    {
        // The qualified name calls the base class lookup directly, whatever a derived class
        // declares under the same name.
        auto* found = mixer.CMxBase::FindChild (type, index);
        EXPECT_NE (found, nullptr) << "type " << type << " index " << index;
        return found != nullptr ? *found : mixer;
    }

    /** Expects the channel's meters at rest and, for inputs and aux buses, one empty insert slot per slot. */
    static void expectAtRest (CMxBase& channel, bool hasInserts)
    {
        for (const auto meter : { kPropMeterLevel, kPropMeterLevel2, kPropMeterPeakLevel, kPropMeterPeakLevel2 })
            EXPECT_EQ (channel.GetFloatValue (meter), -77.0f) << channel.GetName() << " meter " << meter;

        EXPECT_FALSE (channel.GetBoolValue (kPropMeterClip));
        EXPECT_FALSE (channel.GetBoolValue (kPropMeterClip2));
        EXPECT_EQ (channel.NumChildrenOfType (kEffect), hasInserts ? 4 : 0) << channel.GetName();

        // A dynamic_cast of null gives null, so this fails for an empty lookup as well as for a
        // child of another class. Channels without inserts skip the loop.
        for (int slot = 0; slot < channel.NumChildrenOfType (kEffect); ++slot)
            EXPECT_NE (dynamic_cast<CMxEffect*> (channel.CMxBase::FindChild (kEffect, slot)), nullptr);
    }
};

TEST_F (CodeBuiltMixerTest, TalvernMatchesItsDefaultSessionWithEightVirtualInputsAndHeadphonesOnTheAuxMixes)
{
    int notices = 0;
    CMxCallbackHandle handle = nullptr;
    // Registered before the mixer is created, so that notices sent during the build are counted.
    ASSERT_EQ (root().AddObjectChangeCallback (&countObjectChanges, &notices, &handle), kMxSuccess);

    auto* built = MixerFactory::getInstance()->CreateMixer (0, &root());
    ASSERT_NE (dynamic_cast<CMxMixer*> (built), nullptr);
    // One notice covers the whole build, although it makes 26 inputs, 2 aux buses and 21 outputs.
    EXPECT_EQ (notices, 1) << "the root hears of the finished mixer once";
    EXPECT_TRUE (takeCalls().isEmpty()) << "a mixer without a unit sends nothing";
    // The callback holds the address of a local counter, so it must not stay registered past this
    // test.
    root().RemoveObjectChangeCallback (handle);

    EXPECT_EQ (built->GetIntValue (kPropMixerTypeId), 0);
    EXPECT_FALSE (built->GetBoolValue (kPropDeviceOnline));
    EXPECT_EQ (sessionText (*built, kPropPostFaderMetering), "0");
    EXPECT_EQ (sessionText (*built, kPropASIOSendPreInsert), "1");
    ASSERT_EQ (built->NumChildrenOfType (kInput), 26);
    ASSERT_EQ (built->NumChildrenOfType (kAuxBus), 2);
    ASSERT_EQ (built->NumChildrenOfType (kOutput), 21);

    for (const auto type : { kInput, kAuxBus })
        for (int i = 0; i < built->NumChildrenOfType (type); ++i)
            expectAtRest (child (*built, type, i), true);

    // These four inputs lie beyond the 22 of the default session, so the comparison below never
    // reaches them and they are checked by hand. Index 22 gives "VIRTUAL 5" with synch input 28,
    // and index 25 gives "VIRTUAL 8" with 31.
    for (int i = 22; i < 26; ++i)
    {
        auto& virtualInput = child (*built, kInput, i);
        EXPECT_EQ (virtualInput.GetName(), "VIRTUAL " + juce::String (i - 17));
        EXPECT_EQ (virtualInput.GetIntValue (kPropIOType), 7);
        EXPECT_EQ (virtualInput.GetIntValue (kPropFWSynchIn), i + 6);
        EXPECT_EQ (virtualInput.GetRelativeIndex(), i);
    }

    // The lone mixer's monitor output holds the monitor settings.
    auto& monitor = child (*built, kOutput, 20);
    EXPECT_EQ (monitor.GetName(), "CR");
    EXPECT_FALSE (monitor.GetBoolValue (kPropCRToSPDIF));
    EXPECT_EQ (monitor.GetFloatValue (kPropCRMonitorLevel), 0.0f);
    expectAtRest (monitor, false);

    // The channels as they stand now, against the mixer the default session makes next to it.
    std::map<std::pair<int, int>, std::map<juce::String, juce::String>> builtChannels;

    for (const auto type : { kInput, kAuxBus, kOutput })
        for (int i = 0; i < built->NumChildrenOfType (type); ++i)
            builtChannels[std::make_pair (type, i)] = sessionProperties (child (*built, type, i));

    auto& loaded = loadTemplate (0);
    ASSERT_EQ (loaded.NumChildrenOfType (kInput), 22);

    for (const auto type : { kInput, kAuxBus, kOutput })
    {
        // The loaded mixer's counts set the bounds, so channels that exist only in the built mixer
        // are not compared here.
        for (int i = 0; i < loaded.NumChildrenOfType (type); ++i)
        {
            auto& expected = child (loaded, type, i);
            auto properties = sessionProperties (expected);

            // Headphone outputs are meant to differ from the default session in their mix source,
            // so the expected text is replaced before the maps are compared.
            if (type == kOutput && expected.GetIntValue (kPropIOType) == kHeadphoneIOType)
                properties["kPropMixInSource"] = "2";

            // Whole maps are compared, so a missing or additional property fails just as a
            // different value does. An index the built mixer lacks yields an empty map.
            EXPECT_EQ (builtChannels[std::make_pair (type, i)], properties)
                << expected.GetName() << " (" << type << ")";
            EXPECT_EQ (child (*built, type, i).NumChildrenOfType (kEffect), expected.NumChildrenOfType (kEffect))
                << expected.GetName();
        }
    }
}

TEST_F (CodeBuiltMixerTest, PellorinBuildsItsInputRunsAndTwoAnalogOutputs)
{
    // The model is not registered, so only its template itself builds the mixer.
    EXPECT_EQ (MixerFactory::getInstance()->CreateMixer (2, &root()), nullptr);

    MixerTypePellorin pellorin;
    auto* built = pellorin.CreateMixer (&root());
    ASSERT_NE (dynamic_cast<CMxMixer*> (built), nullptr);
    EXPECT_TRUE (takeCalls().isEmpty());

    // The inputs and aux buses follow the runs of the default session. The preamp switches and the aux buses'
    // destinations need a mixer of a known type, which the unregistered model's mixer cannot take.
    const auto layout = MixerTypePellorin::CreateLayout();
    std::map<int, int> counts;

    for (const auto& run : layout.runs)
    {
        const auto type = MixerTemplateLayout::GetObjectType (run.kind);

        // Outputs are checked against the written table further down instead of the layout.
        if (type == kOutput)
            continue;

        for (int position = 0; position < (int) run.channels.size(); ++position)
        {
            // Positions count from the start of a run, while children are indexed across the whole
            // type. A run starting at 4 has its position 2 at child 6.
            auto& channel = child (*built, type, run.firstRelativeIndex + position);
            ++counts[type];

            for (const auto& [propertyId, text] : layout.GetChannelProperties (run, position))
            {
                // The range test relies on the four effect power ids being consecutive.
                const bool effectPower = propertyId >= kPropEffect1Power && propertyId <= kPropEffect4Power;
                const bool needsType = propertyId == kProp48VEnable || propertyId == kPropImpedance
                                       || propertyId == kPropLowCut || propertyId == kPropOutputDestination;

                if (! effectPower && ! needsType)
                {
                    EXPECT_EQ (sessionText (channel, propertyId), text)
                        << channel.GetName() << " " << CMxPropertyTable::GetPropertyName (propertyId);
                }
            }

            expectAtRest (channel, true);
        }
    }

    // The first count comes from the layout's runs and the second from the mixer, so together they
    // show that no input was built outside the runs. The aux buses are checked the same way.
    EXPECT_EQ (counts[kInput], 20);
    EXPECT_EQ (built->NumChildrenOfType (kInput), 20);
    EXPECT_EQ (counts[kAuxBus], 2);
    EXPECT_EQ (built->NumChildrenOfType (kAuxBus), 2);

    // name, I/O type, hardware outputs, stereo, mix source ("-" where the output has none)
    const std::tuple<juce::String, int, int, int, bool, juce::String> outputs[] = {
        { "LINE 3", 1, 4, -1, false, "-" },
        { "LINE 4", 1, 5, -1, false, "-" },
        { "HP 1", 5, 2, 3, true, "2" },
        { "CR", 6, 0, 1, true, "0" },
    };

    // This stops the test on a wrong count, because the loop below indexes four outputs in table
    // order.
    ASSERT_EQ (built->NumChildrenOfType (kOutput), 4);

    for (int i = 0; i < 4; ++i)
    {
        const auto& [name, ioType, synchOut, synchOut2, stereo, source] = outputs[i];
        auto& output = child (*built, kOutput, i);
        EXPECT_EQ (output.GetName(), name);
        EXPECT_EQ (output.GetIntValue (kPropIOType), ioType) << name;
        EXPECT_EQ (output.GetIntValue (kPropSynchOut), synchOut) << name;
        EXPECT_EQ (output.GetIntValue (kPropSynchOut2), synchOut2) << name;
        EXPECT_EQ (output.GetBoolValue (kPropStereo), stereo) << name;
        EXPECT_EQ (sessionText (output, kPropMixInSource), source) << name;
    }

    expectAtRest (child (*built, kOutput, 3), false);
}

TEST_F (CodeBuiltMixerTest, OtherTemplatesBuildTheMixerAloneAndNothingIsBuiltWithoutAParent)
{
    auto* t16 = MixerFactory::getInstance()->CreateMixer (1, &root());
    ASSERT_NE (dynamic_cast<CMxMixer*> (t16), nullptr);
    EXPECT_EQ (t16->GetIntValue (kPropMixerTypeId), 1);
    // The sum is zero only when the mixer has no channels of these three types.
    EXPECT_EQ (t16->NumChildrenOfType (kInput) + t16->NumChildrenOfType (kAuxBus) + t16->NumChildrenOfType (kOutput),
               0);
    EXPECT_EQ (root().GetMixerCount(), 1);

    EXPECT_EQ (MixerFactory::getInstance()->CreateMixer (0, nullptr), nullptr);
    // The count is still 1 from the mixer built above, so the refused call attached nothing to the
    // root.
    EXPECT_EQ (root().GetMixerCount(), 1);
}
