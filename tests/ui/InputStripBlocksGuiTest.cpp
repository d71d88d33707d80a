/*
 * Checks the parts of the input strip blocks that need a window on the screen: presses on slots
 * and faders, the menus they open and the plug-in editor windows. A menu is answered by a
 * timer-driven helper, which has to exist before the call that opens the menu; the test then waits
 * in awaitChoice() and reads the result from the channel. Editor windows are found through the
 * plug-in instance they show.
 */
#include "tests/ui/UiTestAccess.h"
#include "BlockTestFixture.h"

#include "platform/plugins/VexaHost.h"
#include "ui/blocks/KorvalaInputFader.h"
#include "ui/blocks/KorvalaInputInserts.h"
#include "ui/blocks/KorvalaInputOutputRoutingComp.h"
#include "ui/plugins/VexaPluginEditor.h"
#include "platform/services/ScopedInstall.h"

#include <optional>

namespace
{
/** Once a menu is open (it is then the modal component), moves down its items and picks the one reached. */
class MenuKeys : private juce::Timer
{
public:
    /** Picks the item that many steps down; the open menu's picture goes to KORVALA_SNAPSHOT_DIR under the name. */
    MenuKeys (int itemsDown, const juce::String& pictureName)
        : downs (itemsDown)
        , name (pictureName)
    {
        // Polls every 10 ms, because the menu is not open yet when this object is made.
        startTimer (10);
    }

    /** Runs the message loop until the item was picked and the menu's answer carried out; false when no menu came. */
    bool awaitChoice() const
    {
        // Both conditions are needed. Without the flag the wait would end before the menu has
        // opened, as nothing is modal then either; without the modal check it would end while the
        // menu is still closing.
        const bool closed =
            pumpMessagesUntil ([this] { return picked && juce::Component::getCurrentlyModalComponent() == nullptr; });
        // The chosen item's action may still be queued when the menu has closed, so the queue is
        // run before the test looks at the result.
        pumpPendingMessages();
        return closed;
    }

private:
    void timerCallback() override
    {
        if (auto* menu = juce::Component::getCurrentlyModalComponent())
        {
            // Stopped before the menu is handled, so one object makes one choice.
            stopTimer();
            snapshotOf (*menu, name);

            // Items that cannot be chosen are skipped by the key, so the count covers selectable
            // items only: 2 picks the second of them.
            for (int i = 0; i < downs; ++i)
                menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));

            menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            picked = true;
        }
    }

    // Written by the timer and read inside the message loop of awaitChoice(), both on the message
    // thread, so it needs no lock.
    bool picked = false;
    const int downs;
    const juce::String name;
};

// Fetches the raw plug-in pointer through a value buffer; null means that the slot is empty.
// Callers only look at the plug-in and must not delete it.
juce::AudioPluginInstance* instanceOf (CMxBase& effect)
{
    CMxValueBuffer value;
    effect.GetPropertyValue (kPropEffectInstance, value.data());
    return static_cast<juce::AudioPluginInstance*> (CMxValueBuffer::GetPointer (value.data()));
}
} // namespace

/** A block on a window on the screen, so presses, menus and editor windows work as for a user. */
class InputStripBlocksGuiTest : public BlockTest
{
protected:
    void SetUp() override
    {
        BlockTest::SetUp();
        // Held in an optional so that it can start here and end in TearDown(), before the base
        // fixture is taken down.
        editorMaker.emplace (&VexaHost::setEditorMaker, &VexaPluginEditor::create);
        manager = MixerPluginManager::getInstance();
        talvern = &mixerOfType (0);
        // Index 4 is the fifth input, which the window titles below call ANALOG 5.
        channel = &inputOn (*talvern, 4);
        window.setSize (200, 400);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    // Undoes SetUp() in reverse: first the window, then the editor maker, then the base fixture.
    void TearDown() override
    {
        window.removeAllChildren();
        window.removeFromDesktop();
        editorMaker.reset();
        BlockTest::TearDown();
    }

    // Sends the mouse-down alone, with the press position equal to the current one. That is enough
    // for the slots and menus, which react to the press.
    void press (juce::Component& component, juce::Point<float> at, juce::ModifierKeys modifiers)
    {
        component.mouseDown (mouseEventOn (component, at, at, modifiers));
    }

    std::optional<ScopedInstall<VexaHost::EditorMaker>> editorMaker;
    // The pointers below are borrowed and are set anew for each test in SetUp().
    MixerPluginManager* manager = nullptr;
    CMxMixer* talvern = nullptr;
    CMxInput* channel = nullptr;
    juce::Component window;
};

TEST_F (InputStripBlocksGuiTest, PressingALoadedSlotOpensItsEditorNamedAfterTheChannel)
{
    // Stereo links input 5 with 6, which is why the titles below read 5/6.
    ASSERT_EQ (channel->SetBoolValue (kPropStereo, true, 0), kMxSuccess);
    ASSERT_EQ (setPointer (*channel->FindChild (kEffect, 0), kPropEffectInstance,
                           manager->CreatePluginByName ("EQ").release()),
               kMxSuccess);
    // Slot 1 stays empty between the two loaded ones, so the count of 2 in the strip window shows
    // that only loaded slots are taken.
    ASSERT_EQ (setPointer (*channel->FindChild (kEffect, 2), kPropEffectInstance,
                           manager->CreatePluginByName ("Reverb").release()),
               kMxSuccess);
    KorvalaInputInserts block (channel);
    window.addAndMakeVisible (block);
    block.attachToMixerObject (channel);
    auto& slot = *testAccess (block).getSlot (0);
    auto* eq = instanceOf (*channel->FindChild (kEffect, 0));

    // x 30 is on the name part of the selector; the arrow is at its left end, where another test
    // presses at x 4.
    press (testAccess (slot).getSelector(), { 30.0f, 9.0f },
           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    auto* editor = PluginWindow::FindWindowFor (eq);
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isVisible());
    EXPECT_EQ (editor->getName(), "ANALOG 5/6, Insert 1: EQ") << "a linked pair is named for both channels";

    // Ctrl: one window with the editors of the whole channel.
    press (testAccess (slot).getSelector(), { 30.0f, 9.0f },
           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    // Looked up again, because the plug-in is now shown in the strip window instead of its own.
    auto* strip = PluginWindow::FindWindowFor (eq);
    ASSERT_NE (strip, nullptr);
    EXPECT_EQ (strip->getName(), "ANALOG 5/6 Channel Strip");
    EXPECT_EQ (testAccess (*strip).GetPlugins().size(), 2);
    EXPECT_EQ (strip, PluginWindow::FindWindowFor (instanceOf (*channel->FindChild (kEffect, 2))));
    snapshotOf (*strip, "channel_strip_window");

    block.detachFromMixerObject();
    EXPECT_EQ (PluginWindow::FindWindowFor (eq), nullptr) << "detaching closes the editors of its slots";
}

TEST_F (InputStripBlocksGuiTest, SlotMenuLoadsAPlugInPoweredWithItsEditorInFront)
{
    KorvalaInputInserts block (channel);
    window.addAndMakeVisible (block);
    block.attachToMixerObject (channel);
    auto& slot = *testAccess (block).getSlot (1);

    // Down once reaches "Options", twice the first plug-in of the list.
    const MenuKeys keys { 2, "insert_slot_menu_empty" };
    press (testAccess (slot).getSelector(), { 30.0f, 9.0f },
           juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    ASSERT_TRUE (keys.awaitChoice());

    auto* effect = channel->FindChild (kEffect, 1);
    auto* loaded = instanceOf (*effect);
    ASSERT_NE (loaded, nullptr);
    // The instance's name starts with the maker's name, which the menu text leaves out.
    EXPECT_EQ (loaded->getName(), "Vexa " + manager->GetPluginMenuItems (0).front().text);
    EXPECT_TRUE (effect->GetBoolValue (kPropPower)) << "loaded powered";
    EXPECT_TRUE (testAccess (slot).getEnableButton().getToggleState());
    auto* editor = PluginWindow::FindWindowFor (loaded);
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (editor->isVisible());
    EXPECT_EQ (editor->getName(), "ANALOG 5, Insert 2: " + manager->GetPluginMenuItems (0).front().text);

    // A press on the arrow shows the menu of a loaded slot too: "Remove Plug-In" is its first item.
    const MenuKeys arrowKeys { 1, "insert_slot_menu_loaded" };
    press (testAccess (slot).getSelector(), { 4.0f, 9.0f },
           juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE (arrowKeys.awaitChoice());
    EXPECT_EQ (instanceOf (*effect), nullptr);
    EXPECT_FALSE (testAccess (slot).getEnableButton().isEnabled());
}

TEST_F (InputStripBlocksGuiTest, CopyMixMenuOpensFromTheFaderAndThePan)
{
    // Every input gets the same fader level, so the loop after the copy can expect 0.5 on each AUX
    // 1 send.
    for (int i = 0; i < talvern->NumChildrenOfType (kInput); ++i)
        ASSERT_EQ (input (*talvern, i).SetFloatValue (kPropFaderLevelTapered, 0.5f, 0), kMxSuccess);

    KorvalaInputFader block (channel);
    window.addAndMakeVisible (block);
    const auto before = testAccess (block).getFader().getValue();

    // HP 1, HP 2, AUX 1.
    const MenuKeys keys { 3, "copy_mix_menu" };
    press (testAccess (block).getFader(), { 14.0f, 100.0f },
           juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    ASSERT_TRUE (keys.awaitChoice());

    for (int i = 0; i < talvern->NumChildrenOfType (kInput); ++i)
        EXPECT_FLOAT_EQ (input (*talvern, i).GetFloatValue (kPropAux1SendLevelTapered), 0.5f) << i;

    // Continues the press that opened the menu, from y 100 up to y 10 with the right button still
    // down.
    testAccess (block).getFader().mouseDrag (
        mouseEventOn (testAccess (block).getFader(), { 14.0f, 10.0f }, { 14.0f, 100.0f },
                      juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), true));
    EXPECT_DOUBLE_EQ (testAccess (block).getFader().getValue(), before)
        << "the press that opened the menu drags nothing";
    // Ends that gesture before the pan knob is pressed.
    testAccess (block).getFader().mouseUp (
        mouseEventOn (testAccess (block).getFader(), { 14.0f, 10.0f }, { 14.0f, 100.0f }, {}, true));

    // HP 2 from the pan knob.
    const MenuKeys panKeys { 2, "copy_mix_menu_from_pan" };
    press (*testAccess (block).getPanKnob(), { 23.0f, 20.0f },
           juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    ASSERT_TRUE (panKeys.awaitChoice());
    EXPECT_FLOAT_EQ (input (*talvern, 0).GetFloatValue (kPropHP2SendLevelTapered), 0.5f);
}

TEST_F (InputStripBlocksGuiTest, OutputChooserMenuEndsWithTheFreeRoutes)
{
    ASSERT_EQ (input (*talvern, 0).SetIntValue (kPropOutputDestination, 8, 0), kMxSuccess);
    KorvalaInputOutputRoutingComp block (channel);
    window.addAndMakeVisible (block);

    // "Monitor", then "Line 1" (taken by another input, so disabled, and skipped), then "Line 2".
    const MenuKeys keys { 2, "output_routing_menu" };
    // Opened by a direct call instead of a press. The helper above is already polling by then.
    testAccess (block).getChooser()->showChooser();
    ASSERT_TRUE (keys.awaitChoice());
    EXPECT_EQ (channel->GetIntValue (kPropOutputDestination), 9);
    EXPECT_EQ (testAccess (block).getChooser()->getText(), "Line 2");
}
