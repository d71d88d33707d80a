/*
 * Checks how an insert effect is written to a session element and read back. Saving puts the
 * plug-in's id, name and state into an insert element followed by the power; loading through
 * SessionLoads makes the named plug-in, or puts the state into the one already held. Further tests
 * cover effects that have no slot in a chain, and the StEffectLoader scope, which holds power and
 * plug-in assignments back until it ends. Parameter values such as 0.3 are moved between saving
 * and loading, so a restored state can be told from one that was never touched.
 */
#include "tests/mixer/MixerTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/HostingTestFixtures.h"

#include "mixer/plugins/AudioPluginInstanceRegistry.h"
#include "mixer/plugins/StEffectLoader.h"
#include "model/CMxValueBuffer.h"
#include "model/MixerSessionXml.h"
#include "platform/plugins/VexaProgramFile.h"
#include "SessionLoads.h"

namespace
{
// Matches by the property's name, since that is what the "id" attribute holds. The result is the
// first match and points into the element, so it lives no longer than the element does; it is null
// when the property was not written.
const juce::XmlElement* propertyNamed (const juce::XmlElement& element, int propertyId)
{
    for (const auto* property : element.getChildWithTagNameIterator ("property"))
        if (property->getStringAttribute ("id") == MixerServer::GetPropertyName (propertyId))
            return property;

    return nullptr;
}
} // namespace

// Fixture whose helpers reach effects by child index, counted from 0, while the chain's slots that
// hold them count from 1: effect 0 is checked through slot 1, effect 2 through slot 3.
class CMxEffectSessionTest : public HostingTest
{
protected:
    /** A channel with four inserts, the first holding a Delay whose "Time" parameter is at 0.3. */
    HostingChannel& addChannelWithDelay()
    {
        auto& channel = addChannel();
        CMxEffect::CreateInserts (&channel);
        // The plug-in has to be named before the next line, because param() reaches the parameter
        // through the instance this creates.
        setText (effect (channel, 0), kPropEffectName, "Delay");
        param (channel, 0)->setValue (0.3f);
        return channel;
    }

    // The cast and the dereference are unchecked, so the channel must already have a kEffect child
    // at this index.
    static CMxEffect& effect (CMxBase& channel, int index)
    {
        return *static_cast<CMxEffect*> (channel.FindChild (kEffect, index));
    }

    // The index picks the effect, not the parameter: the result is the plug-in's parameter 1
    // whichever effect is asked for. The effect must hold a plug-in, as its instance is
    // dereferenced.
    static juce::AudioProcessorParameter* param (CMxBase& channel, int index)
    {
        return effect (channel, index).GetInstance()->getParameters()[1];
    }
};

TEST_F (CMxEffectSessionTest, TheElementCarriesThePluginsIdentityStateAndPower)
{
    auto& channel = addChannelWithDelay();
    const auto element = effect (channel, 0).SaveToXml();
    ASSERT_NE (element, nullptr);

    const auto* insert = element->getChildByName ("insert_effect");
    ASSERT_NE (insert, nullptr);
    EXPECT_EQ (insert->getIntAttribute ("version"), 1);
    EXPECT_EQ (insert->getChildByName ("plugin_unique_id")->getAllSubText(), "4c445851");
    EXPECT_EQ (insert->getChildByName ("plugin_name")->getAllSubText(), "Vexa Delay");
    EXPECT_NE (insert->getChildByName ("plugin_state"), nullptr);
    ASSERT_NE (propertyNamed (*element, kPropPower), nullptr);
    EXPECT_EQ (propertyNamed (*element, kPropPower)->getAllSubText(), "1");

    // The insert element comes before the power, and an empty slot writes only the version.
    const auto indexOf = [&element] (const juce::XmlElement* child)
    {
        // Compares addresses, so it finds this very child and not an equal one; -1 means it is no
        // direct child.
        for (int i = 0; i < element->getNumChildElements(); ++i)
            if (element->getChildElement (i) == child)
                return i;

        return -1;
    };

    // The power has to follow directly: with the insert element at 0 it must be at 1, and nothing
    // may be written in between.
    EXPECT_EQ (indexOf (insert) + 1, indexOf (propertyNamed (*element, kPropPower)));

    const auto empty = effect (channel, 1).SaveToXml();
    const auto* emptyInsert = empty->getChildByName ("insert_effect");
    ASSERT_NE (emptyInsert, nullptr);
    EXPECT_EQ (emptyInsert->getNumChildElements(), 0);
    EXPECT_EQ (emptyInsert->getIntAttribute ("version"), 1);
    EXPECT_EQ (propertyNamed (*empty, kPropPower)->getAllSubText(), "0");
}

TEST_F (CMxEffectSessionTest, ReadingAnElementRestoresThePluginOrOnlyTheStateOfTheOneHeld)
{
    auto& source = addChannelWithDelay();
    const auto element = effect (source, 0).SaveToXml();

    // Into an empty slot of another channel: the plug-in is made, its state restored and it comes up on.
    auto& target = addChannel();
    CMxEffect::CreateInserts (&target);
    ASSERT_EQ (SessionLoads::element (effect (target, 0), *element, false), kMxSuccess);
    ASSERT_NE (effect (target, 0).GetInstance(), nullptr);
    EXPECT_EQ (effect (target, 0).GetInstance()->getName(), "Vexa Delay");
    EXPECT_FLOAT_EQ (param (target, 0)->getValue(), 0.3f);
    EXPECT_TRUE (testAccess (target).IsSlotEnabled (1));

    // Into the slot already holding that plug-in: the same instance keeps running with the element's state.
    auto* held = effect (source, 0).GetInstance();
    // The count is taken before the load, so that the comparison at the end shows whether the
    // running plug-in was prepared again.
    const auto prepares = testAccess (*vexa (held)).getPrepareCount();
    // Moves the parameter away from the saved 0.3; without this the value would match even if the
    // load did nothing.
    param (source, 0)->setValue (0.9f);
    ASSERT_EQ (SessionLoads::element (effect (source, 0), *element, false), kMxSuccess);
    EXPECT_EQ (effect (source, 0).GetInstance(), held);
    EXPECT_FLOAT_EQ (param (source, 0)->getValue(), 0.3f);
    EXPECT_TRUE (testAccess (source).IsSlotEnabled (1));
    EXPECT_EQ (testAccess (*vexa (held)).getPrepareCount(), prepares);

    // A different plug-in named by the element replaces the one held.
    setText (effect (target, 1), kPropEffectName, "Gate");
    const auto gateElement = effect (target, 1).SaveToXml();
    ASSERT_EQ (SessionLoads::element (effect (source, 0), *gateElement, false), kMxSuccess);
    EXPECT_EQ (effect (source, 0).GetInstance()->getName(), "Vexa Gate");
    // From here on the old pointer serves as an address to look up and must not be dereferenced.
    EXPECT_FALSE (AudioPluginInstanceRegistry::isRegistered (held));

    // An element naming no known plug-in empties the slot and still loads.
    auto unknown = std::make_unique<juce::XmlElement> (*element);
    // Only the id of the copy is changed. Its name element still says "Vexa Delay", so the empty
    // slot below also shows that the name alone does not bring the plug-in back.
    unknown->getChildByName ("insert_effect")->getChildByName ("plugin_unique_id")->deleteAllTextElements();
    unknown->getChildByName ("insert_effect")->getChildByName ("plugin_unique_id")->addTextElement ("7");
    EXPECT_EQ (SessionLoads::element (effect (source, 0), *unknown, false), kMxSuccess);
    EXPECT_EQ (effect (source, 0).GetInstance(), nullptr);
    EXPECT_EQ (source.GetSlotPlugin (1), nullptr);
}

TEST_F (CMxEffectSessionTest, OldElementsDoNotLoadAPresetByName)
{
    auto& channel = addChannelWithDelay();
    auto* plugin = effect (channel, 0).GetInstance();
    juce::MemoryBlock program;
    ASSERT_TRUE (VexaProgramFile::saveCurrentProgram (*plugin, program).wasOk());
    const auto folder = CMxEffect::GetPresetsFolder ("Vexa Delay");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    // The preset file really exists, so the empty preset name at the end cannot be put down to a
    // missing file.
    ASSERT_TRUE (folder.getChildFile ("Slow.fxp").replaceWithData (program.getData(), program.getSize()));

    auto element = effect (channel, 0).SaveToXml();
    // The preset property is added by hand to a freshly saved element. The load accepts the
    // element, yet the effect reports no preset afterwards.
    CMxBase::AddXmlProperty (*element, kPropPreset, "Slow");
    param (channel, 0)->setValue (0.7f);

    ASSERT_EQ (SessionLoads::element (effect (channel, 0), *element, false), kMxSuccess);
    EXPECT_EQ (effect (channel, 0).GetStringValue (kPropPreset), "");
}

TEST_F (CMxEffectSessionTest, AnEffectPastTheChainsSlotsKeepsItsPluginItself)
{
    auto& channel = addChannel();

    // Adding the effects by hand gets past the mixer's own count, at which CreateInserts would
    // stop with four. The ninth, at child index 8, reports slot 9.
    for (int i = 0; i < 9; ++i)
        channel.AddChild (new CMxEffect());

    auto& extra = effect (channel, 8);
    ASSERT_EQ (extra.GetSlotIndex(), 9);
    ASSERT_EQ (setText (extra, kPropEffectName, "EQ"), kMxSuccess);
    ASSERT_NE (extra.GetInstance(), nullptr);
    EXPECT_EQ (extra.GetInstance()->getName(), "Vexa EQ");
}

TEST_F (CMxEffectSessionTest, AnEffectWithoutAChainKeepsItsPluginAndWritesNoState)
{
    // The parent is a plain object and no hosting channel, so the effect finds no host and has to
    // hold the plug-in by itself. Its ten parameter children are made all the same.
    auto* plain = new TestObject (kAuxBus);
    mixer->AddChild (plain);
    auto* orphan = new CMxEffect();
    plain->AddChild (orphan);

    EXPECT_EQ (orphan->FindHost(), nullptr);
    ASSERT_EQ (setText (*orphan, kPropEffectName, "EQ"), kMxSuccess);
    ASSERT_NE (orphan->GetInstance(), nullptr);
    EXPECT_EQ (orphan->NumChildrenOfType (kParameter), 10);

    const auto element = orphan->SaveToXml();
    const auto* insert = element->getChildByName ("insert_effect");
    ASSERT_NE (insert, nullptr);
    // Not even the version is written here, unlike an empty slot of a real chain, which still
    // carries version 1.
    EXPECT_EQ (insert->getNumAttributes(), 0);
    EXPECT_EQ (insert->getNumChildElements(), 0);
}

TEST_F (CMxEffectSessionTest, PowerInsideALoaderWaitsForItsEnd)
{
    auto& channel = addChannelWithDelay();
    auto& first = effect (channel, 0);
    // Power goes off first, so that switching it on inside the scope is a real change that can be
    // seen to wait.
    EXPECT_EQ (first.SetBoolValue (kPropPower, false, 0), kMxSuccess);

    {
        const StEffectLoader loader (true);
        EXPECT_TRUE (StEffectLoader::IsActive());
        // The set answers success at once, but neither the property nor the slot changes until the
        // loader is destroyed at the end of the block.
        EXPECT_EQ (first.SetBoolValue (kPropPower, true, 0), kMxSuccess);
        EXPECT_FALSE (first.GetBoolValue (kPropPower));
        EXPECT_FALSE (testAccess (channel).IsSlotEnabled (1));

        // A loader made with false leaves the outer one current, so nested scopes do not take over
        // the pending work.
        const StEffectLoader inactive (false);
        EXPECT_EQ (StEffectLoader::GetCurrent(), &loader);
    }

    EXPECT_FALSE (StEffectLoader::IsActive());
    EXPECT_TRUE (first.GetBoolValue (kPropPower));
    EXPECT_TRUE (testAccess (channel).IsSlotEnabled (1));
}

TEST_F (CMxEffectSessionTest, AnEffectRemovedDuringALoadTakesItsPendingPluginAlong)
{
    auto& channel = addChannel();
    CMxEffect::CreateInserts (&channel);

    {
        const StEffectLoader loader (true);
        // Deferring ties the plug-in and its power to one particular effect object, not to its
        // position in the channel.
        StEffectLoader::GetCurrent()->DeferInstance (&effect (channel, 2), manager().CreatePluginByName ("Reverb"));
        StEffectLoader::GetCurrent()->DeferPower (&effect (channel, 2), 1);
        StEffectLoader::GetCurrent()->DeferInstance (&effect (channel, 3), manager().CreatePluginByName ("Gate"));
        // The effects with pending work go away and new ones take the same positions. If the
        // pending entries outlived their effects, the Reverb or the Gate would turn up in a slot
        // when the loader ends.
        channel.RemoveAllChildren();
        CMxEffect::CreateInserts (&channel);
    }

    for (int slot = 0; slot < channel.GetSlotCount(); ++slot)
        EXPECT_EQ (channel.GetSlotPlugin (slot), nullptr) << slot;
}

TEST_F (CMxEffectSessionTest, ASessionLoadMakesEveryPluginFirstAndResumesEachChainOnce)
{
    auto& channel = addChannelWithDelay();
    setText (effect (channel, 2), kPropEffectName, "Compressor");
    const auto tree = MixerServer::SaveObjectTreeToXml (mixer);
    ASSERT_NE (tree, nullptr);

    // An empty buffer as the instance clears the effect, also where none was held. The temporary
    // buffer lives until the end of the call, which is long enough for its data pointer.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ (effect (channel, i).SetPropertyValue (kPropEffectInstance, CMxValueBuffer().data(), 0), kMxSuccess);

    ASSERT_EQ (channel.GetSlotPlugin (1), nullptr);
    manager(); // the manager puts the loading scope around every tree load

    ASSERT_EQ (SessionLoads::tree (mixer, tree.get(), false), kMxSuccess);

    for (const int index : { 0, 2 })
    {
        auto& loaded = effect (channel, index);
        ASSERT_NE (loaded.GetInstance(), nullptr) << index;
        EXPECT_TRUE (loaded.GetBoolValue (kPropPower)) << index;
        EXPECT_TRUE (testAccess (channel).IsSlotEnabled (index + 1)) << index;
        // A count of 1 covers the whole load: making the plug-in, restoring its state and
        // switching it on may not prepare it more than once.
        EXPECT_EQ (testAccess (*vexa (loaded.GetInstance())).getPrepareCount(), 1) << index;
    }

    EXPECT_EQ (effect (channel, 0).GetInstance()->getName(), "Vexa Delay");
    EXPECT_EQ (effect (channel, 2).GetInstance()->getName(), "Vexa Compressor");
    EXPECT_FLOAT_EQ (param (channel, 0)->getValue(), 0.3f);
    EXPECT_EQ (effect (channel, 1).GetInstance(), nullptr);
    EXPECT_FALSE (StEffectLoader::IsActive());
}
