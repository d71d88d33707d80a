/*
 * Shows the delay-compensation group of each strip in the bank and lets a drag assign one. The
 * mouse methods keep the anchor and the current cell in the document's overview editor, DrawColumn
 * previews the current group on the channels in range, and mouseUp writes it to the session.
 * DrawColumn and GetCellAt share fixed heights (the OFF row from 50 to 110, then 60 for each
 * group) and must change together. Both also read the page count from the selection, which
 * UpdatePageCount has to set beforehand.
 */
#include "Rack_Overview_Groups.h"

#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_Overview_Groups::Rack_Overview_Groups (Rack_Document& documentToUse)
    : Rack_Overview_Background (documentToUse)
{
}

bool Rack_Overview_Groups::IsSafeMode() const
{
    const auto* preferences = GetDocument().preferences;
    return preferences != nullptr && preferences->GetSafeMode();
}

bool Rack_Overview_Groups::IsEnabled() const
{
    const auto* session = GetDocument().session;
    // The mouse methods ask this first, which also assures them of a session.
    return session != nullptr && session->maxDelayComp.Get() != 0 && ! IsSafeMode();
}

int Rack_Overview_Groups::GetPageCountForHeight() const
{
    const int rowsTop = IsEnabled() ? 110 : 50;
    const int room = getHeight() - (rowsTop + 55);
    // Sixteen rows of 60 need 960 pixels and eight need 480. An enabled layer 700 high has 700 -
    // 165 = 535 left, which gives two pages of eight groups; anything below 480 gives four pages
    // of four.
    return room > 959 ? 1 : (room > 479 ? 2 : 4);
}

void Rack_Overview_Groups::UpdatePageCount()
{
    // Before the first layout the height is 0 and would count as four pages; in safe mode no group
    // rows are drawn. In both cases the selection keeps its former count.
    if (! IsSafeMode() && getHeight() > 0)
        GetDocument().selection.SetGroupPageCount (GetPageCountForHeight());
}

std::pair<int, int> Rack_Overview_Groups::GetCellAt (float x, float y) const
{
    const auto& selection = GetDocument().selection;
    const int channel = GetChannelAtX (x);

    if (y < 50.0f)
        return { channel, noRow };

    if (y < 110.0f)
        return { channel, offRow };

    const int pages = juce::jmax (1, selection.GetGroupPageCount());
    // The page is limited to the current count, so a page number left from a time with more pages
    // selects the last one.
    const int perPage = numGroups / pages, page = juce::jlimit (0, pages - 1, selection.GetGroupPage());
    const int row = (int) ((y - 110.0f) / 60.0f);
    // With two pages and page 1 shown, y 250 is row 2 and gives group 2 + 8 = 10, drawn as "11". A
    // point below the last row is on no group.
    return { channel, row >= perPage ? noRow : row + perPage * page };
}

void Rack_Overview_Groups::DrawColumn (juce::Graphics& g, int channel, float xf, float wf)
{
    const auto& document = GetDocument();
    const auto& session = *document.session;
    const auto& editor = document.overviewEditor;
    // The width is the difference of the two truncated edges, so neighbouring columns meet: x 62.5
    // with width 62.5 covers 62 to 125.
    const int x = (int) xf, w = (int) (xf + wf) - x, h = getHeight();
    const int bw = juce::jmin (60, w), bx = x + (w - bw) / 2;
    const bool enabled = IsEnabled();

    int shown = session.GetDelayCompGroup (channel);
    int selectedFrame = 5;

    // The flag is tested besides the mode, because mouseUp clears only the flag. On noRow the
    // column shows its stored group again, just as a release there would change nothing.
    if (dragging && enabled && editor.mode == Rack_OverviewEditor::kModeDelayGroup && editor.ContainsChannel (channel)
        && editor.currentGroup >= offRow)
    {
        shown = editor.currentGroup;
        selectedFrame = 20;
    }

    const auto caption = [&] (const juce::String& text, int y)
    {
        g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
        g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::small, Rack_LookAndFeel::TextStyle::bold));
        Rack_LookAndFeel::DrawFittedText (g, text, x, y, w, 25, juce::Justification::centred, 1);
    };

    const auto valueBox = [&] (const juce::String& text, int y)
    {
        g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::label, Rack_LookAndFeel::TextStyle::bold));
        int top = y;
        DrawLabelledFrame (g, top, text, false, false, bx, bw, 25, 17, 17);
    };

    caption ("GROUP", 0);
    // Groups are stored from 0 and shown from 1; a negative value means no group.
    valueBox (shown < 0 ? juce::String ("Off") : juce::String (shown + 1), 25);

    if (! IsSafeMode())
    {
        g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::name, Rack_LookAndFeel::TextStyle::bold));

        // Outside safe mode the layer is disabled by a maximum delay compensation of 0; a plain
        // "OFF" then takes the place of the rows.
        if (! enabled)
        {
            g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
            Rack_LookAndFeel::DrawFittedText (g, "OFF", x, 50, w, 60, juce::Justification::centred, 1);
        }
        else
        {
            // Each box moves y on by 60, so the first group row begins at 110, where GetCellAt
            // looks for it.
            int y = 50;
            DrawLabelledFrame (g, y, "OFF", shown == offRow, true, x, w, 60, 1, selectedFrame);

            const int pages = juce::jmax (1, document.selection.GetGroupPageCount());
            const int perPage = numGroups / pages,
                      page = juce::jlimit (0, pages - 1, document.selection.GetGroupPage());

            for (int i = 0; i < perPage; ++i)
            {
                const int group = i + perPage * page;
                DrawLabelledFrame (g, y, juce::String (group + 1), group == shown, true, x, w, 60, 1, selectedFrame);
            }
        }
    }

    caption ("SAMPLES", h - 50);
    valueBox (juce::String (session.GetLatency (channel)), h - 25);
}

void Rack_Overview_Groups::resized()
{
    UpdatePageCount();
}

void Rack_Overview_Groups::mouseDown (const juce::MouseEvent& event)
{
    if (! IsEnabled())
        return;

    auto& editor = GetDocument().overviewEditor;
    const auto [channel, row] = GetCellAt ((float) event.x, (float) event.y);

    if (channel < 0)
        return;

    // Set only once the press has hit a column of an enabled layer, so the drag and release of any
    // other press are ignored.
    dragging = true;
    editor.mode = Rack_OverviewEditor::kModeDelayGroup;
    gestureStart = latestPosition = event.getPosition();
    editor.anchorChannel = editor.currentChannel = channel;
    editor.anchorGroup = editor.currentGroup = row;
    repaint();
}

void Rack_Overview_Groups::mouseDrag (const juce::MouseEvent& event)
{
    if (! IsEnabled() || ! dragging)
        return;

    auto& editor = GetDocument().overviewEditor;
    const auto [channel, row] = GetCellAt ((float) event.x, (float) event.y);

    if (channel >= 0)
        editor.currentChannel = channel;

    // noRow is stored as well; a release outside the rows thereby cancels the assignment.
    editor.currentGroup = row;
    latestPosition = event.getPosition();
    repaint();
}

void Rack_Overview_Groups::mouseUp (const juce::MouseEvent&)
{
    if (! IsEnabled() || ! dragging)
        return;

    auto& editor = GetDocument().overviewEditor;
    auto& session = *GetDocument().session;
    const int group = editor.currentGroup;

    // offRow (-1) is written like a group and removes the channels from theirs, while noRow (-2)
    // writes nothing.
    if (group >= offRow)
        for (int channel = editor.GetFirstChannel(); channel <= editor.GetLastChannel(); ++channel)
            session.SetDelayCompGroup (channel, group);

    dragging = false;
    repaint();
}

void Rack_Overview_Groups::groupsChanged()
{
    repaint();
}

void Rack_Overview_Groups::preferenceChanged (int key)
{
    if (key == Rack_Preferences::kSafeMode)
    {
        // The count was left alone during safe mode, so it has to catch up with the height when
        // safe mode ends.
        UpdatePageCount();
        repaint();
    }
}

void Rack_Overview_Groups::maxDelayCompChanged()
{
    // An enabled layer has 60 pixels less for the groups, so switching can change the count: at a
    // height of 1070 the disabled layer reckons with one page, the enabled one with two.
    UpdatePageCount();
    repaint();
}

void Rack_Overview_Groups::delayCompGroupChanged (int)
{
    repaint();
}

void Rack_Overview_Groups::latencyChanged (int)
{
    repaint();
}
