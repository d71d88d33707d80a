/*
 * Tests the inserts layer by itself, on a session whose edits stay in the mirror. Slot strings set
 * up the channels, mouse events on cell centres play the gestures, and the results are read back
 * either as the preview during a drag or as the session's slots after the release. The operation
 * in force on the document's selection decides what a gesture does, so each test sets it before
 * the press.
 */
#include "tests/rack/RackTestAccess.h"
#include "OverviewFixture.h"
#include "tests/rack/views/SnapshotFile.h"
#include "tests/rack/client/UnconnectedServer.h"

#include "rack/client/Rack_Editor.h"
#include "rack/views/overview/Rack_Overview_Inserts.h"

namespace
{
/** The inserts layer alone: a bank of 8 mono channels of 8 slots on 800 x 480, so each cell is 100 x 60. */
class Rack_OverviewInsertsTest : public OverviewFixture
{
protected:
    // The mixer gets its size before the layer is built on the document. The layer has no parent,
    // so its bounds alone fix the cell size.
    Rack_OverviewInsertsTest()
    {
        setMixer (8, 8);
        layer = std::make_unique<Rack_Overview_Inserts> (*document);
        layer->setBounds (0, 0, 800, 480);
        layer->setVisible (true);
    }

    // The layer refers to the document, which belongs to the base class and is still there at this
    // point.
    ~Rack_OverviewInsertsTest() override { layer.reset(); }

    // The middle of a cell: cell (3, 2) is the point (350, 150).
    static juce::Point<float> cell (int channel, int slot)
    {
        return { channel * 100.0f + 50.0f, slot * 60.0f + 30.0f };
    }

    void setOperation (int operation) { document->selection.SetOverviewOperation (operation); }

    /** Names shown by the preview for a channel, in the form fill() takes (case not kept). */
    juce::String previewNames (int channel) const
    {
        juce::String text;

        for (int slot = 0; slot < 8; ++slot)
        {
            const auto name = layer->GetPreviewContents (channel, slot).name;
            text += name.isEmpty() ? "." : name;
        }

        return text;
    }

    std::unique_ptr<Rack_Overview_Inserts> layer;
};
} // namespace

TEST_F (Rack_OverviewInsertsTest, ColumnsShowTheirUsedSlotsAndOneFreeSlot)
{
    fill (0, "A..B....");
    fill (1, "ABCDEFGH");
    // The last used slot is 3, so the free slot 4 is shown too; the full channel below has no free
    // slot to add and ends at 7.
    EXPECT_EQ (layer->GetLastSlotShown (0), 4);
    EXPECT_EQ (layer->GetLastSlotShown (1), 7);
    EXPECT_EQ (layer->GetLastSlotShown (2), 0) << "an empty channel offers its first slot";

    // 250 / 100 and 130 / 60 both round down to 2. Points outside are held to the nearest cell:
    // 900 / 60 would be row 15 and becomes 7.
    EXPECT_EQ (layer->GetCellAt (250.0f, 130.0f), std::make_pair (2, 2));
    EXPECT_EQ (layer->GetCellAt (-5.0f, 900.0f), std::make_pair (0, 7));

    // The maker's word is dropped from the start of the name, even when repeated, but kept further
    // inside; the rest is put in upper case.
    EXPECT_EQ (Rack_Overview_Inserts::GetCaption ("Vexa Reverb"), "REVERB");
    EXPECT_EQ (Rack_Overview_Inserts::GetCaption ("Vexa Vexa Delay"), "DELAY");
    EXPECT_EQ (Rack_Overview_Inserts::GetCaption ("My Vexa EQ"), "MY VEXA EQ");
}

TEST_F (Rack_OverviewInsertsTest, AClickWithoutOperationOpensThePlugInEditorExceptOnEmptySlotsInSafeMode)
{
    layer->mouseDown (mouse (*layer, cell (3, 2)));
    layer->mouseUp (mouse (*layer, cell (3, 2)));
    EXPECT_EQ (document->selection.GetChannel(), 3);
    EXPECT_EQ (document->selection.GetInsert(), 2);
    // Fetching the commands also clears the record, so the check in safe mode sees only what came
    // after it.
    EXPECT_EQ (postedCommands(), std::vector<int> { kRackCommandPlugInEdit });

    preferences.SetSafeMode (true);
    layer->mouseDown (mouse (*layer, cell (5, 1)));
    layer->mouseUp (mouse (*layer, cell (5, 1)));
    // The ignored click does not even move the selection, which stays on channel 3.
    EXPECT_EQ (document->selection.GetChannel(), 3);
    EXPECT_TRUE (postedCommands().empty());
}

TEST_F (Rack_OverviewInsertsTest, AMovePreviewsRoomMadeInTheTargetAndMovesOnRelease)
{
    struct Case
    {
        const char *target, *preview, *after;
    };

    // Dropping A on slot 3 has to make room there. In "BC.D...." the gap at slot 2 lets D move up,
    // giving "BCDA"; in "BCDE...." there is no gap above, so E moves down, giving "BCDAE".
    for (const auto& c : { Case { "BC.D....", "BCDA....", "BCDA...." }, Case { "BCDE....", "BCDAE...", "BCDAE..." } })
    {
        fill (0, ".A......");
        fill (1, c.target);
        setOperation (Rack_Selection::kOperationMove);
        layer->mouseDown (mouse (*layer, cell (0, 1)));
        layer->mouseDrag (mouse (*layer, cell (1, 3)));
        EXPECT_EQ (document->overviewEditor.mode, Rack_OverviewEditor::kModeInsertDrag);
        EXPECT_EQ (previewNames (0), "........") << c.target;
        // The drop place itself is drawn by the dragged tile, so the preview leaves it empty.
        EXPECT_EQ (previewNames (1), juce::String (c.preview).replaceSection (3, 1, ".")) << c.target;
        // The target's own preview does hold the dragged insert, at the drop slot.
        EXPECT_EQ (testAccess (*layer).GetTargetPreview()[3].name, "A");
        EXPECT_EQ (slots (1), c.target) << "nothing moves before the release";

        layer->mouseUp (mouse (*layer, cell (1, 3)));
        EXPECT_EQ (slots (1), c.after);
        EXPECT_EQ (slots (0), "........");
        EXPECT_EQ (document->overviewEditor.mode, Rack_OverviewEditor::kModeNone);
    }

    // Dropped where it started, or pressed on an empty slot: nothing changes.
    fill (2, "AB......");
    // The drag leaves the cell and comes back, so the release finds the insert over its own place.
    drag (*layer, { cell (2, 1), cell (3, 1), cell (2, 1) });
    drag (*layer, { cell (2, 4), cell (3, 0) });
    EXPECT_EQ (slots (2), "AB......");
    EXPECT_EQ (slots (3), "........");
}

// The cell where the drag begins sets the rule for the whole selection: its slot is the row used
// across channels, and its state decides whether the others are switched on or off.
TEST_F (Rack_OverviewInsertsTest, PowerRemoveAndIsolateActOnTheDraggedSelection)
{
    const UnconnectedServer server (client); // edits are taken as sent
    for (int channel = 0; channel < 5; ++channel)
        fill (channel, "ABCDEFGH");

    // The drag starts on an insert that is off, so the row is switched on: slot 1 of channel 2
    // changes and the others were on already.
    session.SetEffectPower (2, 1, false, false);
    setOperation (Rack_Selection::kOperationPower);
    drag (*layer, { cell (2, 1), cell (3, 3), cell (4, 5) });
    EXPECT_EQ (slots (2), "ABCDEFGH");
    EXPECT_EQ (slots (3), "ABCDEFGH");
    EXPECT_EQ (slots (4), "ABCDEFGH") << "the row where the drag began, across channels";

    // Starts on a powered insert, so slots 6 back to 2 are switched off; dragging upwards works
    // like dragging down.
    drag (*layer, { cell (0, 6), cell (0, 2) });
    EXPECT_EQ (slots (0), "ABcdefgH") << "a range of slots within one channel";

    setOperation (Rack_Selection::kOperationRemove);
    // Starts in row 4 and ends over row 0 of channel 3, yet slot 4 is what goes from channels 1 to
    // 3.
    layer->mouseDown (mouse (*layer, cell (1, 4)));
    layer->mouseDrag (mouse (*layer, cell (3, 0)));
    EXPECT_EQ (previewNames (2), "ABCD.FGH") << "the preview empties what the release removes";
    EXPECT_EQ (previewNames (1), "ABCD.FGH");
    layer->mouseUp (mouse (*layer, cell (3, 0)));
    EXPECT_EQ (slots (1), "ABCD.FGH");
    EXPECT_EQ (slots (3), "ABCD.FGH");
    EXPECT_EQ (slots (4), "ABCDEFGH");

    setOperation (Rack_Selection::kOperationIsolate);
    session.SetIsolate (5, true);
    // Channel 5 is isolated, so the drag releases 5 to 7. The next one starts on channel 7, now
    // released, and isolates 7 and 6.
    drag (*layer, { cell (5, 0), cell (7, 3) });
    EXPECT_FALSE (session.IsIsolated (5));
    EXPECT_FALSE (session.IsIsolated (6));
    EXPECT_FALSE (session.IsIsolated (7));
    drag (*layer, { cell (7, 0), cell (6, 0) });
    EXPECT_TRUE (session.IsIsolated (6) && session.IsIsolated (7));
}

TEST_F (Rack_OverviewInsertsTest, CopyTurnsIntoPasteOnlyFromAUsedSlot)
{
    fill (0, "Ab......");
    setOperation (Rack_Selection::kOperationCopy);
    // A single point is a press and release in place, here on an empty slot, which gives nothing
    // to copy.
    drag (*layer, { cell (0, 4) });
    EXPECT_EQ (document->selection.GetOverviewOperation(), (int) Rack_Selection::kOperationCopy);

    drag (*layer, { cell (0, 1), cell (4, 4) });
    EXPECT_EQ (document->selection.GetOverviewOperation(), (int) Rack_Selection::kOperationPaste);
    // The source is the cell pressed, slot 1, and not cell (4, 4) where the button was released.
    EXPECT_EQ (document->selection.copySourceChannel, 0);
    EXPECT_EQ (document->selection.copySourceSlot, 1) << "the clipboard does not follow the mouse";

    layer->mouseDown (mouse (*layer, cell (2, 3)));
    layer->mouseDrag (mouse (*layer, cell (4, 6)));
    EXPECT_EQ (previewNames (3), "...B....");
    layer->mouseUp (mouse (*layer, cell (4, 6)));
    // The copy keeps the power state of its source: b was off in channel 0 and is off in channels
    // 2 to 4, in slot 3 where the drag began.
    EXPECT_EQ (slots (2), "...b....");
    EXPECT_EQ (slots (3), "...b....");
    EXPECT_EQ (slots (4), "...b....");
    EXPECT_EQ (slots (5), "........");
}

TEST_F (Rack_OverviewInsertsTest, ATileTooNarrowForItsCaptionNamesThePlugInUpItsHeight)
{
    // A bank of 64 strips across the layer: 27 pixels to a column.
    layer.reset();
    // The old layer is gone before the mixer changes its size, and a new one is built for the 64
    // columns.
    setMixer (64, 64);
    layer = std::make_unique<Rack_Overview_Inserts> (*document);
    layer->setBounds (0, 0, 64 * 27, 480);
    layer->setVisible (true);
    session.SetEffectName (0, 0, "Vexa Reverb", false);
    session.SetEffectPower (0, 0, true, false);

    // At scale 1 an image pixel is a layer pixel, so the first tile lies at x 0 to 26.
    const auto image = layer->createComponentSnapshot (layer->getLocalBounds(), true, 1.0f);
    writeSnapshot (image.getClippedImage ({ 0, 0, 8 * 27, 120 }), "rack-overview-inserts-bank-64");

    // The caption's letters lie above the tile's bottom row of text, where an icon would otherwise be.
    int lit = 0;

    // Scans rows 5 to 34 of the first 60 pixel cell, 30 x 27 = 810 pixels, and counts the bright
    // ones.
    for (int y = 5; y < 60 - 25; ++y)
        for (int x = 0; x < 27; ++x)
            lit += image.getPixelAt (x, y).getBrightness() > 0.8f ? 1 : 0;

    EXPECT_GT (lit, 20) << "the caption runs up the tile";
}
