/*
 * Tests the channel column as a source of commands: plug-in names, button clicks, keys and mouse
 * presses go in, and a recorder notes which command IDs the document's command manager performs.
 * Commands are posted, so each action is wrapped in commandsOf(), which runs the message loop
 * before it returns the list. Page, channel and insert of the shared selection decide what an
 * input means, and the tests set them first. The last test also covers the column's layout.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/rack/views/RackCommandRecorder.h"
#include "tests/rack/views/RackMixerTreeFixture.h"

#include "rack/views/bridges/Rack_FaderBridge.h"
#include "rack/views/channel/Rack_Channel.h"
#include "rack/views/channel/Rack_ChannelKeyboardFocus.h"
#include "rack/views/framework/Rack_CommandID.h"

namespace
{
class Rack_ChannelTest : public RackMixerTreeFixture
{
protected:
    Rack_ChannelTest()
    {
        Rack_MeterBridge_OpenGL::SetOpenGLEnabled (false);
        setMixer (6, 4);
        section = std::make_unique<Rack_Channel> (*document);
        section->setBounds (0, 0, 252, 900);
        section->setVisible (true);
    }

    ~Rack_ChannelTest() override
    {
        // The section goes while recorder and document still exist. The command manager belongs to
        // the document, which outlives the recorder, so its first target is cleared before the
        // recorder is destroyed.
        section.reset();
        document->commandManager.setFirstCommandTarget (nullptr);
        Rack_MeterBridge_OpenGL::SetOpenGLEnabled (true);
    }

    /** The commands performed from now until the posted ones have run. */
    std::vector<int> commandsOf (const std::function<void()>& action)
    {
        // Clears what ran earlier, but commands that are posted and still waiting will run below
        // and be counted too. Setup that posts commands needs its own pump first.
        recorder.performed.clear();
        action();
        // Commands are posted, and a command may post another.
        pumpPendingMessages();
        return recorder.performed;
    }

    void name (int channel, int slot, const juce::String& value)
    {
        // Delivers the name as if the mixer had sent it, so the section hears it only through a
        // subscription to that path.
        client.DispatchValue (client.mixerPaths.GetEffectValuePath (channel, slot, kPropEffectName), value);
    }

    std::unique_ptr<Rack_Document> document = makeDocument();
    RackCommandRecorder recorder { document->commandManager };
    std::unique_ptr<Rack_Channel> section;
};

using Commands = std::vector<int>;
} // namespace

TEST_F (Rack_ChannelTest, AnEmptiedSlotOrChannelSendsTheWindowToAssignmentOrPresets)
{
    auto& selection = document->selection;
    name (1, 2, "Vexa EQ");
    name (1, 5, "Vexa Delay");
    selection.SetChannel (1);
    selection.SetInsert (2);
    selection.SetPage (Rack_Selection::kPagePlugInEdit);
    // Slot 7 has had no name yet; the section listens to a slot before anything is loaded there.
    EXPECT_TRUE (testAccess<Rack_Path_Listener> (*section).IsSubscribedTo (
        client.mixerPaths.GetEffectValuePath (1, 7, kPropEffectName)));
    EXPECT_FALSE (testAccess<Rack_Path_Listener> (*section).IsSubscribedTo (
        client.mixerPaths.GetEffectValuePath (0, 0, kPropEffectName)));

    EXPECT_EQ (commandsOf ([&] { name (1, 5, ""); }), Commands {}) << "another slot emptied";
    // On the plug-in page it is the selected insert that counts: slot 5 went without a command,
    // slot 2 sends the window to the assignment page.
    EXPECT_EQ (commandsOf ([&] { name (1, 2, ""); }), Commands { kRackCommandAssignPlugIn });

    selection.SetPage (Rack_Selection::kPageChannelStripEdit);
    // On the channel strip page the whole channel counts. Slots 3 and 4 are filled, so emptying 3
    // does nothing, and emptying 4, the last one, asks for the presets.
    name (1, 4, "Vexa Gate");
    EXPECT_EQ (commandsOf ([&] { name (1, 3, "Vexa EQ"); }), Commands {});
    EXPECT_EQ (commandsOf ([&] { name (1, 3, ""); }), Commands {});
    EXPECT_EQ (commandsOf ([&] { name (1, 4, ""); }), Commands { kRackCommandChannelStripPresets });

    // Off the channel pages a tree reply drops the subscriptions.
    selection.SetPage (Rack_Selection::kPageOverview);
    section->MixerTreeChanged();
    EXPECT_TRUE (testAccess<Rack_Path_Listener> (*section).GetPaths().empty());
}

TEST_F (Rack_ChannelTest, TheNameButtonGoesToTheChannelSettingsAndBack)
{
    auto& selection = document->selection;
    selection.SetPage (Rack_Selection::kPageChannelSettings);
    EXPECT_TRUE (testAccess (*section).GetNameButton().getToggleState());
    // From the settings page the button leads back to the page shown before. No such page has been
    // visited yet, so the default is used.
    EXPECT_EQ (commandsOf ([&] { testAccess (*section).GetNameButton().triggerClick(); }),
               Commands { kRackCommandChannelStripEdit })
        << "the first return page is the channel strip editor";

    selection.SetPage (Rack_Selection::kPagePlugInEdit);
    EXPECT_FALSE (testAccess (*section).GetNameButton().getToggleState());
    EXPECT_EQ (commandsOf ([&] { testAccess (*section).GetNameButton().triggerClick(); }),
               Commands { kRackCommandChannelSettings });
    selection.SetPage (Rack_Selection::kPageChannelSettings);
    // The plug-in page was visited in between, so now the way back leads there.
    EXPECT_EQ (commandsOf ([&] { testAccess (*section).GetNameButton().triggerClick(); }),
               Commands { kRackCommandPlugInEdit });

    // Only the selected channel's name shows, and only while the section shows.
    selection.SetChannel (2);
    section->setVisible (false);
    session.SetChannelName (2, "Drums");
    EXPECT_FALSE (testAccess (*section).GetNameButton().getButtonText().contains ("Drums"));
    section->setVisible (true);
    session.SetChannelName (4, "Bass");
    // Channels are counted from 0 inside and from 1 on screen, so channel 2 reads "3". The name
    // that arrived while the section was hidden has not been picked up.
    EXPECT_EQ (testAccess (*section).GetNameButton().getButtonText(), "3");
    session.SetChannelName (2, "Vocals");
    EXPECT_TRUE (testAccess (*section).GetNameButton().getButtonText().contains ("Vocals"));
}

TEST_F (Rack_ChannelTest, ArrowKeysWalkTheSlotsAndChannels)
{
    auto& selection = document->selection;
    auto& keys = testAccess (*section).GetKeyboardFocusComponent();
    selection.SetChannel (2);

    // The slots run from 0 to 7. On page 0, up from slot 0 leaves the list for the channel
    // selector and down from slot 7 for the channel strip. On page 3 the walk enters from outside:
    // from slot 4, down lands on 0 and up on 7. Left and right change the channel and keep the
    // slot.
    const struct
    {
        int page, slot, key;
        juce::ModifierKeys mods;
        bool handled;
        int slotAfter, channelAfter;
        Commands commands;
    } cases[] = {
        { 0, 3, juce::KeyPress::upKey, {}, true, 2, 2, { kRackCommandPlugInEdit } },
        { 0, 0, juce::KeyPress::upKey, {}, true, 0, 2, { kRackCommandChannelSelectFocus } },
        { 0, 7, juce::KeyPress::downKey, {}, true, 7, 2, { kRackCommandChannelStripEdit } },
        { 1, 4, juce::KeyPress::downKey, {}, true, 5, 2, { kRackCommandPlugInEdit } },
        { 3, 4, juce::KeyPress::downKey, {}, true, 0, 2, { kRackCommandPlugInEdit } },
        { 3, 4, juce::KeyPress::upKey, {}, true, 7, 2, { kRackCommandPlugInEdit } },
        { 0, 1, juce::KeyPress::leftKey, {}, true, 1, 1, { kRackCommandChannelStripEdit } },
        { 5, 1, juce::KeyPress::rightKey, {}, true, 1, 3, { kRackCommandRefreshDisplay } },
        { 0, 1, juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, false, 1, 2, {} },
        { 0,
          1,
          juce::KeyPress::returnKey,
          {},
          true,
          1,
          2,
          { kRackCommandAssignPlugIn, kRackCommandAssignCategoryFocus } },
        { 3,
          1,
          juce::KeyPress::returnKey,
          {},
          true,
          1,
          2,
          { kRackCommandChannelStripPresets, kRackCommandPresetsFocus } },
        { 0, 1, 'x', {}, false, 1, 2, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("page " + juce::String (c.page) + " slot " + juce::String (c.slot) + " key "
                      + juce::String (c.key));
        // Earlier cases move the channel and the slot, so each case sets its own starting point.
        selection.SetChannel (2);
        selection.SetPage (c.page);
        selection.SetInsert (c.slot);
        bool handled = false;
        EXPECT_EQ (commandsOf ([&] { handled = keys.keyPressed (juce::KeyPress (c.key, c.mods, 0)); }), c.commands);
        // An unhandled key must report false, so that it can go on to other key listeners.
        EXPECT_EQ (handled, c.handled);
        EXPECT_EQ (selection.GetInsert(), c.slotAfter);
        EXPECT_EQ (selection.GetChannel(), c.channelAfter);
    }

    // Return on a slot with a plug-in opens its presets.
    name (2, 1, "Vexa EQ");
    selection.SetPage (Rack_Selection::kPagePlugInEdit);
    selection.SetInsert (1);
    // The same key on the empty slot in the table asked for an assignment instead; the slot's
    // content decides.
    EXPECT_EQ (commandsOf ([&] { keys.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }),
               (Commands { kRackCommandPlugInPresets, kRackCommandPresetsFocus }));
}

TEST_F (Rack_ChannelTest, TheChannelStripRowSwitchesEditorsAndTheColumnFollowsItsSide)
{
    auto& selection = document->selection;
    auto& keys = testAccess (*section).GetKeyboardFocusComponent();
    selection.SetChannel (3);
    selection.SetPage (Rack_Selection::kPagePlugInEdit);
    ASSERT_EQ (testAccess (*section).GetNumRows(), 8);

    // 8 rows of 60 and the "CHANNEL STRIP" row 14 below them.
    EXPECT_EQ (keys.getBounds(), juce::Rectangle<int> (0, 72, 192, 560));
    EXPECT_EQ (testAccess (*section).GetNameButton().getBounds(), juce::Rectangle<int> (0, 0, 192, 60));
    EXPECT_EQ (section->GetRow (7).getBounds(), juce::Rectangle<int> (0, 420, 192, 60));
    // The two bridges share the column evenly: 60 + 417 = 477 is where the second starts, and it
    // ends at 894 of 900.
    EXPECT_EQ (testAccess (*section).GetInputBridge().getBounds(), juce::Rectangle<int> (0, 60, 60, 417));
    EXPECT_EQ (testAccess (*section).GetOutputBridge().getBounds(), juce::Rectangle<int> (0, 477, 60, 417));
    // The column is 60 wide and stands at the right edge: 252 - 60 = 192, which is also the width
    // left for the rows.
    EXPECT_EQ (testAccess (*section).GetInputBridge().getParentComponent()->getBounds(),
               juce::Rectangle<int> (192, 0, 60, 900));
    // Both bridges belong to the selected channel; the upper one shows its gain and the lower one
    // its fader level.
    EXPECT_EQ (testAccess (testAccess (*section).GetInputBridge()).GetFixedChannel(), 3);
    EXPECT_TRUE (testAccess (testAccess (*section).GetInputBridge()).IsGain());
    EXPECT_FALSE (testAccess (testAccess (*section).GetOutputBridge()).IsGain());

    // Calls the handler directly, with y counted from the top of the keyboard focus component and
    // not of the section.
    const auto click = [&] (int y)
    {
        keys.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 50.0f, (float) y }, {},
                                          juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &keys, &keys,
                                          juce::Time(), { 50.0f, (float) y }, juce::Time(), 1, false));
    };
    EXPECT_EQ (commandsOf ([&] { click (560 - 60); }), Commands {}) << "the row's top line is outside";
    EXPECT_EQ (commandsOf ([&] { click (530); }), Commands { kRackCommandChannelStripEdit });
    selection.SetPage (Rack_Selection::kPageChannelStripEdit);
    // The row works as a toggle: from the plug-in editor it opens the channel strip editor, and
    // from there it leads back.
    EXPECT_EQ (commandsOf ([&] { click (530); }), Commands { kRackCommandPlugInEdit });

    preferences.SetColumnLocation (2);
    // With the column on the left, the rows move right by its width of 60.
    EXPECT_EQ (testAccess (*section).GetInputBridge().getParentComponent()->getX(), 0);
    EXPECT_EQ (keys.getX(), 60);
}
