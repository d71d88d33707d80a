/*
 * Exercises the behaviour behind the draggable rows: which gestures start a drag, how far a row
 * may travel, when it can be removed, and what is finally asked of the server or the insert
 * editor. The tests build rows from the fixture's document, lay them out with stack and play mouse
 * gestures on them. Results of unit rows are read mostly from the messages the fake server
 * received, those of insert rows from recorded edits and performed commands. State sent by the
 * fake server arrives while messages are pumped, so each such send is followed by a wait on the
 * session.
 */
#include "tests/rack/RackTestAccess.h"
#include "OrderedRowsFixture.h"

namespace
{
class Rack_OrderedTest : public OrderedRowsFixture
{
};
} // namespace

TEST_F (Rack_OrderedTest, UnitRowsReorderOnlyNamedReachableUnitsAndClickTheFreePlaceToAddOne)
{
    std::vector<std::unique_ptr<Rack_Ordered_Mixer>> rows;

    for (int i = 0; i < 4; ++i)
        rows.push_back (std::make_unique<Rack_Ordered_Mixer> (document, i));

    // The rows end up 60 high and 400 wide, one under the other, so row 2 starts at y 120. The
    // positions checked below rest on this.
    stack (rows);
    EXPECT_EQ (rows[0]->GetText(), "Main");
    EXPECT_EQ (rows[3]->GetText(), "+");
    EXPECT_TRUE (rows[2]->IsInactive()) << "offline";

    struct Case
    {
        int row, dx, dy;
        int dragState;
    };
    // Travel of 5 along either axis, or along both at once, still counts as a click and leaves the
    // row in its place.
    const Case smallMoves[] = { { 0, 0, 5, 0 }, { 0, -5, 0, 0 }, { 0, 5, 5, 0 } };

    for (const auto& c : smallMoves)
    {
        gesture (*rows[(size_t) c.row], c.dx, c.dy);
        EXPECT_EQ (rows[(size_t) c.row]->getY(), 60 * c.row) << c.dx << "," << c.dy << " starts no drag";
    }

    // The offline MADI unit neither moves nor lets a row below it: "Main" dragged far down stops above it.
    fake.clearMessages();
    // Kept in global coordinates, because the row moves under the pointer during the drag and a
    // point local to it would move along.
    const auto start = rows[0]->localPointToGlobal (rows[0]->getLocalBounds().getCentre());
    rows[0]->mouseDown (event (*rows[0], start));
    // The drag is played step by step instead of through gesture, so that the rows can be examined
    // before the release.
    rows[0]->mouseDrag (event (*rows[0], start + juce::Point<int> (0, 150)));
    EXPECT_EQ (testAccess<Rack_Ordered_View> (*rows[0]).GetDragState(), 2);
    // The pointer asks for y 150, but the row is 60 high and the MADI row starts at 120, which
    // leaves 120 - 60 = 60 as the furthest place.
    EXPECT_EQ (rows[0]->getY(), 60) << "the limit is the MADI row";
    EXPECT_EQ (rows[1]->getY(), 0) << "the sibling slid past";
    rows[0]->mouseUp (event (*rows[0], start + juce::Point<int> (0, 90)));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return fake.lastSet ("/mixer_0/MultiUnitOrder/value") != nullptr; }));
    const auto* set = fake.lastSet ("/mixer_0/MultiUnitOrder/value");
    ASSERT_NE (set, nullptr);
    EXPECT_EQ ((int) set->value, 1);

    // Safe mode: nothing reorders.
    rack.preferences.SetSafeMode (true);
    EXPECT_FALSE (rows[1]->CanReorder());
    rack.preferences.SetSafeMode (false);
    EXPECT_FALSE (rows[2]->CanReorder()) << "an offline MADI unit";

    // The free place adds a MADI unit.
    fake.clearMessages();
    // A gesture without movement is a press and a release in one spot, that is, a click.
    gesture (*rows[3], 0, 0);
    ASSERT_TRUE (fake.waitFor ("post", "/"));
    const auto post = fake.getMessages().back().value;
    EXPECT_EQ (post["command"].toString(), "addMixer");
    EXPECT_EQ ((int) post["type"], 3);
}

TEST_F (Rack_OrderedTest, AnOfflineUnitSlidesFullyToUncoverItsRemoveButtonAndAnOnlineOneDoesNotSlide)
{
    std::vector<std::unique_ptr<Rack_Ordered_Mixer>> rows;

    for (int i = 0; i < 4; ++i)
        rows.push_back (std::make_unique<Rack_Ordered_Mixer> (document, i));

    stack (rows);

    // The same distance removes nothing here but uncovers the button on the offline row below, so
    // the difference lies in the unit's state and not in the slide.
    gesture (*rows[0], -100, 0);
    EXPECT_EQ (Rack_Ordered_View::TestAccess::GetRemoveButton(), nullptr) << "an online unit cannot be removed";

    // A short slide snaps back.
    gesture (*rows[2], -30, 0);
    EXPECT_EQ (Rack_Ordered_View::TestAccess::GetRemoveButton(), nullptr);
    EXPECT_EQ (rows[2]->getBounds(), juce::Rectangle<int> (0, 120, 400, 60));

    // A full slide leaves the button on the right, uncovered by the row's limit of H - 8.
    gesture (*rows[2], -100, 0);
    // There is one button for the whole class, reached without a row. It is fetched again after
    // each slide, since a click makes the class let go of it.
    auto* button = Rack_Ordered_View::TestAccess::GetRemoveButton();
    ASSERT_NE (button, nullptr);
    // A button 54 wide with a margin of 6 starts at 400 - 54 - 6 = 340 and ends at 394.
    EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (400 - 54 - 6, 120, 54, 54));
    // The row is made narrower, not shifted: 60 - 8 = 52 is taken off its width, leaving 348, and
    // its x stays 0.
    EXPECT_EQ (rows[2]->getBounds(), juce::Rectangle<int> (0, 120, 400 - 52, 60));

    // The unit came online in the meantime: the click removes nothing.
    fake.clearMessages();
    fake.sendData ("/mixer_2/DeviceOnline/value", true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return rack.session.IsDeviceOnline (2); }));
    button->triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return Rack_Ordered_View::TestAccess::GetRemoveButton() == nullptr; }));
    // That nothing was sent cannot be waited for, so messages are pumped for a while before
    // counting.
    pumpMessagesToSeeNothingHappens (50);
    EXPECT_EQ (fake.count ("post", "/"), 0);

    fake.sendData ("/mixer_2/DeviceOnline/value", false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! rack.session.IsDeviceOnline (2); }));
    rack.preferences.SetColumnLocation (2);
    // With the column on the left the slide goes the other way, to the right.
    gesture (*rows[2], 100, 0);
    button = Rack_Ordered_View::TestAccess::GetRemoveButton();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getX(), 6) << "on the left with the column on the left";
    // On this side the row gives way by the same 52, but by moving its left edge.
    EXPECT_EQ (rows[2]->getX(), 52);
    button->triggerClick();
    ASSERT_TRUE (fake.waitFor ("post", "/"));
    EXPECT_EQ (fake.getMessages().back().value["command"].toString(), "removeMixer");
    EXPECT_EQ (fake.getMessages().back().value["path"].toString(), "/mixer_2/");
    EXPECT_EQ (rows[2]->getX(), 0) << "rows back in full width";
}

TEST_F (Rack_OrderedTest, PlugInRowsNameTheirPlugInsSelectAndReorderAndRemoveThroughTheEditor)
{
    RecordingEdits edits;
    std::vector<std::unique_ptr<Rack_Ordered_PlugIn>> rows;

    for (int slot = 0; slot < 3; ++slot)
        rows.push_back (std::make_unique<Rack_Ordered_PlugIn> (document, slot, edits));

    stack (rows);
    EXPECT_EQ (rows[0]->GetText(), "EQ");
    EXPECT_EQ (rows[1]->GetText(), "DELAY");
    EXPECT_EQ (rows[2]->GetText(), "+");

    document.selection.SetPage (Rack_Selection::kPageOverview);
    document.selection.SetInsert (1);
    // Frame 4 marks the selected slot and 0 a plain one; a switched-off slot that is not selected
    // shows 14 further down.
    EXPECT_EQ (rows[1]->GetBackgroundFrame(), 4) << "the selected slot";
    EXPECT_EQ (rows[0]->GetBackgroundFrame(), 0);
    fake.sendData (rack.client.mixerPaths.GetEffectValuePath (0, 0, kPropPower), false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! rack.session.IsEffectPowered (0, 0); }));
    EXPECT_EQ (rows[0]->GetBackgroundFrame(), 14) << "switched off";
    EXPECT_TRUE (rows[0]->IsInactive());

    // A click on the empty slot asks for a plug-in; pressing a slot selects it first.
    gesture (*rows[2], 0, 0);
    // Slot 1 was selected before, so the press itself moved the selection to 2, ahead of the
    // command that acts on it.
    EXPECT_EQ (document.selection.GetInsert(), 2);
    ASSERT_FALSE (target.performed.empty());
    EXPECT_EQ (target.performed.back(), kRackCommandAssignPlugIn);

    // "DELAY" dragged above "EQ" is shuffled to the first place.
    gesture (*rows[1], 0, -70);
    // The last two numbers are the old and the new place. The row started at y 60, so going up by
    // 70 takes it beyond the top place.
    EXPECT_EQ (edits.calls, std::vector<juce::String> ({ "shuffle 0 1 0" }));
    // The press selected slot 1; the selection then follows the moved insert to slot 0.
    EXPECT_EQ (document.selection.GetInsert(), 0);

    // A full sideways slide and the button empty the slot.
    gesture (*rows[0], -100, 0);
    ASSERT_NE (Rack_Ordered_View::TestAccess::GetRemoveButton(), nullptr);
    Rack_Ordered_View::TestAccess::GetRemoveButton()->triggerClick();
    // Two calls are the shuffle from above plus the removal, which arrives once the posted click
    // has been handled.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return edits.calls.size() == 2; }));
    EXPECT_EQ (edits.calls.back(), "remove 0 0");
    ASSERT_FALSE (target.performed.empty());
    EXPECT_EQ (target.performed.back(), kRackCommandRefreshDisplay);

    // Safe mode: no "+", nothing to slide or reorder.
    rack.preferences.SetSafeMode (true);
    // The preference takes effect on the existing rows; they need not be built again.
    EXPECT_EQ (rows[2]->GetText(), "");
    EXPECT_FALSE (rows[0]->CanRemove());
    EXPECT_FALSE (rows[0]->CanReorder());
}
