/*
 * Tests the bar that chooses the overview's operation, together with the delay groups layer whose
 * pages the bar offers. The two share the document's selection: the bar writes the operation, gain
 * side and page there and follows changes made elsewhere, while the layer's height sets the page
 * count. Time passes only through ticks of the blink manager that the tests give by hand, so
 * time-outs need no waiting.
 */
#include "tests/rack/RackTestAccess.h"
#include "OverviewFixture.h"
#include "tests/rack/client/UnconnectedServer.h"

#include "rack/views/overview/Rack_Overview_Groups.h"
#include "rack/views/overview/Rack_Overview_Operations.h"

namespace
{
class Rack_OverviewOperationsTest : public OverviewFixture
{
protected:
    // No groups layer is made here; the tests that need one choose its height through
    // makeGroups().
    Rack_OverviewOperationsTest()
    {
        setMixer (8, 8);
        bar = std::make_unique<Rack_Overview_Operations> (*document);
        bar->setBounds (0, 0, 192, 800);
    }

    // Both components refer to the document of the base class and go before it.
    ~Rack_OverviewOperationsTest() override
    {
        groups.reset();
        bar.reset();
    }

    // triggerClick() posts the click, so it takes effect only when the messages are pumped.
    void click (juce::Button& button)
    {
        button.triggerClick();
        pumpPendingMessages();
    }
    int operation() { return document->selection.GetOverviewOperation(); }

    /** A groups layer of 8 columns 100 wide. */
    Rack_Overview_Groups& makeGroups (int height)
    {
        groups = std::make_unique<Rack_Overview_Groups> (*document);
        groups->setBounds (0, 0, 800, height);
        return *groups;
    }

    std::unique_ptr<Rack_Overview_Operations> bar;
    std::unique_ptr<Rack_Overview_Groups> groups;
};
} // namespace

TEST_F (Rack_OverviewOperationsTest, ButtonsChooseAndCancelTheOperation)
{
    click (testAccess (*bar).GetPowerButton());
    EXPECT_EQ (operation(), (int) Rack_Selection::kOperationPower);
    EXPECT_TRUE (testAccess (*bar).GetPowerButton().getToggleState());
    // Pressing the button of the operation in force cancels it, and its toggle state follows.
    click (testAccess (*bar).GetPowerButton());
    EXPECT_EQ (operation(), 0);
    EXPECT_FALSE (testAccess (*bar).GetPowerButton().getToggleState());

    click (testAccess (*bar).GetMoveButton());
    // Choosing another operation replaces the one in force, so Move is no longer lit.
    click (testAccess (*bar).GetIsolateButton());
    EXPECT_EQ (operation(), (int) Rack_Selection::kOperationIsolate);
    EXPECT_FALSE (testAccess (*bar).GetMoveButton().getToggleState());

    // A copy that became a paste reads "PASTE"; the button then cancels it.
    click (testAccess (*bar).GetCopyButton());
    // Set as the inserts layer does after copying a used slot; the same button now stands for the
    // paste.
    document->selection.SetOverviewOperation (Rack_Selection::kOperationPaste);
    EXPECT_EQ (testAccess (*bar).GetCopyButton().getButtonText(), "PASTE");
    EXPECT_TRUE (testAccess (*bar).GetCopyButton().getToggleState());
    click (testAccess (*bar).GetCopyButton());
    EXPECT_EQ (operation(), 0);
    EXPECT_EQ (testAccess (*bar).GetCopyButton().getButtonText(), "COPY");

    // Gain sides leave the operation alone; a selection change ends it.
    click (testAccess (*bar).GetDefaultButton());
    click (testAccess (*bar).GetInputsButton());
    EXPECT_EQ (document->selection.GetGainSide(), 0);
    EXPECT_TRUE (testAccess (*bar).GetInputsButton().getToggleState()
                 && ! testAccess (*bar).GetBothButton().getToggleState());
    EXPECT_EQ (operation(), (int) Rack_Selection::kOperationDefault);
    // Changing the selected channel cancels even an operation chosen on purpose.
    document->selection.SetChannel (3);
    EXPECT_EQ (operation(), 0);
}

TEST_F (Rack_OverviewOperationsTest, AnIdleOperationEndsAfterTheTimeOutButNotDuringAGesture)
{
    // With a time-out of 1 the operation outlasts two ticks and ends on the third.
    preferences.SetTimeoutSeconds (1);
    click (testAccess (*bar).GetPowerButton());
    blinkManager.Tick();
    blinkManager.Tick();
    EXPECT_EQ (operation(), (int) Rack_Selection::kOperationPower);
    blinkManager.Tick();
    EXPECT_EQ (operation(), 0) << "ends on the third tick";

    click (testAccess (*bar).GetPowerButton());
    // While ticking is off, none of the ten ticks below counts towards the time-out.
    document->selection.SetOperationTicking (false); // a gesture in progress
    for (int i = 0; i < 10; ++i)
        blinkManager.Tick();
    EXPECT_EQ (operation(), (int) Rack_Selection::kOperationPower);
    document->selection.SetOperationTicking (true);
    // Had the earlier ticks counted, the operation would be over already; two new ones leave it in
    // force, as in the first part.
    blinkManager.Tick();
    blinkManager.Tick();
    EXPECT_EQ (operation(), (int) Rack_Selection::kOperationPower) << "the count starts after the release";
}

TEST_F (Rack_OverviewOperationsTest, SafeModeHidesTheDestructiveButtons)
{
    // Brings the bar up to date before its layout is read.
    document->selection.NotifySelectionChanged();
    EXPECT_EQ (testAccess (*bar).GetIsolateButton().getY(), 240);
    EXPECT_TRUE (testAccess (*bar).GetRemoveButton().isVisible());

    click (testAccess (*bar).GetRemoveButton());
    // Safe mode comes while Remove is in force; the button goes at once, and after the next tick
    // the operation is over too.
    preferences.SetSafeMode (true);
    EXPECT_FALSE (testAccess (*bar).GetRemoveButton().isVisible() || testAccess (*bar).GetMoveButton().isVisible()
                  || testAccess (*bar).GetCopyButton().isVisible());
    // Three hidden buttons of 60 pixels each close up: 240 - 3 * 60 = 60.
    EXPECT_EQ (testAccess (*bar).GetIsolateButton().getY(), 60);
    blinkManager.Tick();
    EXPECT_EQ (operation(), 0);
}

TEST_F (Rack_OverviewOperationsTest, DelayCompensationChoicesAndPages)
{
    const UnconnectedServer server (client); // edits are taken as sent
    auto& box = testAccess (*bar).GetDelayCompBox();
    // Without a connection the box offers four choices of its own.
    session.SetConnected (false);
    EXPECT_EQ (box.getNumItems(), 4);
    EXPECT_EQ (box.getItemText (1), "SMALL");
    EXPECT_EQ (box.getSelectedId(), 1);
    // An item's id is its value plus one, because a combo box keeps id 0 for no selection: id 3
    // stores 2, and value 1 below selects id 2. The synchronous notification makes the change
    // before the next line reads it.
    box.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (session.maxDelayComp.Get(), 2);

    session.SetConnected (true);
    // The choices given to the session replace the box's own, with their captions in upper case.
    session.SetMaxDelayCompChoices (
        juce::JSON::parse (R"([{"value": 0, "string": "Off"}, {"value": 1, "string": "Short"}])"));
    session.SetMaxDelayComp (1);
    EXPECT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getItemText (1), "SHORT");
    EXPECT_EQ (box.getSelectedId(), 2);

    // The page count follows the groups layer's height: 2 pages at 700, 1 at 1200, 4 at 400.
    document->selection.SetOverviewView (2);
    makeGroups (700);
    ASSERT_EQ (document->selection.GetGroupPageCount(), 2);
    ASSERT_EQ (testAccess (*bar).GetGroupPageButtons().size(), 2u);
    // There are 16 groups, 8 to a page at this height, so the second page starts at 9. The caption
    // counts from one, but the component id counts from zero.
    EXPECT_EQ (testAccess (*bar).GetGroupPageButtons()[1]->getButtonText(), "9-16");
    EXPECT_EQ (testAccess (*bar).GetGroupPageButtons()[1]->getComponentID(), "Overview Delay Comp Group 1");
    click (*testAccess (*bar).GetGroupPageButtons()[1]);
    EXPECT_EQ (document->selection.GetGroupPage(), 1);
    EXPECT_TRUE (testAccess (*bar).GetGroupPageButtons()[1]->getToggleState());
    EXPECT_FALSE (testAccess (*bar).GetGroupPageButtons()[0]->getToggleState());

    // Resizing alone changes the page count, and the bar rebuilds its buttons to match. At 400 a
    // page holds 4 groups, so the fourth page is "13-16".
    groups->setSize (800, 1200);
    EXPECT_EQ (document->selection.GetGroupPageCount(), 1);
    groups->setSize (800, 400);
    EXPECT_EQ (document->selection.GetGroupPageCount(), 4);
    EXPECT_EQ (testAccess (*bar).GetGroupPageButtons().size(), 4u);
    EXPECT_EQ (testAccess (*bar).GetGroupPageButtons()[3]->getButtonText(), "13-16");
}

TEST_F (Rack_OverviewOperationsTest, ADragAcrossChannelsAssignsTheGroupOfTheRowReleasedOn)
{
    const UnconnectedServer server (client); // edits are taken as sent
    session.SetMaxDelayComp (1);
    auto& layer = makeGroups (700); // two pages of 8 groups: rows from y = 110, 60 each

    struct Case
    {
        float releaseY;
        int page, expected;
    };

    // Only the release height matters. 260 lies in row 2, since (260 - 110) / 60 is 2.5; 140 is
    // row 0, which is group 8 on page 1. 80, just above the rows, takes the channels out of their
    // group (-1). 10 and 40 lie higher still, and 600 is past the eighth row, which ends at 590,
    // so these three leave group 5 as it was.
    for (const auto& c : { Case { 110 + 2 * 60 + 30, 0, 2 }, Case { 80, 0, -1 }, Case { 140, 1, 8 }, Case { 10, 0, 5 },
                           Case { 40, 0, 5 }, Case { 110 + 8 * 60 + 10, 0, 5 } })
    {
        // Each case starts with the channels in group 5, which shows an unchanged channel apart
        // from the expected results.
        for (int channel = 0; channel < 8; ++channel)
            session.SetDelayCompGroup (channel, 5);

        document->selection.SetGroupPage (c.page);
        // x = 250 is column 2 and x = 550 is column 5, so channels 2 to 5 are assigned and the
        // others keep group 5. The press is in row 1, which no case expects as its result.
        layer.mouseDown (mouse (layer, { 250.0f, 200.0f }));
        layer.mouseDrag (mouse (layer, { 550.0f, c.releaseY }));
        EXPECT_TRUE (testAccess (layer).IsDragging());
        layer.mouseUp (mouse (layer, { 550.0f, c.releaseY }));
        EXPECT_FALSE (testAccess (layer).IsDragging());

        for (int channel = 0; channel < 8; ++channel)
            EXPECT_EQ (session.GetDelayCompGroup (channel), channel >= 2 && channel <= 5 ? c.expected : 5)
                << "channel " << channel << " released at " << c.releaseY;
    }

    // Off, or in safe mode, the layer ignores the mouse.
    session.SetMaxDelayComp (0);
    EXPECT_FALSE (layer.IsEnabled());
    layer.mouseDown (mouse (layer, { 50.0f, 140.0f }));
    EXPECT_FALSE (testAccess (layer).IsDragging());
    session.SetMaxDelayComp (1);
    // The layer is on again here, so safe mode alone has to stop the gesture. On page 0 this point
    // is the row of group 0, and channel 0 staying in group 5 shows that nothing was assigned.
    preferences.SetSafeMode (true);
    layer.mouseDown (mouse (layer, { 50.0f, 140.0f }));
    layer.mouseUp (mouse (layer, { 50.0f, 140.0f }));
    EXPECT_EQ (session.GetDelayCompGroup (0), 5);
}
