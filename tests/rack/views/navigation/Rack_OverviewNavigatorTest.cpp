/*
 * Sends mouse and key events to the two forms of the overview navigator and checks the selection,
 * the posted commands and the edited channels. The group form covers the whole rack and moves the
 * bank; the channel form covers the current bank and picks or edits channels in it. Both share one
 * document, so a change made through one is visible to the other. Reading the posted commands also
 * empties their list, so each comparison covers the events since the last reading.
 */
#include "tests/rack/views/overview/OverviewFixture.h"
#include "tests/rack/client/UnconnectedServer.h"

#include "rack/views/bridges/Rack_MeterBridge_OpenGL.h"
#include "rack/views/navigation/Rack_Overview_Navigator.h"

namespace
{
/** Navigators 3200 wide: the group navigator's 32 strips and the channel navigator's bank of 16 are 100 and 200
    wide. */
class Rack_OverviewNavigatorTest : public OverviewFixture
{
protected:
    // The navigators are members and so already exist when the mixer is set up here. Their bounds
    // decide the column widths that the tests count on.
    Rack_OverviewNavigatorTest()
    {
        setMixer (32, 16);

        for (auto* navigator : { &group, &channels })
        {
            navigator->setBounds (0, 0, 3200, 120);
            navigator->setVisible (true);
        }
    }

    // Gives the centre of a column, so rounding at the edges cannot move an event into the
    // neighbour: column 20 at a width of 100 is x = 2050.
    static juce::Point<float> at (float column, float width) { return { column * width + width / 2.0f, 60.0f }; }

    // The flag chooses the form: true for the group navigator, false for the channel navigator.
    Rack_Overview_Navigator group { *document, true }, channels { *document, false };
};
} // namespace

TEST_F (Rack_OverviewNavigatorTest, TheGroupNavigatorMovesTheBankAndShowsTheOverview)
{
    auto& selection = document->selection;
    selection.SetPage (Rack_Selection::kPageSnapshots);
    selection.SetOverviewOperation (Rack_Selection::kOperationPower);

    // Strip 20 lies right of the bank 0-15, so the bank moves until that strip is its last: 20 -
    // 15 = 5. Dragging on to strip 23 moves it by the same three strips to 8.
    group.mouseDown (mouse (group, at (20, 100)));
    EXPECT_EQ (selection.GetBankStart(), 5);
    group.mouseDrag (mouse (group, at (23, 100)));
    EXPECT_EQ (selection.GetBankStart(), 8) << "three strips further";
    group.mouseUp (mouse (group, at (23, 100)));
    EXPECT_EQ (selection.GetOverviewOperation(), (int) Rack_Selection::kOperationPower)
        << "scrolling keeps the operation";
    EXPECT_EQ (postedCommands().back(), kRackCommandOverview);

    // A double click opens the clicked channel's strip from the overview, and refreshes elsewhere.
    selection.SetPage (Rack_Selection::kPageOverview);
    // The last argument is the click count. Strip 12 lies within the bank 8-23.
    group.mouseDown (mouse (group, at (12, 100), 2));
    EXPECT_EQ (selection.GetChannel(), 12);
    EXPECT_EQ (postedCommands(), std::vector<int> { kRackCommandChannelStripEdit });
}

TEST_F (Rack_OverviewNavigatorTest, TheChannelNavigatorSelectsAChannel)
{
    auto& selection = document->selection;
    // On a channel page, choosing a channel keeps the page and just refreshes it. From the
    // snapshots page, which shows no single channel, it opens the channel strip instead.
    selection.SetPage (Rack_Selection::kPageChannelSettings);
    drag (channels, { at (4, 200) });
    EXPECT_EQ (selection.GetChannel(), 4);
    EXPECT_EQ (postedCommands(), std::vector<int> { kRackCommandRefreshDisplay });

    selection.SetPage (Rack_Selection::kPageSnapshots);
    drag (channels, { at (6, 200) });
    EXPECT_EQ (selection.GetChannel(), 6);
    EXPECT_EQ (postedCommands(), std::vector<int> { kRackCommandChannelStripEdit });
}

TEST_F (Rack_OverviewNavigatorTest, OnTheOverviewItMovesCopiesPastesAndIsolatesWholeChannels)
{
    const UnconnectedServer server (client); // edits are taken as sent
    auto& selection = document->selection;
    selection.SetPage (Rack_Selection::kPageOverview);
    // Each character is one slot of the channel and a dot is an empty slot.
    fill (2, "AB......");
    fill (4, "..C.....");

    selection.SetOverviewOperation (Rack_Selection::kOperationMove);
    drag (channels, { at (2, 200), at (2, 200) });
    EXPECT_EQ (slots (2), "AB......") << "released where it began: nothing moves";
    // The drag passes over channel 4, whose contents must survive: the copy below takes them from
    // there.
    drag (channels, { at (2, 200), at (4, 200), at (6, 200) });
    EXPECT_EQ (slots (2), "........");
    EXPECT_EQ (slots (6), "AB......");

    selection.SetOverviewOperation (Rack_Selection::kOperationCopy);
    // One click picks the source and switches the operation to paste by itself, so the next drag
    // already pastes.
    drag (channels, { at (4, 200) });
    EXPECT_EQ (selection.GetOverviewOperation(), (int) Rack_Selection::kOperationPaste);
    EXPECT_TRUE (selection.copySourceSet && selection.copyWholeChannel);
    EXPECT_EQ (selection.copySourceChannel, 4);
    // Each channel the drag touches gets a copy, while channel 10, next to its end, stays empty.
    drag (channels, { at (7, 200), at (8, 200), at (9, 200) });
    for (const int channel : { 7, 8, 9 })
        EXPECT_EQ (slots (channel), "..C.....") << channel;
    EXPECT_EQ (slots (10), "........");

    selection.SetOverviewOperation (Rack_Selection::kOperationIsolate);
    // Channel 1 starts isolated, so pressing on it switches to off, and the drag carries that same
    // state to 2 and 3 instead of toggling each of them.
    session.SetIsolate (1, true);
    // The events are sent one by one here, to look at the state between the drag and the release:
    // the preview has changed, the session has not.
    channels.mouseDown (mouse (channels, at (1, 200)));
    channels.mouseDrag (mouse (channels, at (3, 200)));
    EXPECT_FALSE (channels.GetIsolatePreview (1) || channels.GetIsolatePreview (2) || channels.GetIsolatePreview (3));
    EXPECT_TRUE (session.IsIsolated (1)) << "nothing is sent before the release";
    channels.mouseUp (mouse (channels, at (3, 200)));
    EXPECT_FALSE (session.IsIsolated (1) || session.IsIsolated (2) || session.IsIsolated (3));
    // After the release the shared editor is back at mode 0, so the gesture is finished for other
    // views as well.
    EXPECT_EQ (document->overviewEditor.mode, 0);
}

TEST_F (Rack_OverviewNavigatorTest, ArrowKeysMoveThroughChannelsAndBanksWithoutModifiers)
{
    auto& selection = document->selection;
    selection.SetPage (Rack_Selection::kPageChannelStripEdit);
    EXPECT_TRUE (channels.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (selection.GetChannel(), 1);
    EXPECT_EQ (postedCommands(), std::vector<int> { kRackCommandChannelStripEdit });

    EXPECT_TRUE (group.keyPressed (juce::KeyPress (juce::KeyPress::rightKey)));
    // The group navigator steps by a whole bank of 16, which with 32 channels also reaches the
    // last bank.
    EXPECT_EQ (selection.GetBankStart(), 16);
    // Empties the list, so the comparison at the end of the test sees nothing from this step.
    postedCommands();

    for (const int key : { juce::KeyPress::upKey, juce::KeyPress::downKey, juce::KeyPress::leftKey,
                           juce::KeyPress::rightKey, juce::KeyPress::returnKey })
    {
        // With shift held, the keys are left unhandled, so they stay available to other
        // components.
        EXPECT_FALSE (channels.keyPressed (juce::KeyPress (key, juce::ModifierKeys::shiftModifier, 0)));
        EXPECT_FALSE (group.keyPressed (juce::KeyPress (key, juce::ModifierKeys::shiftModifier, 0)));
    }

    EXPECT_FALSE (channels.keyPressed (juce::KeyPress ('a')));
    selection.SetPage (Rack_Selection::kPageOverview);
    EXPECT_TRUE (channels.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    // On the overview the down key leads into the channel: the first command shows its strip, the
    // second follows to give it the focus.
    EXPECT_EQ (postedCommands(), (std::vector<int> { kRackCommandChannelStripEdit, kRackCommandChannelFocus }));
}

TEST_F (Rack_OverviewNavigatorTest, TheGroupNavigatorShowsTheStripsOwnLevelsBeforeAndAfterATreeRead)
{
    // Meters 0 and 1 are each strip's own level; 2 and 3 the aux-1 send on all but MADI units, silent while that
    // send is bypassed. A navigator made afresh and one that has read a tree show the same meters.
    auto* bridge = testAccess (group).GetMeterBridge();
    ASSERT_NE (bridge, nullptr);
    // False stands for the first pair, meters 0 and 1. It is checked before and after the tree is
    // read, as either step could set the pair.
    EXPECT_FALSE (bridge->GetMeterPair());

    group.MixerTreeChanged();
    EXPECT_FALSE (bridge->GetMeterPair());
}
