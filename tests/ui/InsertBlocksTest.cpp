/*
 * Checks the insert, aux insert and preamp slots without opening a menu or an editor window: their
 * layout, what a slot shows, which command a press stands for, what the menus hold and what the
 * commands change. Menus are built and read as data, and commands are run directly on a slot.
 * Plug-ins come from the plug-in manager and are loaded by setting their pointer on an effect or a
 * channel, which the attached slots then follow. The bulk command tests add a second unit, once of
 * the same type as the first and once of another.
 */
#include "tests/ui/UiTestAccess.h"
#include "BlockTestFixture.h"

#include "platform/paths/Paths.h"
#include "platform/plugins/VexaPluginManifest.h"
#include "platform/text/NameText.h"
#include "ui/blocks/KorvalaAuxInserts.h"
#include "ui/blocks/KorvalaInputInserts.h"
#include "ui/blocks/KorvalaInputMicPreInsert.h"

namespace
{
/** Installs a plug-in bundle without an editor whose name carries both maker prefixes; call before the plug-in
    manager is made. */
void installMeterPlugIn()
{
    // The bundle's name is derived from the same full plug-in name that the manifest carries, so
    // the two have to be changed together.
    const auto bundle =
        Paths::getPlugInsFolder().getChildFile (VexaPluginManifest::getBundleName ("Vexa Debug Level Meter"));
    // The ASSERT macros return from the enclosing function without a value, so this function has
    // to stay void.
    ASSERT_TRUE (bundle.createDirectory());
    ASSERT_TRUE (VexaPluginManifest::getManifestFile (bundle).replaceWithText (
        R"({ "name": "Vexa Debug Level Meter", "uniqueId": "QXLM", "category": "Analysis", "manufacturer": "Brenmoor",
             "version": "1.0.0", "channels": 2, "latency": 0,
             "parameters": [ { "id": "hold", "name": "Hold", "min": 0, "max": 10, "default": 2, "unit": "s" } ] })"));
}

// Gives the plug-in loaded in an effect, or null for an empty slot. The pointer is borrowed and is
// stale once the plug-in is unloaded, so the tests ask again after each change.
juce::AudioPluginInstance* instanceOf (CMxBase& effect)
{
    CMxValueBuffer value;
    effect.GetPropertyValue (kPropEffectInstance, value.data());
    return static_cast<juce::AudioPluginInstance*> (CMxValueBuffer::GetPointer (value.data()));
}

/** The menu item ids, in order, of a menu and of its sub-menu "Options". */
std::pair<std::vector<int>, std::vector<int>> idsOf (const juce::PopupMenu& menu)
{
    std::vector<int> main, options;

    // The iterator has no current item until next() has been called, hence the call in the loop
    // condition.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        main.push_back (it.getItem().itemID);

        // Goes one level down and puts the ids of any sub-menu into the one list, so the result is
        // clear only for menus with a single sub-menu. Separators count as -1 there, which lets
        // the tests check the grouping as well as the order.
        if (it.getItem().subMenu != nullptr)
            for (juce::PopupMenu::MenuItemIterator sub (*it.getItem().subMenu); sub.next();)
                options.push_back (sub.getItem().isSeparator ? -1 : sub.getItem().itemID);
    }

    return { main, options };
}
} // namespace

// Adds the plug-in manager, with one extra plug-in installed, and a lookup of menu ids by name.
// The bulk command fixture builds on it.
class InsertBlocksTest : public BlockTest
{
protected:
    // The order matters: the bundle has to be on disk before the manager is fetched for the first
    // time, or the meter could be missing from its list.
    void SetUp() override
    {
        BlockTest::SetUp();
        installMeterPlugIn();
        manager = MixerPluginManager::getInstance();
    }

    // Finds the id under which the menu of the given slot kind lists a plug-in. The text must
    // match exactly, without the maker's name in front.
    int menuIdOf (const juce::String& name, int kind = 0) const
    {
        for (const auto& item : manager->GetPluginMenuItems (kind))
            if (item.text == name)
                return item.itemId;

        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and 0 goes back to the caller.
        ADD_FAILURE() << "no plug-in " << name;
        return 0;
    }

    MixerPluginManager* manager = nullptr;
};

TEST_F (InsertBlocksTest, OneSlotPerInsertEffectOfTheChannel)
{
    // The height follows from the slot count as 15 for the title, 17 for each slot and 10 more: 15
    // + 4 * 17 + 10 = 93 and 15 + 8 * 17 + 10 = 161.
    struct Case
    {
        int mixerType;
        int slots;
        int height;
    };

    for (const auto& c : { Case { 0, 4, 93 }, Case { 1, 4, 93 }, Case { 3, 8, 161 } })
    {
        SCOPED_TRACE (c.mixerType);
        auto& mixer = mixerOfType (c.mixerType);
        KorvalaInputInserts block (&input (mixer, 0));
        EXPECT_EQ (block.getBounds(), juce::Rectangle<int> (0, 0, 74, c.height));
        EXPECT_EQ (block.getTitle().getBounds(), juce::Rectangle<int> (0, 0, 74, 15));
        EXPECT_EQ (block.getMixerObject(), nullptr) << "the strip attaches it";

        // Runs to 8, the largest slot count of the cases, so on mixers with 4 slots it also checks
        // that indices 4 to 7 give null.
        for (int i = 0; i < 8; ++i)
        {
            auto* slot = testAccess (block).getSlot (i);
            ASSERT_EQ (slot != nullptr, i < c.slots) << i;

            if (slot != nullptr)
            {
                // Slots are 18 high but only 17 apart, so neighbours share one pixel row: slot 0
                // covers y 15 to 32 and slot 1 starts at 32.
                EXPECT_EQ (slot->getBounds(), juce::Rectangle<int> (1, 15 + 17 * i, 73, 18));
                EXPECT_EQ (testAccess (*slot).getSlotName(), "Insert " + juce::String (i + 1));
                EXPECT_EQ (testAccess (*slot).getSelector().getBounds(), juce::Rectangle<int> (1, 0, 50, 18));
                EXPECT_EQ (testAccess (*slot).getEnableButton().getBounds(), juce::Rectangle<int> (51, 0, 21, 19));
            }
        }

        const auto picture = renderOnStrip (block, "type" + juce::String (c.mixerType) + "_input_inserts");
        EXPECT_EQ (picture.getHeight(), c.height);

        // Only mixers with an aux bus can show the aux version, which has the same height but is
        // 75 wide instead of 74.
        if (mixer.NumChildrenOfType (kAuxBus) > 0)
        {
            KorvalaAuxInserts aux (mixer.FindChild (kAuxBus, 0));
            EXPECT_EQ (aux.getBounds(), juce::Rectangle<int> (0, 0, 75, c.height));
            EXPECT_EQ (aux.getTitle().getBounds(), juce::Rectangle<int> (1, 0, 75, 16))
                << "P(0.5) - P(1.0) / 2 at width 75";
            EXPECT_EQ (aux.getMixerObject(), mixer.FindChild (kAuxBus, 0)) << "an aux block attaches itself";
            renderOnStrip (aux, "type" + juce::String (c.mixerType) + "_aux_inserts", true);
        }
    }
}

TEST_F (InsertBlocksTest, SlotShowsThePlugInAndFollowsLoadsAndUnloadsFromElsewhere)
{
    auto& talvern = mixerOfType (0);
    auto& channel = inputOn (talvern, 0);
    auto& effect = *channel.FindChild (kEffect, 1);
    KorvalaInputInserts block (&channel);
    // The constructor leaves the block unattached, so without this call the slot would not follow
    // the effect.
    block.attachToMixerObject (&channel);
    auto& slot = *testAccess (block).getSlot (1);

    EXPECT_FALSE (testAccess (slot).getEnableButton().isEnabled()) << "an empty slot";
    EXPECT_FALSE (testAccess (slot).getEnableButton().getToggleState());
    EXPECT_TRUE (testAccess (slot).getSelector().getButtonText().isEmpty());

    // Asked for without the maker's name, though the manifest gives it in full as "Vexa Debug
    // Level Meter". The slot drops "Debug" as well and shows "Level Meter".
    auto plugin = manager->CreatePluginByName ("Debug Level Meter");
    ASSERT_NE (plugin, nullptr);
    // release() gives up the test's ownership along with the pointer; the test must not delete the
    // plug-in afterwards.
    ASSERT_EQ (setPointer (effect, kPropEffectInstance, plugin.release()), kMxSuccess);
    EXPECT_EQ (testAccess (slot).getSelector().getTooltip(), "Level Meter") << "both maker prefixes go";
    // The button has room for 6 characters, so the full name is found only in the tooltip.
    EXPECT_EQ (testAccess (slot).getSelector().getButtonText(), NameText::abbreviateName ("Level Meter", 6));
    EXPECT_LE (testAccess (slot).getSelector().getButtonText().length(), 6);
    EXPECT_TRUE (testAccess (slot).getEnableButton().isEnabled());
    // Compared with the property and not with a fixed value, because loading by pointer is not
    // what this test expects to set the power.
    EXPECT_EQ (testAccess (slot).getEnableButton().getToggleState(), effect.GetBoolValue (kPropPower));

    ASSERT_EQ (effect.SetBoolValue (kPropPower, true, 0), kMxSuccess);
    EXPECT_TRUE (testAccess (slot).getEnableButton().getToggleState());
    ASSERT_EQ (setPointer (*channel.FindChild (kEffect, 0), kPropEffectInstance,
                           manager->CreatePluginByName ("Compressor").release()),
               kMxSuccess);
    const auto picture = renderOnStrip (block, "type0_input_inserts_loaded");
    // Both points are in the middle of an enable button: x is 1 + 51 + 10 = 62, and y is 41 in
    // slot 1 and 58 in slot 2. Slot 2 is empty, so its lamp is dark.
    EXPECT_GT (picture.getPixelAt (62, 15 + 17 + 9).getGreen(), picture.getPixelAt (62, 15 + 2 * 17 + 9).getGreen())
        << "the powered slot's lamp is lit, the empty one's is not";

    takeCalls();
    // The click turns the power off as one undoable step, and the undo must bring back both the
    // property and the lamp.
    click (testAccess (slot).getEnableButton());
    EXPECT_FALSE (effect.GetBoolValue (kPropPower));
    ASSERT_TRUE (undoManager.undo());
    EXPECT_TRUE (effect.GetBoolValue (kPropPower));
    EXPECT_TRUE (testAccess (slot).getEnableButton().getToggleState());

    // A null pointer unloads the plug-in behind the block's back; the slot must return to its
    // empty look.
    setPointer (effect, kPropEffectInstance, nullptr);
    EXPECT_FALSE (testAccess (slot).getEnableButton().isEnabled()) << "unloaded elsewhere";
    EXPECT_FALSE (testAccess (slot).getEnableButton().getToggleState());
    EXPECT_TRUE (testAccess (slot).getSelector().getButtonText().isEmpty());

    // Detaching the block must reach its slots too, or they would go on listening to the channel's
    // effects.
    block.detachFromMixerObject();
    EXPECT_EQ (slot.getMixerObject(), nullptr);
    EXPECT_EQ (testAccess<PropertyChangeListener> (slot).getNumPropertyListeners(), 0);
}

TEST_F (InsertBlocksTest, PlainClickOpensTheEditorOtherPressesTheMenu)
{
    auto& talvern = mixerOfType (0);
    auto& channel = inputOn (talvern, 0);
    KorvalaInputMicPreInsert preamp (&channel);
    preamp.attachToMixerObject (&channel);
    KorvalaInputInserts inserts (&channel);
    inserts.attachToMixerObject (&channel);
    auto& slot = *testAccess (inserts).getSlot (0);

    using M = juce::ModifierKeys;
    // A command of 0 stands for showing the menu. With nothing loaded there is no editor to open,
    // so no modifier is needed to get there.
    EXPECT_EQ (slot.getClickCommand ({}, false), 0) << "an empty slot always shows the menu";

    ASSERT_EQ (
        setPointer (*channel.FindChild (kEffect, 0), kPropEffectInstance, manager->CreatePluginByName ("EQ").release()),
        kMxSuccess);
    ASSERT_EQ (setPointer (channel, kPropCustomIntegratedPreamp, manager->CreatePluginByName ("Tube Preamp").release()),
               kMxSuccess);

    // One press and the command expected for it; arrow tells whether the press was on the
    // selector's arrow.
    struct Case
    {
        KorvalaInsert* slot;
        int modifiers;
        bool arrow;
        int command;
    };

    // The arrow and the right button lead to the menu even when a plug-in is loaded. Ctrl asks an
    // insert slot for the channel strip, but on a preamp slot it still gives the plain editor.
    for (const auto& c :
         { Case { &slot, M::leftButtonModifier, false, KorvalaInsert::showEditorCommand },
           Case { &slot, M::leftButtonModifier | M::ctrlModifier, false, KorvalaInsert::showChannelStripCommand },
           Case { &slot, M::rightButtonModifier, false, 0 }, Case { &slot, M::leftButtonModifier, true, 0 },
           Case { &testAccess (preamp).getSlot(), M::leftButtonModifier, false, KorvalaInsert::showEditorCommand },
           Case { &testAccess (preamp).getSlot(), M::leftButtonModifier | M::ctrlModifier, false,
                  KorvalaInsert::showEditorCommand } })
        EXPECT_EQ (c.slot->getClickCommand (M (c.modifiers), c.arrow), c.command)
            << testAccess (*c.slot).getSlotName() << " modifiers " << c.modifiers << " arrow " << c.arrow;
}

TEST_F (InsertBlocksTest, MenusListWhatTheSlotOffers)
{
    auto& talvern = mixerOfType (0);
    auto& channel = inputOn (talvern, 0);
    KorvalaInputMicPreInsert preamp (&channel);
    preamp.attachToMixerObject (&channel);
    KorvalaInputInserts inserts (&channel);
    inserts.attachToMixerObject (&channel);
    auto& slot = *testAccess (inserts).getSlot (0);
    using K = KorvalaInsert;

    // An empty insert slot: the options, then the plug-in list.
    auto [main, options] = idsOf (slot.createPlugInMenu (nullptr));
    // Guards the begin() + 2 below, which would run past the end of a shorter menu.
    ASSERT_GE (main.size(), 3u);
    EXPECT_EQ (itemsOf (slot.createPlugInMenu (nullptr)).front().second, "Options");
    // The slot is empty, so only the commands for the channel and for all inserts appear. There is
    // nothing to copy or remove here, and nothing has been copied to paste.
    EXPECT_EQ (options, (std::vector<int> { K::bypassChannelInsertsCommand, K::enableChannelInsertsCommand,
                                            K::bypassAllInsertsCommand, K::enableAllInsertsCommand, -1,
                                            K::removeChannelInsertsCommand, K::removeAllInsertsCommand }));
    std::vector<int> list;

    for (const auto& item : manager->GetPluginMenuItems (K::insertSlot))
        list.push_back (item.itemId);

    // Skips "Options" and the entry after it; the rest must be the manager's list in the same
    // order.
    EXPECT_EQ (std::vector<int> (main.begin() + 2, main.end()), list);

    // A loaded insert slot.
    ASSERT_EQ (
        setPointer (*channel.FindChild (kEffect, 0), kPropEffectInstance, manager->CreatePluginByName ("EQ").release()),
        kMxSuccess);
    // Kept in a variable because it is read twice, and findItem() points to an item found in it.
    const auto loadedMenu = slot.createPlugInMenu (nullptr);
    std::tie (main, options) = idsOf (loadedMenu);
    // Once a plug-in is loaded, the commands for that plug-in come before everything else in the
    // menu.
    EXPECT_EQ (std::vector<int> (main.begin(), main.begin() + 2),
               (std::vector<int> { K::removePlugInCommand, K::showEditorCommand }));
    EXPECT_EQ (std::vector<int> (options.begin(), options.begin() + 4),
               (std::vector<int> { K::showChannelStripCommand, -1, K::copyCommand, -1 }));
    EXPECT_EQ (findItem (loadedMenu, K::copyCommand)->text, "Copy \"EQ\"");

    // Copying an insert gives no paste to a preamp slot; copying a preamp does, to both.
    slot.performCommand (K::copyCommand);
    // The preamp slot is still empty, so its options hold the bulk preamp commands alone; a paste
    // entry would show up at the front of this list.
    std::tie (main, options) = idsOf (testAccess (preamp).getSlot().createPlugInMenu (nullptr));
    EXPECT_EQ (options, (std::vector<int> { K::bypassAllPreampsCommand, K::enableAllPreampsCommand, -1,
                                            K::removeAllPreampsCommand }));
    EXPECT_EQ (findItem (slot.createPlugInMenu (nullptr), K::pasteCommand)->text, "Paste \"EQ\"");

    // Loads the preamp through the channel itself. Unlike an insert, it has no effect child of its
    // own to set the pointer on.
    ASSERT_EQ (setPointer (channel, kPropCustomIntegratedPreamp, manager->CreatePluginByName ("Tube Preamp").release()),
               kMxSuccess);
    // Replaces the copied EQ, so from here on both kinds of slot offer the Tube Preamp.
    testAccess (preamp).getSlot().performCommand (K::copyCommand);
    std::tie (main, options) = idsOf (testAccess (preamp).getSlot().createPlugInMenu (nullptr));
    EXPECT_EQ (std::vector<int> (options.begin(), options.begin() + 4),
               (std::vector<int> { K::copyCommand, -1, K::pasteCommand, -1 }))
        << "a preamp slot has no channel strip";
    // The ids are looked up by slot kind: the preamp in the list for preamp slots, and the EQ in
    // the list of kind 0, which is the default.
    EXPECT_NE (std::find (main.begin(), main.end(), menuIdOf ("Tube Preamp", K::preampSlot)), main.end());
    EXPECT_EQ (std::find (main.begin(), main.end(), menuIdOf ("EQ")), main.end()) << "only preamps are offered";
    EXPECT_EQ (findItem (slot.createPlugInMenu (nullptr), K::pasteCommand)->text, "Paste \"Tube Preamp\"");
}

TEST_F (InsertBlocksTest, PasteAndRemoveReachTheSlot)
{
    auto& talvern = mixerOfType (0);
    auto& channel = inputOn (talvern, 0);
    KorvalaInputInserts inserts (&channel);
    inserts.attachToMixerObject (&channel);
    auto& first = *testAccess (inserts).getSlot (0);
    auto& second = *testAccess (inserts).getSlot (1);

    ASSERT_EQ (setPointer (*channel.FindChild (kEffect, 0), kPropEffectInstance,
                           manager->CreatePluginByName ("Delay").release()),
               kMxSuccess);
    // Copy and paste run on two different slots, so the copied plug-in has to be kept outside
    // them, in the plug-in manager.
    first.performCommand (KorvalaInsert::copyCommand);
    second.performCommand (KorvalaInsert::pasteCommand);
    auto* pasted = instanceOf (*channel.FindChild (kEffect, 1));
    ASSERT_NE (pasted, nullptr);
    // Two slots must not share one instance, or removing the plug-in from one would take it from
    // the other.
    EXPECT_NE (pasted, instanceOf (*channel.FindChild (kEffect, 0))) << "a copy of its own";
    EXPECT_EQ (pasted->getName(), "Vexa Delay");
    EXPECT_TRUE (channel.FindChild (kEffect, 1)->GetBoolValue (kPropPower)) << "a pasted plug-in is powered";
    EXPECT_EQ (testAccess (second).getSelector().getTooltip(), "Delay");

    // Removes from the second slot only; the first must keep its Delay. The channel-wide command
    // below then clears that one too.
    second.performCommand (KorvalaInsert::removePlugInCommand);
    EXPECT_EQ (instanceOf (*channel.FindChild (kEffect, 1)), nullptr);
    EXPECT_NE (instanceOf (*channel.FindChild (kEffect, 0)), nullptr);

    first.performCommand (KorvalaInsert::removeChannelInsertsCommand);
    EXPECT_EQ (instanceOf (*channel.FindChild (kEffect, 0)), nullptr);
}

TEST_F (InsertBlocksTest, APasteTheSlotRefusesLeavesItsPowerOff)
{
    auto& channel = inputOn (mixerOfType (0), 0);
    KorvalaInputMicPreInsert preamp (&channel);
    preamp.attachToMixerObject (&channel);

    // An EQ on the clipboard as a preamp: the preamp slot refuses it.
    auto eq = manager->CreatePluginByName ("EQ");
    ASSERT_NE (eq, nullptr);
    // Called on the manager directly, because the test needs a clipboard marked as a preamp that
    // holds an EQ.
    manager->CopyPlugin (KorvalaInsert::preampSlot, eq.get());
    // The original is gone before the paste, so the paste has to work from what CopyPlugin() kept.
    MixerPluginManager::DeletePlugin (std::move (eq));

    testAccess (preamp).getSlot().performCommand (KorvalaInsert::pasteCommand);
    // A refused paste must leave no preamp, no power and no lit lamp. A successful paste powers
    // the slot, so the power must not be switched on regardless of the result.
    EXPECT_FALSE (channel.GetBoolValue (kPropCustomIntegratedPreampExists));
    EXPECT_FALSE (channel.GetBoolValue (kPropCustomIntegratedPreampPower));
    EXPECT_FALSE (testAccess (testAccess (preamp).getSlot()).getEnableButton().getToggleState());
}

/** Two units, each with a powered plug-in on an input and on an aux bus, and a powered preamp on the first unit's
    first input; mix merge is on when both units are of one type. */
class BulkInsertCommandsTest : public InsertBlocksTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        InsertBlocksTest::SetUp();
        first = &mixerOfType (0);
        // The test parameter is the type of this second unit: 0 matches the first unit and turns
        // mix merge on, 1 does not.
        second = &loadTemplate (GetParam(), 32790);

        // Fills the list as first unit's input, first unit's aux bus, second unit's input, second
        // unit's aux bus. The expected values in the test rely on this order.
        for (auto* mixer : { first, second })
            for (auto* channel : { mixer->FindChild (kInput, 3), mixer->FindChild (kAuxBus, 0) })
            {
                // The plug-ins go into the third slot of the fourth input and of the first aux
                // bus, away from the first input, whose blocks issue the commands. A command that
                // stopped at its own channel would change none of them.
                auto* effect = channel->FindChild (kEffect, 2);
                ASSERT_EQ (setPointer (*effect, kPropEffectInstance, manager->CreatePluginByName ("Gate").release()),
                           kMxSuccess);
                ASSERT_EQ (effect->SetBoolValue (kPropPower, true, 0), kMxSuccess);
                effects.push_back (effect);
            }

        channel = &inputOn (*first, 0);
        ASSERT_EQ (
            setPointer (*channel, kPropCustomIntegratedPreamp, manager->CreatePluginByName ("Clean Preamp").release()),
            kMxSuccess);
        ASSERT_EQ (channel->SetBoolValue (kPropCustomIntegratedPreampPower, true, 0), kMxSuccess);
        // Built after the preamp is loaded and powered, so attaching has to pick up the existing
        // state.
        inserts = std::make_unique<KorvalaInputInserts> (channel);
        inserts->attachToMixerObject (channel);
        preamp = std::make_unique<KorvalaInputMicPreInsert> (channel);
        preamp->attachToMixerObject (channel);
    }

    // The blocks are attached to the channel, so they go before the base fixture takes the mixers
    // down.
    void TearDown() override
    {
        inserts.reset();
        preamp.reset();
        InsertBlocksTest::TearDown();
    }

    // Gives the power of each effect in the order of the list, so that one comparison covers both
    // units.
    std::vector<bool> powers() const
    {
        std::vector<bool> on;

        for (auto* effect : effects)
            on.push_back (effect->GetBoolValue (kPropPower));

        return on;
    }

    CMxMixer* first = nullptr;
    CMxMixer* second = nullptr;
    CMxInput* channel = nullptr;
    // Borrowed pointers: indices 0 and 1 belong to the first unit, 2 and 3 to the second, with the
    // input before the aux bus in each pair.
    std::vector<CMxBase*> effects;
    // Held by pointer because they need the channel, which is known only in SetUp(), and so that
    // TearDown() can end them early.
    std::unique_ptr<KorvalaInputInserts> inserts;
    std::unique_ptr<KorvalaInputMicPreInsert> preamp;
};

TEST_P (BulkInsertCommandsTest, BypassEnableAndRemoveReachTheUnitOrEveryUnitUnderMerge)
{
    const bool merged = GetParam() == 0;
    // Checks the premise first: without the right merge state, the expectations below would be
    // testing the wrong case.
    ASSERT_EQ (root().GetBoolValue (kPropMixMerge), merged);
    const std::vector<bool> allOff { false, false, false, false };
    const std::vector<bool> firstUnitOff { false, false, true, true };

    // Issued from an empty slot, since this channel has no insert loaded; the command does not
    // depend on the slot's own plug-in.
    testAccess (*inserts).getSlot (0)->performCommand (KorvalaInsert::bypassAllInsertsCommand);
    EXPECT_EQ (powers(), merged ? allOff : firstUnitOff) << "aux buses included; other units only under merge";
    EXPECT_TRUE (channel->GetBoolValue (kPropCustomIntegratedPreampPower)) << "inserts only";
    // Brings all four back on, so the preamp steps start from the same state in both runs. Without
    // merge the second unit was on already.
    testAccess (*inserts).getSlot (0)->performCommand (KorvalaInsert::enableAllInsertsCommand);
    EXPECT_EQ (powers(), (std::vector<bool> { true, true, true, true }));

    // The preamp commands are the counterpart: they must reach the powered preamp and leave the
    // four inserts as they are.
    testAccess (*preamp).getSlot().performCommand (KorvalaInsert::bypassAllPreampsCommand);
    EXPECT_FALSE (channel->GetBoolValue (kPropCustomIntegratedPreampPower));
    EXPECT_FALSE (testAccess (testAccess (*preamp).getSlot()).getEnableButton().getToggleState());
    EXPECT_FALSE (inputOn (*second, 0).GetBoolValue (kPropCustomIntegratedPreampExists)) << "only where one exists";
    EXPECT_EQ (powers(), (std::vector<bool> { true, true, true, true })) << "preamps only";

    testAccess (*preamp).getSlot().performCommand (KorvalaInsert::removeAllPreampsCommand);
    EXPECT_FALSE (channel->GetBoolValue (kPropCustomIntegratedPreampExists));

    // Without merge the second unit must keep its two plug-ins, so the last two checks compare
    // emptiness with the merge state.
    testAccess (*inserts).getSlot (0)->performCommand (KorvalaInsert::removeAllInsertsCommand);
    EXPECT_EQ (instanceOf (*effects[0]), nullptr);
    EXPECT_EQ (instanceOf (*effects[1]), nullptr);
    EXPECT_EQ (instanceOf (*effects[2]) == nullptr, merged);
    EXPECT_EQ (instanceOf (*effects[3]) == nullptr, merged);
}

// Runs the test with a second unit of type 0, where commands reach both units, and of type 1,
// where they stay in the first.
INSTANTIATE_TEST_SUITE_P (SecondUnitOfTypes, BulkInsertCommandsTest, ::testing::Values (0, 1));
