/*
 * Drives an insert effect through its properties and compares the result with the channel's slot
 * and with the plug-in itself. Naming a plug-in fills the slot, switches the power on and creates
 * the parameter children; an empty name takes all of that away again. On top of this the tests
 * check latency, parameter values and steps, the order of change announcements, and presets, whose
 * choices are read from the JSON descriptions that the properties give. The step test first edits
 * the plug-in cache on disk and then drops the manager, so that order matters there.
 */
#include "tests/mixer/MixerTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/HostingTestFixtures.h"

#include "mixer/plugins/CMxParameter.h"
#include "mixer/plugins/MixerKnownPluginList.h"
#include "mixer/plugins/StEffectLoader.h"
#include "model/CMxValueBuffer.h"
#include "model/MixerSessionXml.h"
#include "platform/log/ProgramLog.h"
#include "platform/paths/Paths.h"
#include "platform/plugins/VexaProgramFile.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Returns the property's JSON description parsed, or a void value when the call fails, gives no
// text, or gives text that does not parse. The caller owns the text and releases it with
// std::free, which is done only after the parser has made its own copy.
juce::var describe (CMxBase& object, int propertyId)
{
    char* text = nullptr;

    if (object.GetPropertyDescription (propertyId, &text) != kMxSuccess || text == nullptr)
        return {};

    const auto parsed = juce::JSON::parse (juce::String::fromUTF8 (text));
    std::free (text);
    return parsed;
}

/** The preset entries of a kPropPreset description, each "value|type|open or locked", joined by ", ". */
juce::String presetEntries (const juce::var& description)
{
    juce::StringArray entries;

    // Without a "values" array the loop is skipped and the result is an empty string. An entry
    // lacking "locked" reads as open, since a missing member converts to false.
    if (const auto* values = description["values"].getArray())
        for (const auto& item : *values)
            entries.add (item["value"].toString() + "|" + item["type"].toString() + "|"
                         + (item["locked"] ? "locked" : "open"));

    return entries.joinIntoString (", ");
}

/** Records the ids of the property changes an object announces, in order. */
struct ChangeLog
{
    // The log's own address is handed over as user data, so it must stay where it is for as long
    // as the object may announce changes; a copy would not receive them.
    ChangeLog (CMxBase& object, std::initializer_list<int> ids)
    {
        for (const auto id : ids)
            object.AddPropertyChangeCallback (id, &ChangeLog::record, this, nullptr);
    }

    // Static because the callback is a plain function pointer; the log comes back through the user
    // data.
    static int record (int propertyId, const void* value, void* userData, DMixer::CMxObject*)
    {
        auto* log = static_cast<ChangeLog*> (userData);
        log->ids.push_back (propertyId);
        // The value is read as a float whatever the property's type, so this list means something
        // for float properties such as kPropNormalizedValue. The test of the assignment order
        // therefore looks at the ids alone.
        log->values.push_back (CMxValueBuffer::GetFloat (value));
        return kMxSuccess;
    }

    std::vector<int> ids;
    std::vector<float> values;
};
} // namespace

class CMxEffectTest : public HostingTest
{
protected:
    /** A channel with its four insert effects. */
    HostingChannel& addChannelWithInserts()
    {
        auto& channel = addChannel();
        CMxEffect::CreateInserts (&channel);
        return channel;
    }

    // Child indices start at 0 and slots at 1, so the effect at index 1 is found in slot 2. The
    // cast is unchecked and the effect must exist.
    static CMxEffect& effectOf (CMxBase& channel, int index)
    {
        return *static_cast<CMxEffect*> (channel.FindChild (kEffect, index));
    }
};

TEST_F (CMxEffectTest, InsertsFollowTheMixersSlotCount)
{
    EXPECT_EQ (addChannelWithInserts().NumChildrenOfType (kEffect), 4);

    // This mixer gives its channels eight inserts instead of the four of the fixture's mixer. The
    // channel is put under it before CreateInserts runs, because the count is taken from the mixer
    // above.
    auto* bigMixer = new TestMixer (32769, 3);
    root().AddChild (bigMixer);
    auto* channel = new HostingChannel (kAuxBus);
    bigMixer->AddChild (channel);
    CMxEffect::CreateInserts (channel);
    ASSERT_EQ (channel->NumChildrenOfType (kEffect), 8);
    EXPECT_EQ (effectOf (*channel, 7).GetSlotIndex(), 8);
    EXPECT_EQ (effectOf (*channel, 7).FindHost(), channel);
}

TEST_F (CMxEffectTest, NamingAPluginLoadsItPoweredOnInItsSlot)
{
    auto& channel = addChannelWithInserts();
    auto& effect = effectOf (channel, 1);

    // The full name and the short one lead to the same plug-in, and both read back as the full
    // name. The second pass assigns over a filled slot, so ten parameters after it also show that
    // the old children were replaced and not added to.
    for (const auto* name : { "Vexa EQ", "EQ" })
    {
        ASSERT_EQ (setText (effect, kPropEffectName, name), kMxSuccess) << name;
        EXPECT_EQ (effect.GetStringValue (kPropEffectName), "Vexa EQ");
        EXPECT_TRUE (effect.GetBoolValue (kPropPower));
        EXPECT_TRUE (effect.GetBoolValue (kPropExists));
        EXPECT_EQ (effect.GetInstance(), channel.GetSlotPlugin (2));
        EXPECT_TRUE (testAccess (channel).IsSlotEnabled (2));
        EXPECT_EQ (effect.NumChildrenOfType (kParameter), 10);
    }

    auto* held = effect.GetInstance();
    // An unknown name is rejected before anything is changed: the plug-in held so far stays in
    // place.
    EXPECT_EQ (setText (effect, kPropEffectName, "Nothing Like It"), kMxErrValueRejected);
    EXPECT_EQ (effect.GetInstance(), held);

    EXPECT_EQ (setText (effect, kPropEffectName, ""), kMxSuccess);
    EXPECT_EQ (effect.GetInstance(), nullptr);
    EXPECT_EQ (channel.GetSlotPlugin (2), nullptr);
    EXPECT_FALSE (effect.GetBoolValue (kPropExists));
    EXPECT_FALSE (effect.GetBoolValue (kPropPower));
    EXPECT_EQ (effect.NumChildrenOfType (kParameter), 0);
    EXPECT_GT (root().delayCompChecks, 0);
}

TEST_F (CMxEffectTest, AssignmentAnnouncesNamePowerExistsThenPowerSwitchesTheSlot)
{
    auto& channel = addChannelWithInserts();
    auto& effect = effectOf (channel, 0);
    ChangeLog log (effect, { kPropEffectName, kPropPower, kPropExists, kPropEffectInstance });

    setText (effect, kPropEffectName, "Gate");
    // One assignment gives six announcements, with the power and the name each appearing twice:
    // name, power and exists first, then the instance, the power and the name again. Listeners
    // have to cope with the repeats.
    EXPECT_EQ (log.ids, (std::vector<int> { kPropEffectName, kPropPower, kPropExists, kPropEffectInstance, kPropPower,
                                            kPropEffectName }));

    // The assignment has already raised this counter, so the check for the power switch is made
    // relative to its present value.
    const auto checks = root().delayCompChecks;
    EXPECT_EQ (effect.SetBoolValue (kPropPower, false, 0), kMxSuccess);
    EXPECT_FALSE (testAccess (channel).IsSlotEnabled (1));
    // Switching the power off disables the slot but leaves the plug-in in it, so switching it on
    // again needs no reload.
    EXPECT_NE (channel.GetSlotPlugin (1), nullptr);
    EXPECT_EQ (root().delayCompChecks, checks + 1);

    EXPECT_EQ (effect.SetBoolValue (kPropPower, true, 0), kMxSuccess);
    EXPECT_TRUE (testAccess (channel).IsSlotEnabled (1));
    EXPECT_TRUE (effect.GetBoolDefault (kPropPower));
}

TEST_F (CMxEffectTest, LatencyIsThePluginsDelayLessTheDriversWhenThatIsNotNegative)
{
    auto& channel = addChannelWithInserts();
    auto& effect = effectOf (channel, 0);
    EXPECT_EQ (effect.GetIntValue (kPropLatency), 0);

    setText (effect, kPropEffectName, "EQ");
    testAccess (*vexa (effect.GetInstance())).setInitialDelay (100);

    struct Case
    {
        int driverSamples;
        int latency;
    };

    // The plug-in reports 100 samples. A driver share of 30 leaves 70 and a share of 0 leaves 100;
    // a share of 130 would give -30, so nothing is subtracted and the full 100 stands.
    for (const auto c : { Case { 30, 70 }, Case { 130, 100 }, Case { 0, 100 } })
    {
        Vexa2Simulation::setResult (Vexa2Simulation::Call::getLatencySamples, c.driverSamples);
        EXPECT_EQ (effect.GetIntValue (kPropLatency), c.latency) << c.driverSamples;
    }

    // A switched-off effect counts as no delay, even though its plug-in still reports 100 samples.
    EXPECT_EQ (effect.SetBoolValue (kPropPower, false, 0), kMxSuccess);
    EXPECT_EQ (effect.GetIntValue (kPropLatency), 0);
}

TEST_F (CMxEffectTest, ParametersMirrorValuesTextsAndStepsFromTheCachedDescriptors)
{
    // The cache describes the EQ's "Low Gain" (index 2) with five steps and its "Low Shape" with one.
    manager();
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;

    {
        juce::PropertiesFile cache (MixerPluginManager::GetCacheFile(), options);
        auto xml = cache.getXmlValue ("PluginCache");
        // The EQ is picked by its position in the cache; the check of its name stops the test if
        // the order of the plug-ins ever changes.
        auto* eq = xml->getChildElement (3);
        ASSERT_EQ (eq->getStringAttribute ("name"), "Vexa EQ");
        // The element takes ownership of the released pointer. The five texts belong to steps 0 to
        // 4, which is why the highest step given is 4.
        eq->addChildElement (
            MixerKnownPluginList::createParameterXml ({ 2, true, 0, 4, { "-18", "-9", "0", "+9", "+18" } }).release());
        eq->addChildElement (MixerKnownPluginList::createParameterXml ({ 0, true, 0, 0, { "Shelf" } }).release());
        // The XML read above is a parsed copy, so the additions reach the file only by setting the
        // value again and saving.
        cache.setValue ("PluginCache", xml.get());
        ASSERT_TRUE (cache.saveIfNeeded());
    }

    // Deleting the manager makes the next use build a new one, which reads the descriptors just
    // added to the file.
    MixerPluginManager::deleteInstance();

    auto& channel = addChannelWithInserts();
    auto& effect = effectOf (channel, 0);
    setText (effect, kPropEffectName, "EQ");

    auto& gain = *static_cast<CMxParameter*> (effect.FindChild (kParameter, 2));
    auto& shape = *static_cast<CMxParameter*> (effect.FindChild (kParameter, 0));
    EXPECT_EQ (gain.GetName(), "Low Gain");
    EXPECT_TRUE (gain.IsStepped());
    EXPECT_FALSE (shape.IsStepped());

    std::set<int> exported;
    shape.GetExportedProperties (exported);
    // A parameter with a single step does not export the step property, while the normalized value
    // stays available.
    EXPECT_EQ (exported.count (kPropStepValue), 0u);
    EXPECT_EQ (exported.count (kPropNormalizedValue), 1u);

    // With steps 0 to 4 the normalized value is the step divided by 4: 0.5 reads as step 2, and
    // setting step 3 below gives the plug-in 0.75.
    EXPECT_EQ (gain.SetFloatValue (kPropNormalizedValue, 0.5f, 0), kMxSuccess);
    EXPECT_EQ (gain.GetIntValue (kPropStepValue), 2);
    EXPECT_EQ (gain.GetStringValue (kPropStringValue),
               effect.GetInstance()->getParameters()[2]->getCurrentValueAsText());

    EXPECT_EQ (gain.SetIntValue (kPropStepValue, 3, 0), kMxSuccess);
    EXPECT_FLOAT_EQ (effect.GetInstance()->getParameters()[2]->getValue(), 0.75f);
    EXPECT_FLOAT_EQ (gain.GetFloatValue (kPropNormalizedValue), 0.75f);

    const auto description = describe (gain, kPropStepValue);
    EXPECT_EQ ((int) description["max"], 4);
    EXPECT_EQ (description["values"][4]["string"].toString(), "+18");
    // There is nothing to choose between in a parameter that is not stepped, so it gives no step
    // description.
    EXPECT_TRUE (describe (shape, kPropStepValue).isVoid());

    // A parameter writes no element of its own; its value travels in the plug-in state saved by
    // the effect.
    EXPECT_EQ (gain.SaveToXml(), nullptr);
}

TEST_F (CMxEffectTest, ParameterChangesAreAnnouncedWithoutThePluginsEcho)
{
    auto& channel = addChannelWithInserts();
    auto& effect = effectOf (channel, 0);
    setText (effect, kPropEffectName, "Delay");
    auto& parameter = *static_cast<CMxParameter*> (effect.FindChild (kParameter, 1));
    ChangeLog log (parameter, { kPropNormalizedValue });

    // A move in the plug-in's editor is announced once; a write through the object is announced by its refresh
    // and by the set itself, but not again when the plug-in reports the value back.
    effect.GetInstance()->getParameters()[1]->setValueNotifyingHost (0.2f);
    EXPECT_EQ (parameter.SetFloatValue (kPropNormalizedValue, 0.6f, 0), kMxSuccess);

    ASSERT_EQ (log.values.size(), 3u);
    EXPECT_FLOAT_EQ (log.values[0], 0.2f);
    EXPECT_FLOAT_EQ (log.values[1], 0.6f);
    EXPECT_FLOAT_EQ (log.values[2], 0.6f);

    // Capturing starts after the value changes above, so the text holds what the two gesture calls
    // print and nothing earlier.
    testing::internal::CaptureStdout();
    effect.GetInstance()->getParameters()[1]->beginChangeGesture();
    effect.GetInstance()->getParameters()[1]->endChangeGesture();
    const auto printed = testing::internal::GetCapturedStdout();
    const auto name = effect.GetInstance()->getParameters()[1]->getName (1024);

    // Touches are debugging lines: a Release build prints none.
    const auto touches = ("\"" + name + "\" - TOUCHED\n\"" + name + "\" - RELEASED\n").toStdString();
    EXPECT_EQ (printed, ProgramLog::writesDebugLines ? touches : std::string());
}

TEST_F (CMxEffectTest, PresetsLoadFromThePluginsFolderOnlyAndAreListedWithTheirLocks)
{
    auto& channel = addChannelWithInserts();
    auto& effect = effectOf (channel, 0);
    // Without a plug-in the set still answers success, but no preset name is kept and there is no
    // list to describe.
    EXPECT_EQ (setText (effect, kPropPreset, "Anything"), kMxSuccess);
    EXPECT_EQ (effect.GetStringValue (kPropPreset), "");
    EXPECT_FALSE (describe (effect, kPropPreset).isObject());

    setText (effect, kPropEffectName, "Delay");
    auto* plugin = effect.GetInstance();
    const auto folder = CMxEffect::GetPresetsFolder ("Vexa Delay");
    EXPECT_EQ (folder, Paths::getPresetsFolder ("Vexa Delay"));

    plugin->getParameters()[1]->setValue (0.8f);
    juce::MemoryBlock program;
    ASSERT_TRUE (VexaProgramFile::saveCurrentProgram (*plugin, program).wasOk());
    ASSERT_TRUE (folder.getChildFile ("Vocals").createDirectory().wasOk());
    ASSERT_TRUE (folder.getChildFile ("Vocals/Warm.fxp").replaceWithData (program.getData(), program.getSize()));
    ASSERT_TRUE (folder.getChildFile ("Plain.fxp").replaceWithData (program.getData(), program.getSize()));
    ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("not a preset"));
    // A valid preset is put next to the plug-in's folder, so that "../Outside" names a file that
    // exists and is refused for its place, not for being missing.
    ASSERT_TRUE (folder.getSiblingFile ("Outside.fxp").replaceWithData (program.getData(), program.getSize()));

    // The saved program holds 0.8, so from here on 0.1 means that nothing was loaded and 0.8 that
    // a preset was.
    plugin->getParameters()[1]->setValue (0.1f);

    for (const auto* refused : { "Missing", "../Outside", "/etc/passwd", "" })
    {
        // A refusal is not reported by the result, which is success for these names too; it shows
        // in the untouched parameter and the empty preset name.
        EXPECT_EQ (setText (effect, kPropPreset, refused), kMxSuccess) << refused;
        EXPECT_FLOAT_EQ (plugin->getParameters()[1]->getValue(), 0.1f) << refused;
        EXPECT_EQ (effect.GetStringValue (kPropPreset), "") << refused;
    }

    // Preset names are relative to the plug-in's folder, use "/" for subfolders and leave out the
    // ".fxp" extension.
    EXPECT_EQ (setText (effect, kPropPreset, "Vocals/Warm"), kMxSuccess);
    EXPECT_FLOAT_EQ (plugin->getParameters()[1]->getValue(), 0.8f);
    EXPECT_EQ (effect.GetStringValue (kPropPreset), "Vocals/Warm");

    const auto description = describe (effect, kPropPreset);
    EXPECT_EQ (description["plugin"].toString(), "Vexa Delay");
    EXPECT_EQ (description["type"].toString(), "string");
    // A folder is an entry of its own, listed ahead of what it contains. The text file and the
    // preset outside the folder do not appear.
    EXPECT_EQ (presetEntries (description), "Plain|file|open, Vocals|folder|open, Vocals/Warm|file|open");
}

TEST_F (CMxEffectTest, PresetsInReadOnlyFoldersAreListedLocked)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";

    auto& effect = effectOf (addChannelWithInserts(), 0);
    setText (effect, kPropEffectName, "Delay");
    const auto folder = CMxEffect::GetPresetsFolder ("Vexa Delay");
    ASSERT_TRUE (folder.getChildFile ("Vocals").createDirectory().wasOk());
    // The content need not be a real program, since listing does not load it.
    ASSERT_TRUE (folder.getChildFile ("Vocals/Warm.fxp").replaceWithText ("x"));

    // The file itself could be written, but not replaced or removed in its folder.
    const auto vocals = folder.getChildFile ("Vocals").getFullPathName();
    ASSERT_EQ (chmod (vocals.toRawUTF8(), 0555), 0);
    const auto description = describe (effect, kPropPreset);
    // The write permission is given back before anything is checked, so a failing expectation
    // cannot leave behind a folder whose files cannot be removed.
    chmod (vocals.toRawUTF8(), 0755);

    EXPECT_EQ (presetEntries (description), "Vocals|folder|locked, Vocals/Warm|file|locked");
}

TEST_F (CMxEffectTest, TheEffectNameIsDescribedByTheInsertPlugins)
{
    auto& effect = effectOf (addChannelWithInserts(), 0);
    const auto description = describe (effect, kPropEffectName);
    const auto* values = description["values"].getArray();
    ASSERT_NE (values, nullptr);
    // These two checks stop the test at a missing or short list, as the lines below go straight to
    // entry 0.
    ASSERT_EQ (values->size(), 8);
    EXPECT_EQ (values->getReference (0)["value"].toString(), "Vexa Clean Preamp");
    EXPECT_EQ (values->getReference (0)["category"].toString(), "Preamp");

    // The choices are plug-ins for insert slots, so none with "Channel" in its name may be
    // offered.
    for (const auto& value : *values)
        EXPECT_FALSE (value["value"].toString().contains ("Channel"));
}
