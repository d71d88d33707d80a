/*
 * Draws the bank's insert slots as a grid and turns mouse gestures on it into the overview's
 * operations. mouseDown derives a mode from the selected operation and sets the anchor cell,
 * mouseDrag moves the current cell, and mouseUp carries out the action through the editor or the
 * session and resets the mode. Meanwhile GetPreviewContents answers what a cell would hold after a
 * move, removal or paste, so drawing shows the outcome before the session changes. Changes in the
 * session come back through the listener methods, which gather their repaints behind a short
 * timer.
 */
#include "Rack_Overview_Inserts.h"

#include "rack/client/Rack_Editor.h"
#include "rack/client/Rack_PlugInImages.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/overview/Rack_OperationMark.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

namespace
{
// Draws the image in a centred square. A tile smaller than its insets leads to a size of 0 or
// less, for which nothing is drawn.
void DrawMark (juce::Graphics& g, Rack_Image image, juce::Rectangle<float> box, float size)
{
    if (const auto* drawable = Rack_Images::GetDrawable (image); drawable != nullptr && size > 0.0f)
        drawable->drawWithin (g, juce::Rectangle<float> (size, size).withCentre (box.getCentre()),
                              juce::RectanglePlacement::centred, 1.0f);
}
} // namespace

Rack_Overview_Inserts::Rack_Overview_Inserts (Rack_Document& documentToUse)
    : Rack_Overview_Background (documentToUse)
{
}

Rack_Overview_Inserts::~Rack_Overview_Inserts()
{
    // Ends a waiting repaint while pendingRepaint, which the callback reads, still exists.
    stopTimer();
}

int Rack_Overview_Inserts::NumSlots() const
{
    const auto* session = GetDocument().session;
    return session != nullptr ? session->GetNumInsertSlots() : 0;
}

bool Rack_Overview_Inserts::IsSafeMode() const
{
    const auto* preferences = GetDocument().preferences;
    return preferences != nullptr && preferences->GetSafeMode();
}

std::pair<int, int> Rack_Overview_Inserts::GetCellAt (float x, float y) const
{
    const int slots = NumSlots();

    // Without slots or height there is no cell, and the row height below could not be computed or
    // divided by. Callers recognise this by channel -1.
    if (slots <= 0 || getHeight() <= 0)
        return { -1, 0 };

    const float rowHeight = (float) getHeight() / (float) slots;
    // The slot is limited to the grid, so a drag above or below the layer stays on the first or
    // last row: with 10 slots in 500 pixels, y 130 gives slot 2 and y 620 slot 9.
    return { GetChannelAtX (x), juce::jlimit (0, slots - 1, (int) (y / rowHeight)) };
}

juce::String Rack_Overview_Inserts::GetCaption (const juce::String& name)
{
    // The shortened name is for display only; icons are looked up by the full name.
    const auto caption = name.startsWith ("Vexa ") ? name.replace ("Vexa ", {}) : name;
    return caption.toUpperCase();
}

// Starts from what the session holds and replaces it with what the running gesture would leave in
// the cell. An empty name stands for a free slot, both for drawing and for the length of the
// column.
Rack_Overview_Inserts::Cell Rack_Overview_Inserts::GetPreviewContents (int channel, int slot) const
{
    const auto& document = GetDocument();
    const auto& session = *document.session;
    const auto& editor = document.overviewEditor;
    const auto& selection = document.selection;
    Cell cell { session.GetEffectName (channel, slot), session.IsEffectPowered (channel, slot),
                session.GetEffectStatus (channel, slot) };

    const auto fromList = [&] (const std::vector<Entry>& list)
    {
        // A list that is still empty, as between the press and the first drag step, leaves the
        // session's contents in place. Entries carry no status, so a tile from a list is not drawn
        // as faulty.
        if (slot >= 0 && slot < (int) list.size())
            cell = { list[(size_t) slot].name, list[(size_t) slot].power, {} };
    };

    switch (editor.mode)
    {
        case Rack_OverviewEditor::kModeRemove:
            if (editor.Contains (channel, slot))
                cell = {};
            break;

        case Rack_OverviewEditor::kModeInsertDrag:
            // The cell under the mouse comes first and is left empty, since PaintOverlay draws the
            // dragged plug-in itself at the mouse position.
            if (channel == editor.currentChannel && slot == editor.currentSlot)
                cell = {};
            else if (channel == editor.anchorChannel && ! sourcePreview.empty())
                fromList (sourcePreview);
            else if (channel == editor.currentChannel)
                fromList (targetPreview);
            break;

        case Rack_OverviewEditor::kModeChannelDrag:
            // The current channel is tested first, so a channel dragged over itself keeps showing
            // its own contents instead of going blank.
            if (channel == editor.currentChannel)
                cell = { session.GetEffectName (editor.anchorChannel, slot),
                         session.IsEffectPowered (editor.anchorChannel, slot),
                         session.GetEffectStatus (editor.anchorChannel, slot) };
            else if (channel == editor.anchorChannel)
                cell = {};
            break;

        case Rack_OverviewEditor::kModePasteTargets:
            if (selection.copySourceSet && editor.ContainsChannel (channel))
            {
                // A copied channel is previewed slot by slot in each target channel; a single
                // copied slot appears in every cell of the range. Only the name is replaced, so
                // power and status remain those of the target cell.
                if (selection.copyWholeChannel)
                    cell.name = session.GetEffectName (selection.copySourceChannel, slot);
                else if (editor.Contains (channel, slot))
                    cell.name = session.GetEffectName (selection.copySourceChannel, selection.copySourceSlot);
            }
            break;

        default: break;
    }

    return cell;
}

// Gives the last slot to draw: one past the last plug-in, so a column ends in a free cell, but
// never past the grid. With 10 slots and plug-ins in 0 and 2 the answer is 3; an empty column
// gives 0 and a plug-in in slot 9 gives 9.
int Rack_Overview_Inserts::GetLastSlotShown (int channel) const
{
    const int slots = NumSlots();
    const auto& editor = GetDocument().overviewEditor;
    int last = -1;

    for (int slot = 0; slot < slots; ++slot)
        if (GetPreviewContents (channel, slot).name.isNotEmpty())
            last = slot;

    // The preview leaves the cell under the drag empty, so it is counted here; otherwise the
    // column could end above the drop target and its frame would not be drawn.
    if (editor.mode == Rack_OverviewEditor::kModeInsertDrag && channel == editor.currentChannel)
        last = juce::jmax (last, editor.currentSlot);

    return juce::jmin (last + 1, slots - 1);
}

//==============================================================================
void Rack_Overview_Inserts::DrawColumn (juce::Graphics& g, int channel, float x, float width)
{
    const int slots = NumSlots();

    if (slots <= 0)
        return;

    const float rowHeight = (float) getHeight() / (float) slots;
    const int left = (int) x, right = (int) (x + width);

    for (int slot = 0; slot <= GetLastSlotShown (channel); ++slot)
    {
        // Both edges come from the slot number rather than from adding rounded heights, so rows
        // meet without gaps: 8 slots in 500 pixels give 0 to 62, then 62 to 125.
        const int top = (int) ((float) slot * rowHeight), bottom = (int) ((float) (slot + 1) * rowHeight);
        DrawCell (g, channel, slot, left, top, right - left, bottom - top);
    }
}

void Rack_Overview_Inserts::DrawCell (juce::Graphics& g, int channel, int slot, int x, int y, int w, int h)
{
    auto& document = GetDocument();
    const auto& editor = document.overviewEditor;
    const auto cell = GetPreviewContents (channel, slot);
    // The tile is inset by 6 at the left, top and right but not at the bottom, where the next
    // cell's top inset makes the gap.
    const int bx = x + 6, by = y + 6, bw = w - 12, bh = h - 6;

    if (cell.name.isNotEmpty())
    {
        DrawSlot (g, cell, bx, by, bw, bh);
        // The mark is centred in the part above the caption, whose row takes the lowest 25 pixels.
        DrawOperationMark (g, channel, slot, cell, bx, by, bw, bh - 25);
    }
    else if (! IsSafeMode())
    {
        Rack_LookAndFeel::DrawFrameImage (g, 20, bx, by, bw, bh);
        const int operation = document.selection.GetOverviewOperation();

        // The "+" is left out during operations such as remove or copy, because a click then does
        // not open the slot for editing.
        if (operation == Rack_Selection::kOperationNone || operation == Rack_Selection::kOperationDefault)
        {
            g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
            g.setFont (
                Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::title, Rack_LookAndFeel::TextStyle::light));
            g.drawText ("+", bx, by, bw, bh, juce::Justification::centred, false);
        }
    }

    // Drawn last, so the frame of the drop target lies over the free tile the preview leaves
    // there.
    if (editor.mode == Rack_OverviewEditor::kModeInsertDrag && channel == editor.currentChannel
        && slot == editor.currentSlot)
        Rack_LookAndFeel::DrawFrameImage (g, 3, bx, by, bw, bh);
}

void Rack_Overview_Inserts::DrawSlot (juce::Graphics& g, const Cell& cell, int x, int y, int w, int h)
{
    auto& document = GetDocument();
    // A status text marks the tile as faulty only while the plug-in is powered and a device is
    // online; a plug-in that is off keeps the frame for off, whatever its status.
    const bool faulty = cell.power && cell.status.isNotEmpty() && document.session->IsAnyDeviceOnline();
    const int frame = ! cell.power ? 15 : (faulty ? 7 : 1);
    Rack_LookAndFeel::DrawFrameImage (g, frame, x, y, w, h);
    const auto font = Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::label,
                                                 frame == 1 ? Rack_LookAndFeel::TextStyle::bold
                                                            : Rack_LookAndFeel::TextStyle::boldItalic);

    // A faulty tile has its own fading, which an operation does not change. Other icons fade to
    // half during an operation, when a mark may be drawn over them.
    const float alpha =
        frame == 7 ? 0.65f
                   : (document.selection.GetOverviewOperation() != Rack_Selection::kOperationNone ? 0.5f : 1.0f);

    const auto* icon = Rack_PlugInImages::GetInstance().GetImage (cell.name, alpha);
    const bool hasIcon = icon != nullptr && icon->isValid();

    if (hasIcon)
        g.drawImageWithin (*icon, x + 9, y + 5, juce::jmax (0, w - 14), juce::jmax (0, h - 30),
                           juce::RectanglePlacement::centred);

    const auto caption = GetCaption (cell.name);
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    g.setFont (font);

    // The narrowest squeeze the text takes before it is cut short.
    if (font.getStringWidthFloat (caption) * 0.7f <= (float) (w - 14) || h <= w)
    {
        Rack_LookAndFeel::DrawFittedText (g, caption, x + 9, y + h - 25, w - 14, 25, juce::Justification::centred, 1);
        return;
    }

    // A tile too narrow for its caption (many strips to a bank) names the plug-in up its height instead, or by the
    // icon alone.
    if (hasIcon)
        return;

    const auto centre = juce::Rectangle<int> (x, y, w, h).toFloat().getCentre();
    const juce::Graphics::ScopedSaveState state (g);
    // The quarter turn about the tile's centre makes the text read upwards. The text box is
    // therefore given with its sides swapped, h - 10 long and w - 4 high, around the same centre.
    // The saved state takes the rotation back on return, or everything drawn later would be turned
    // as well.
    g.addTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi, centre.x, centre.y));
    Rack_LookAndFeel::DrawFittedText (g, caption, juce::roundToInt (centre.x) - (h - 10) / 2,
                                      juce::roundToInt (centre.y) - (w - 4) / 2, h - 10, w - 4,
                                      juce::Justification::centred, 1);
}

void Rack_Overview_Inserts::DrawOperationMark (juce::Graphics& g, int channel, int slot, const Cell& cell, int x, int y,
                                               int w, int h)
{
    auto& selection = GetDocument().selection;
    const auto& editor = GetDocument().overviewEditor;
    const auto box = juce::Rectangle<int> (x, y, w, h).toFloat();
    const float size = (float) juce::jmin (w, h) / 2.0f;
    if (const auto mark = Rack_OperationMark::For (selection, editor, channel, slot, cell.power); mark != nullptr)
        DrawMark (g, mark, box, size);
}

void Rack_Overview_Inserts::PaintOverlay (juce::Graphics& g, float columnWidth)
{
    if (GetDocument().overviewEditor.mode != Rack_OverviewEditor::kModeInsertDrag)
        return;

    // The name and the mark are drawn also for a plug-in without an icon, so the user sees what is dragged.
    const int iw = (int) columnWidth - 8;
    // During an insert drag mouseDrag moves gestureStart along, so this is the latest mouse
    // position and the image follows it.
    const int ix = gestureStart.x + 4 - iw / 2, iy = gestureStart.y - 30;

    if (const auto* icon = Rack_PlugInImages::GetInstance().GetImage (dragged.name, 1.0f);
        icon != nullptr && icon->isValid())
        g.drawImageWithin (*icon, ix, iy, juce::jmax (0, iw), 65, juce::RectanglePlacement::centred);

    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::caption, Rack_LookAndFeel::TextStyle::light));
    Rack_LookAndFeel::DrawFittedText (g, dragged.name, ix, iy + 65, iw, 25, juce::Justification::centred, 1);
    // The mark is centred over icon and name together, 65 + 25 = 90 high.
    DrawMark (g, Rack_Image_OperationGreen, juce::Rectangle<int> (ix, iy, iw, 90).toFloat(),
              (float) juce::jmin (iw, 90) / 2.0f);
}

//==============================================================================
void Rack_Overview_Inserts::BuildMovePreview()
{
    // Rebuilds the lists from the session at every drag step, so cells passed earlier leave no
    // trace. The old slot is cleared, room is made at the target and the dragged plug-in is put
    // there, all in these copies; the session changes only in mouseUp.
    const auto& document = GetDocument();
    const auto& session = *document.session;
    const auto& editor = document.overviewEditor;
    const int slots = NumSlots();

    const auto read = [&] (int channel)
    {
        std::vector<Entry> list;

        for (int slot = 0; slot < slots; ++slot)
            list.push_back ({ session.GetEffectName (channel, slot), session.IsEffectPowered (channel, slot) });

        return list;
    };

    sourcePreview.clear();
    targetPreview = read (editor.currentChannel);

    auto* edited = &targetPreview;

    // Within one channel source and target are the same list, so the old slot is cleared in
    // targetPreview and sourcePreview stays empty, which GetPreviewContents relies on.
    if (editor.currentChannel != editor.anchorChannel)
    {
        sourcePreview = read (editor.anchorChannel);
        edited = &sourcePreview;
    }

    // This has to come before the search for a free slot, since within one channel the slot just
    // vacated may be the one that takes up the shift.
    if (editor.anchorSlot >= 0 && editor.anchorSlot < slots)
        (*edited)[(size_t) editor.anchorSlot] = {};

    const int current = editor.currentSlot;

    if (current < 0 || current >= slots)
        return;

    if (targetPreview[(size_t) current].name.isNotEmpty())
    {
        int free = -1;

        for (int slot = current - 1; slot >= 0 && free < 0; --slot)
            if (targetPreview[(size_t) slot].name.isEmpty())
                free = slot;

        // The nearest free slot above is preferred, and the plug-ins from there to the target move
        // up by one. Dragging A from slot 0 to slot 2 in A B C D first gives a free slot, B, C, D,
        // then B C C D, and in the end B C A D.
        if (free >= 0)
        {
            for (int slot = free; slot < current; ++slot)
                targetPreview[(size_t) slot] = targetPreview[(size_t) slot + 1];
        }
        else
        {
            // With no free slot above, the plug-ins move down into the nearest one below: X
            // dropped on slot 1 of A B C and a free slot gives A X B C. In a full list free stays
            // -1, the shift does not run, and the preview shows the dragged plug-in in place of
            // the one at the target.
            for (int slot = current + 1; slot < slots && free < 0; ++slot)
                if (targetPreview[(size_t) slot].name.isEmpty())
                    free = slot;

            for (int slot = free; slot > current; --slot)
                targetPreview[(size_t) slot] = targetPreview[(size_t) slot - 1];
        }
    }

    targetPreview[(size_t) current] = dragged;
}

void Rack_Overview_Inserts::RepaintOverview()
{
    // Repainting the parent also redraws the layers beside this one, which may show the same
    // gesture; a layer without a parent can only repaint itself.
    if (auto* overview = getParentComponent())
        overview->repaint();
    else
        repaint();
}

void Rack_Overview_Inserts::mouseDown (const juce::MouseEvent& event)
{
    auto& document = GetDocument();
    auto& selection = document.selection;
    auto& editor = document.overviewEditor;
    auto& session = *document.session;

    // Ticking rests during the gesture. mouseUp resets and restarts it, also after the early
    // returns below, since JUCE follows a press with a release.
    selection.SetOperationTicking (false);
    // A press that ends in an early return thus leaves mouseUp with no action to carry out.
    editor.mode = Rack_OverviewEditor::kModeNone;
    gestureStart = latestPosition = event.getPosition();

    const auto [channel, slot] = GetCellAt ((float) event.x, (float) event.y);

    if (channel < 0)
        return;

    editor.anchorChannel = editor.currentChannel = channel;
    editor.anchorSlot = editor.currentSlot = slot;
    const int operation = selection.GetOverviewOperation();

    switch (operation)
    {
        case Rack_Selection::kOperationNone:
            // In safe mode a free slot cannot be opened, in keeping with DrawCell, which draws no
            // tile for it.
            if (IsSafeMode() && ! session.HasEffect (channel, slot))
                return;

            // Channel and insert are selected before the command is invoked, because the call
            // names no cell of its own.
            selection.SetChannel (channel);
            selection.SetInsert (slot);
            Rack_CommandManager::InvokeCommand (document.commandManager, kRackCommandPlugInEdit, true);
            break;
        case Rack_Selection::kOperationPower:
            editor.mode = Rack_OverviewEditor::kModePower;
            // The pressed cell decides for the whole range: if it is on, every cell of the range
            // is switched off at release, rather than each being toggled.
            targetPower = ! session.IsEffectPowered (channel, slot);
            break;
        case Rack_Selection::kOperationRemove: editor.mode = Rack_OverviewEditor::kModeRemove; break;
        case Rack_Selection::kOperationMove:
            dragged = { session.GetEffectName (channel, slot), session.IsEffectPowered (channel, slot) };

            // A free slot has nothing to drag, so the mode stays at none and no move begins.
            if (dragged.name.isEmpty())
                return;

            // Lists left from an earlier drag would otherwise be shown until the first drag step
            // builds new ones.
            sourcePreview.clear();
            targetPreview.clear();
            editor.mode = Rack_OverviewEditor::kModeInsertDrag;
            break;
        case Rack_Selection::kOperationCopy:
            editor.mode = Rack_OverviewEditor::kModeCopySource;
            selection.copySourceChannel = channel;
            selection.copySourceSlot = slot;
            selection.copyWholeChannel = false;
            selection.copySourceSet = true;
            break;
        case Rack_Selection::kOperationPaste: editor.mode = Rack_OverviewEditor::kModePasteTargets; break;
        case Rack_Selection::kOperationIsolate: editor.mode = Rack_OverviewEditor::kModeIsolate; break;
        default: return;
    }

    // The isolate mark belongs to channel labels and not to slots, so more than this layer has to
    // be redrawn.
    if (operation == Rack_Selection::kOperationIsolate)
        RepaintOverview();
    else
        repaint();
}

void Rack_Overview_Inserts::mouseDrag (const juce::MouseEvent& event)
{
    auto& document = GetDocument();
    auto& editor = document.overviewEditor;
    const auto [channel, slot] = GetCellAt ((float) event.x, (float) event.y);

    // Without a cell under the mouse the gesture keeps its last one.
    if (channel >= 0)
    {
        editor.currentChannel = channel;
        editor.currentSlot = slot;
    }

    switch (editor.mode)
    {
        case Rack_OverviewEditor::kModeInsertDrag:
            // Moved along for PaintOverlay, which draws the dragged plug-in there.
            gestureStart = event.getPosition();
            BuildMovePreview();
            break;
        case Rack_OverviewEditor::kModeCopySource:
            // The source is always the pressed cell; dragging on before the release does not
            // choose another one.
            document.selection.copySourceChannel = editor.anchorChannel;
            document.selection.copySourceSlot = editor.anchorSlot;
            document.selection.copyWholeChannel = false;
            document.selection.copySourceSet = true;
            break;
        default: break;
    }

    latestPosition = event.getPosition();
    RepaintOverview();
}

void Rack_Overview_Inserts::mouseUp (const juce::MouseEvent&)
{
    auto& document = GetDocument();
    auto& selection = document.selection;
    auto& editor = document.overviewEditor;
    auto& session = *document.session;
    auto* edits = document.editor;
    bool refusedIsolated = false;

    switch (editor.mode)
    {
        case Rack_OverviewEditor::kModeInsertDrag:
            // A release on the starting cell moves nothing.
            if ((editor.currentChannel != editor.anchorChannel || editor.currentSlot != editor.anchorSlot)
                && dragged.name.isNotEmpty() && edits != nullptr)
            {
                // The mixer keeps an isolated channel's inserts as they are and refuses the move.
                refusedIsolated = session.IsIsolated (editor.currentChannel);

                if (! refusedIsolated)
                    edits->MoveInsert (editor.anchorChannel, editor.anchorSlot, editor.currentChannel,
                                       editor.currentSlot);
            }
            break;
        case Rack_OverviewEditor::kModeRemove:
            if (edits != nullptr)
                edits->RemoveInsertSelection (editor.anchorChannel, editor.anchorSlot, editor.currentChannel,
                                              editor.currentSlot);
            break;
        case Rack_OverviewEditor::kModeCopySource:
            // Cleared before the operation changes to paste, so whatever reacts to that change
            // finds no gesture running.
            editor.mode = Rack_OverviewEditor::kModeNone;

            if (edits != nullptr && selection.copySourceSet)
            {
                // A successful copy switches the operation to paste, so the next press picks
                // targets. A free source slot copies nothing and leaves the copy operation
                // selected.
                if (selection.copyWholeChannel)
                {
                    edits->CopyChannel (selection.copySourceChannel);
                    selection.SetOverviewOperation (Rack_Selection::kOperationPaste);
                }
                else if (session.HasEffect (selection.copySourceChannel, selection.copySourceSlot))
                {
                    edits->CopyInsert (selection.copySourceChannel, selection.copySourceSlot);
                    selection.SetOverviewOperation (Rack_Selection::kOperationPaste);
                }
            }
            break;
        case Rack_OverviewEditor::kModePasteTargets:
            if (edits != nullptr && selection.copySourceSet)
            {
                if (selection.copyWholeChannel)
                    edits->PasteChannel (editor.anchorChannel, editor.currentChannel);
                else
                    edits->PasteInsert (editor.anchorChannel, editor.anchorSlot, editor.currentChannel,
                                        editor.currentSlot);
            }
            break;
        case Rack_OverviewEditor::kModePower:
            // The loops count upwards and need the first cell before the last, while a drag may
            // end above or to the left of its anchor.
            editor.Normalise();

            for (int channel = editor.GetFirstChannel(); channel <= editor.GetLastChannel(); ++channel)
                for (int slot = editor.GetFirstSlot(); slot <= editor.GetLastSlot(); ++slot)
                    session.SetEffectPower (channel, slot, targetPower, true);
            break;
        case Rack_OverviewEditor::kModeIsolate: editor.ToggleIsolate(); break;
        default: break;
    }

    // Mode and lists are cleared only after the actions above and before the repaint, so the cells
    // show the session's contents again.
    editor.mode = Rack_OverviewEditor::kModeNone;
    sourcePreview.clear();
    targetPreview.clear();
    RepaintOverview();
    selection.ResetOperationTicks();
    selection.SetOperationTicking (true);

    // The message comes last, when mode, previews and ticking are back at rest, so no
    // half-finished gesture remains behind it.
    if (refusedIsolated)
        Rack_Question::RefuseForIsolation (document.content, *this, "Move Plug-In", "move a plug-in into it");
}

//==============================================================================
void Rack_Overview_Inserts::RepaintSoon (juce::Rectangle<int> area)
{
    // A layer that is not on screen needs no partial repaint, since JUCE paints it when it is
    // shown.
    if (! isShowing() || area.isEmpty())
        return;

    // Areas are joined into one bounding rectangle and the wait of 20 ms starts afresh, so a burst
    // of changes leads to a single repaint after the last of them.
    pendingRepaint = pendingRepaint.isEmpty() ? area : pendingRepaint.getUnion (area);
    stopTimer();
    startTimer (20);
}

void Rack_Overview_Inserts::timerCallback()
{
    // A JUCE timer repeats until stopped; stopping it here makes it fire once for each burst. The
    // area is then emptied so that the next burst does not repaint this one again.
    stopTimer();
    repaint (pendingRepaint);
    pendingRepaint = {};
}

void Rack_Overview_Inserts::CellChanged (int channel, int slot)
{
    const int column = GetColumnOfChannel (channel);
    const int slots = NumSlots();

    // A channel outside the displayed bank has no column, so its changes need no repaint.
    if (column < 0 || slots <= 0)
        return;

    // The changed slot's row and every row below it, whose free slot may come or go. A column draws only
    // inside its own bounds; the lines between columns belong to the overview.
    const float w = GetColumnWidth();
    // The edges are rounded outwards to whole pixels, so a fractional column is covered in full:
    // with a width of 62.5, column 0 covers 0 to 63 and column 1 covers 62 to 125.
    const int left = (int) std::floor ((float) column * w), right = (int) std::ceil ((float) (column + 1) * w);
    const int top = (int) ((float) slot * (float) getHeight() / (float) slots);
    RepaintSoon (juce::Rectangle<int> (left, top, right - left, getHeight() - top).getIntersection (getLocalBounds()));
}

void Rack_Overview_Inserts::preferenceChanged (int key)
{
    // Safe mode decides whether free cells are drawn at all.
    if (key == Rack_Preferences::kSafeMode)
        repaint();
}

void Rack_Overview_Inserts::stereoChanged (int)
{
    // A change of pairing can move the strips after it to other columns, so a single column would
    // not be enough.
    RepaintSoon (getLocalBounds());
}

void Rack_Overview_Inserts::effectNameChanged (int channel, int slot)
{
    CellChanged (channel, slot);
}

void Rack_Overview_Inserts::effectPowerChanged (int channel, int slot)
{
    CellChanged (channel, slot);
}

void Rack_Overview_Inserts::effectStatusChanged (int channel, int slot)
{
    // The status decides between the normal and the faulty look of a powered tile.
    CellChanged (channel, slot);
}
