/*
 * Draws one row of channel columns in the navigation bar and turns clicks, drags and arrow keys
 * into changes of the shared selection and overview editor state, followed by commands that show
 * the result. One class serves both rows: isGroup decides whether the columns are the whole mixer
 * or the current bank. A pointer position becomes a column, and the column becomes a channel by
 * walking strip by strip, since a stereo pair takes one column but two channels. mouseDown must
 * run first, because it records the bank, column and anchor channel that dragging measures from;
 * mouseUp then applies a pending copy, paste, isolate or move and clears the editor's mode.
 */
#include "Rack_Overview_Navigator.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_Editor.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/bridges/Rack_MeterBridge_OpenGL.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_ContentBase.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_Section.h"
#include "rack/views/overview/Rack_OperationMark.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_Overview_Navigator::Rack_Overview_Navigator (Rack_Document& documentToUse, bool group)
    : Rack_Path_Listener (*documentToUse.client)
    , document (documentToUse)
    , isGroup (group)
{
    setWantsKeyboardFocus (true);
    setComponentID (isGroup ? "Group Navigation" : "Channel Navigation");

    // Only the group navigator owns a meter bridge; the other methods test the pointer for null
    // instead of testing isGroup.
    if (isGroup)
    {
        meterBridge = std::make_unique<Rack_MeterBridge_OpenGL> (document, true);
        addAndMakeVisible (*meterBridge);
    }

    document.selection.AddListener (static_cast<Rack_Selection_Listener*> (this));

    // Without a session GetNumColumns() returns 0, so GetColumnAtX() gives -1 and the painting and
    // mouse paths return before they dereference it.
    if (document.session != nullptr)
        document.session->AddListener (static_cast<Rack_Session_Listener*> (this));
}

// The timer stops and the bridge goes first, so no late callback can rebuild meters during
// teardown. Both listener bases have a SetBroadcaster, hence the qualified calls.
Rack_Overview_Navigator::~Rack_Overview_Navigator()
{
    stopTimer();
    meterBridge.reset();
    Rack_Session_Listener::SetBroadcaster (nullptr);
    Rack_Selection_Listener::SetBroadcaster (nullptr);
}

int Rack_Overview_Navigator::GetNumColumns() const
{
    const auto* session = document.session;

    if (session == nullptr)
        return 0;

    return juce::jmax (0, isGroup ? session->GetNumStrips() : session->GetNumStripsInBank());
}

// Steps from one strip's first channel to the next. Pairs start on even channels: from 4 it goes
// to 6 when 4 and 5 are a pair, else to 5. The session must not be null.
int Rack_Overview_Navigator::NextStrip (int channel) const
{
    return channel + (channel % 2 == 0 && document.session->IsStereo (channel) ? 2 : 1);
}

// Column under x, or -1 without columns or width. At 800 pixels and 8 columns, x = 250 gives 2.
// Left of the edge gives 0; to the right the limit is the channel count, not the column count, so
// a drag beyond the edge can return a column that isn't drawn.
int Rack_Overview_Navigator::GetColumnAtX (float x) const
{
    const int n = GetNumColumns();

    if (n <= 0 || getWidth() <= 0)
        return -1;

    const float w = (float) getWidth() / (float) n;
    const int column = (int) (x / w);
    return column < 0 ? 0 : juce::jmin (column, document.session->GetNumChannels() - 1);
}

int Rack_Overview_Navigator::GetChannelAtX (float x) const
{
    int column = GetColumnAtX (x);

    // The column test comes first because it is what rules out a null session.
    if (column < 0 || document.session->GetNumChannels() <= 0)
        return -1;

    int channel = isGroup ? 0 : document.selection.GetBankStart();

    // Keeps a drag beyond the right edge on the bank's last strip.
    if (! isGroup)
        column = juce::jmin (column, GetNumColumns() - 1);

    // Columns can't simply be added to the first channel: from bank start 8 with 8 and 9 paired,
    // column 2 walks 8, 10, 11.
    for (int i = 0; i < column; ++i)
        channel = NextStrip (channel);

    // The walk can end past the last channel. With 4 channels in two pairs, column 2 walks 0, 2,
    // 4; this limits it to 3, and the next line moves from that right half to the pair's left
    // channel, 2.
    channel = juce::jmin (channel, document.session->GetNumChannels() - 1);
    return document.session->IsStereoRight (channel) ? channel - 1 : channel;
}

bool Rack_Overview_Navigator::IsOperationPending()
{
    return document.selection.GetOverviewOperation() != Rack_Selection::kOperationNone;
}

void Rack_Overview_Navigator::Invoke (int commandID)
{
    Rack_CommandManager::InvokeCommand (document.commandManager, commandID, true);
}

// Repainting the parent redraws its other children too, so marks shown elsewhere in the bar follow
// the gesture.
void Rack_Overview_Navigator::RepaintBar()
{
    if (auto* bar = getParentComponent())
        bar->repaint();
    else
        repaint();

    // The overview previews a whole-channel gesture too.
    if (document.content != nullptr)
        if (auto* overview = document.content->FindSection ("Overview"))
            overview->repaint();
}

// The lock is a static flag shared by all selections, so its earlier value is restored rather than
// cleared, which keeps nested use locked. Ticking is on when this returns, whatever it was before.
void Rack_Overview_Navigator::SetBankLocked (int bankStart)
{
    auto& selection = document.selection;
    const bool wasLocked = Rack_Selection::sOperationLocked;
    Rack_Selection::sOperationLocked = true;
    selection.SetOperationTicking (false);
    selection.SetBankStart (bankStart);
    Rack_Selection::sOperationLocked = wasLocked;
    selection.SetOperationTicking (true);
}

void Rack_Overview_Navigator::ScrollOrSelect (float x, bool drag)
{
    auto& selection = document.selection;
    const auto& session = *document.session;

    if (isGroup || drag)
    {
        const int column = GetColumnAtX (x);

        if (column < 0)
            return;

        // Counts from the bank and column at mouseDown, not from the current bank, so repeated
        // drag events don't add up. With mono strips, bank 8 dragged from column 10 to 13 becomes
        // 11; a click without movement leaves the bank as it is.
        int bank = dragStartBank;
        const int steps = column - dragStartColumn;

        for (int i = 0; i < std::abs (steps); ++i)
        {
            // A step crosses a whole pair. With 4 and 5 paired, going right from 4 lands on 6, and
            // going left from 6 finds 5 to be a right half and lands on 4.
            if (steps > 0)
                bank += session.IsStereoRight (bank + 1) ? 2 : 1;
            else
                bank -= session.IsStereoRight (bank - 1) ? 2 : 1;
        }

        // Dragging left past the first strip makes the count negative.
        SetBankLocked (juce::jmax (0, bank));
        repaint();
        Invoke (kRackCommandOverview);
    }
    else
    {
        const int channel = GetChannelAtX (x);

        if (channel < 0)
            return;

        selection.SetChannel (channel);
        // On the channel settings page a refresh is enough to show the new channel; elsewhere the
        // channel strip command is sent.
        Invoke (selection.GetPage() == Rack_Selection::kPageChannelSettings ? kRackCommandRefreshDisplay
                                                                            : kRackCommandChannelStripEdit);
    }
}

// Runs on press and on each drag, so the copy source follows the pointer until release. A paste
// only starts when the stored source is a whole channel; otherwise the editor's mode is left
// alone.
void Rack_Overview_Navigator::CopyStep()
{
    auto& selection = document.selection;
    auto& editor = document.overviewEditor;
    const int operation = selection.GetOverviewOperation();

    if (operation == Rack_Selection::kOperationCopy)
    {
        selection.copySourceChannel = editor.currentChannel;
        selection.copyWholeChannel = true;
        selection.copySourceSet = true;
    }
    else if (operation == Rack_Selection::kOperationPaste && selection.copySourceSet && selection.copyWholeChannel)
    {
        editor.mode = Rack_OverviewEditor::kModePasteTargets;
    }

    RepaintBar();
}

void Rack_Overview_Navigator::mouseDown (const juce::MouseEvent& event)
{
    auto& selection = document.selection;
    auto& editor = document.overviewEditor;
    const float x = (float) event.x;
    // mouseUp turns ticking on again for every path, including the early returns below.
    selection.SetOperationTicking (false);
    // Kept for the rest of this press, so that mouseDrag and mouseUp don't treat the second click
    // as a gesture.
    doubleClicked = event.getNumberOfClicks() > 1;

    if (doubleClicked)
    {
        if (isGroup)
        {
            const int channel = GetChannelAtX (x);

            if (channel >= 0)
            {
                selection.SetChannel (channel);
                // The first click of the pair has already asked for the overview through
                // ScrollOrSelect, so from there the second goes on to the channel strip.
                Invoke (selection.GetPage() == Rack_Selection::kPageOverview ? kRackCommandChannelStripEdit
                                                                             : kRackCommandRefreshDisplay);
            }
        }

        return;
    }

    const int channel = GetChannelAtX (x);

    if (channel < 0)
        return;

    dragStartBank = selection.GetBankStart();
    dragStartColumn = GetColumnAtX (x);
    // Anchor and current start out equal; mouseDrag moves only the current channel, and the two
    // together span the gesture.
    editor.anchorChannel = editor.currentChannel = channel;
    // Both slots are the last insert slot, such as 7 of 8, or 0 when there are none.
    editor.anchorSlot = editor.currentSlot = juce::jmax (0, document.session->GetNumInsertSlots() - 1);

    if (isGroup)
    {
        // Scrolls just far enough to show the clicked strip. With bank 8 to 15 shown, clicking 4
        // starts the bank at 4, clicking 20 ends it at 20, and clicking 10 leaves it.
        if (channel < selection.GetBankStart())
            SetBankLocked (channel);
        else if (channel > selection.GetBankEnd())
        {
            // The same locking as SetBankLocked, needed here because the bank is given by its end.
            const bool wasLocked = Rack_Selection::sOperationLocked;
            Rack_Selection::sOperationLocked = true;
            selection.SetOperationTicking (false);
            selection.ShowBankEndingAt (channel);
            Rack_Selection::sOperationLocked = wasLocked;
            selection.SetOperationTicking (true);
        }

        // Must be read again after the scroll above; with the old value ScrollOrSelect would put
        // the previous bank back.
        dragStartBank = selection.GetBankStart();
        ScrollOrSelect (x, false);
        return;
    }

    // Without a pending operation, or on another page, a press just selects the channel.
    if (selection.GetPage() != Rack_Selection::kPageOverview || ! IsOperationPending())
    {
        ScrollOrSelect (x, false);
        return;
    }

    selection.ResetOperationTicks();

    if (selection.IsOverviewCopying())
        CopyStep();
    else if (selection.IsOverviewMoving())
    {
        editor.mode = Rack_OverviewEditor::kModeChannelDrag;
        RepaintBar();
    }
    else if (selection.IsOverviewIsolating())
    {
        editor.mode = Rack_OverviewEditor::kModeIsolate;
        repaint();
    }
}

void Rack_Overview_Navigator::mouseDrag (const juce::MouseEvent& event)
{
    if (doubleClicked)
        return;

    auto& selection = document.selection;
    const float x = (float) event.x;

    if (isGroup)
    {
        ScrollOrSelect (x, false);
        return;
    }

    const int channel = GetChannelAtX (x);

    if (channel < 0)
        return;

    // The anchor stays where the press was, so this alone widens or moves the gesture.
    document.overviewEditor.currentChannel = channel;

    if (selection.GetPage() == Rack_Selection::kPageOverview && IsOperationPending())
    {
        if (selection.IsOverviewCopying())
            CopyStep();
        else if (selection.IsOverviewMoving())
        {
            document.overviewEditor.mode = Rack_OverviewEditor::kModeChannelDrag;
            RepaintBar();
        }
        else if (selection.IsOverviewIsolating())
            repaint();

        return;
    }

    ScrollOrSelect (x, false);
}

void Rack_Overview_Navigator::mouseUp (const juce::MouseEvent&)
{
    auto& selection = document.selection;
    auto& editor = document.overviewEditor;
    // Remembered so the message appears only after the mode is cleared and ticking is back on.
    bool refusedIsolated = false;

    if (! isGroup && ! doubleClicked && selection.GetPage() == Rack_Selection::kPageOverview && IsOperationPending())
    {
        const int operation = selection.GetOverviewOperation();

        if (operation == Rack_Selection::kOperationCopy)
        {
            if (document.editor != nullptr)
                document.editor->CopyChannel (editor.currentChannel);

            // A copy turns into a paste, so the next press and release choose the target.
            selection.SetOverviewOperation (Rack_Selection::kOperationPaste);
        }
        else if (operation == Rack_Selection::kOperationPaste && selection.copySourceSet && selection.copyWholeChannel)
        {
            if (document.editor != nullptr)
                document.editor->PasteChannel (editor.anchorChannel, editor.currentChannel);
        }
        else if (editor.mode == Rack_OverviewEditor::kModeIsolate)
        {
            editor.ToggleIsolate();
            repaint();
        }
        else if (editor.mode == Rack_OverviewEditor::kModeChannelDrag && editor.anchorChannel != editor.currentChannel
                 && document.editor != nullptr)
        {
            // The mixer keeps an isolated channel as it is and refuses the move.
            refusedIsolated = document.session != nullptr && document.session->IsIsolated (editor.currentChannel);

            if (! refusedIsolated)
                document.editor->MoveChannel (editor.anchorChannel, editor.currentChannel);
        }

        editor.mode = Rack_OverviewEditor::kModeNone;
        RepaintBar();
    }

    // Outside the condition, because mouseDown switched ticking off for every kind of press.
    selection.SetOperationTicking (true);

    if (refusedIsolated)
        Rack_Question::RefuseForIsolation (document.content, *this, "Move Channel", "move a channel onto it");
}

bool Rack_Overview_Navigator::keyPressed (const juce::KeyPress& key)
{
    // Keys with a modifier are left unhandled for others to use.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;

    auto& selection = document.selection;
    const int code = key.getKeyCode();

    if (code == juce::KeyPress::returnKey)
        Invoke (isGroup ? kRackCommandOverview : kRackCommandChannelStripEdit);
    else if (code == juce::KeyPress::upKey)
    {
        // In the group navigator the up key does nothing but still counts as handled.
        if (! isGroup)
            Invoke (kRackCommandChannelGroupFocus);
    }
    else if (code == juce::KeyPress::downKey)
    {
        if (isGroup)
            Invoke (kRackCommandChannelSelectFocus);
        else if (selection.GetPage() == Rack_Selection::kPageSnapshots)
            Invoke (kRackCommandSnapshotFilesFocus);
        else
        {
            // The channel page has to be asked for before the focus can move into it.
            if (! selection.IsChannelPage())
                Invoke (kRackCommandChannelStripEdit);

            Invoke (kRackCommandChannelFocus);
        }
    }
    else if (code == juce::KeyPress::leftKey || code == juce::KeyPress::rightKey)
    {
        const bool left = code == juce::KeyPress::leftKey;

        // Pages by whole banks: from 8 to 15, left shows the bank ending at 7 and right the one
        // starting at 16.
        if (isGroup && left)
            selection.ShowBankEndingAt (selection.GetBankStart() - 1);
        else if (isGroup)
            selection.SetBankStart (selection.GetBankEnd() + 1);
        else if (left)
            selection.PreviousChannel();
        else
            selection.NextChannel();

        // Relies on the page commands being numbered consecutively in the order of the page
        // values.
        Invoke (kRackCommandFirstPage + selection.GetPage());
    }
    else
        return false;

    return true;
}

void Rack_Overview_Navigator::selectionChanged()
{
    const int bankStart = document.selection.GetBankStart();

    // lastBankStart begins at -1, so the first notification with a real bank counts as a change.
    // The group row shows all strips whatever the bank, so its meters needn't be rebuilt.
    if (bankStart != lastBankStart)
    {
        lastBankStart = bankStart;

        if (! isGroup)
            MixerTreeChanged();
    }

    repaint();
}

void Rack_Overview_Navigator::MixerTreeChanged()
{
    UnsubscribeAll();

    // The strips' own levels (meters 0 and 1) on every unit, as a bridge made afresh shows them: meters 2 and 3
    // are the aux-1 send on all but MADI units, silent while that send is bypassed.
    if (meterBridge != nullptr)
    {
        meterBridge->CreateMeters (false);
        // Called directly because the bridge's size hasn't changed, so setBounds wouldn't lay out
        // the new meters.
        meterBridge->resized();
    }
}

void Rack_Overview_Navigator::RepaintSoon()
{
    if (! isShowing())
        return;

    stopTimer();
    startTimer (20);
}

void Rack_Overview_Navigator::timerCallback()
{
    // JUCE timers repeat, so stopping here makes this a single run per burst.
    stopTimer();
    MixerTreeChanged();
    repaint();
}

void Rack_Overview_Navigator::channelNameChanged (int)
{
    RepaintSoon();
}

void Rack_Overview_Navigator::stereoChanged (int)
{
    // Pairing or splitting shifts every later column, so the whole row is redone and the channel
    // number is ignored.
    RepaintSoon();
}

void Rack_Overview_Navigator::isolateChanged (int channel)
{
    // The group row draws no isolation marks, and channels outside the bank aren't visible here.
    if (! isGroup && document.selection.IsChannelInBank (channel))
        repaint();
}

void Rack_Overview_Navigator::resized()
{
    // Leaves the bottom 20 pixels for the bank highlight and numbers of PaintGroups.
    if (meterBridge != nullptr)
        meterBridge->setBounds (0, 0, getWidth(), juce::jmax (0, getHeight() - 20));
}

bool Rack_Overview_Navigator::GetIsolatePreview (int channel) const
{
    const auto& editor = document.overviewEditor;
    const auto& session = *document.session;

    // During the gesture the whole range shows the opposite of the anchor's state: starting on an
    // isolated channel previews all of them as not isolated, whatever each one is now.
    if (editor.mode == Rack_OverviewEditor::kModeIsolate && editor.ContainsChannel (channel))
        return ! session.IsIsolated (editor.anchorChannel);

    return session.IsIsolated (channel);
}

void Rack_Overview_Navigator::paint (juce::Graphics& g)
{
    // Also protects the column width in both painters from a division by zero.
    if (document.session == nullptr || document.session->GetNumChannels() <= 0 || GetNumColumns() <= 0)
        return;

    if (isGroup)
        PaintGroups (g);
    else
        PaintChannels (g);
}

void Rack_Overview_Navigator::PaintChannels (juce::Graphics& g)
{
    auto& selection = document.selection;
    const auto& session = *document.session;
    const auto& editor = document.overviewEditor;
    const int n = GetNumColumns(), height = getHeight();
    const float w = (float) getWidth() / (float) n;
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::overviewBackground));

    float x = 0.0f;
    int channel = selection.GetBankStart();

    for (int strip = 0; strip < n && channel < session.GetNumChannels(); ++strip, x += w)
    {
        // Centres the 2-pixel separator on the column's edge: x = 100 gives 99, covering pixels 99
        // and 100. The highlight starts at the same pixel, and the separator is drawn over it.
        const int xi = (int) (x + 0.5f - 1.0f);

        if (channel == selection.GetChannel())
        {
            g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::highlight));
            g.fillRect (xi, 0, (int) (x + w + 0.5f) - xi, height);
        }

        if (strip > 0)
        {
            g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::overviewLines));
            g.fillRect (xi, 0, 2, height);
        }

        g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
        g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::name, Rack_LookAndFeel::TextStyle::bold));
        Rack_LookAndFeel::DrawFittedText (g, session.GetChannelLabel (channel), (int) (x + 4.5f), 0, (int) w - 8,
                                          height, juce::Justification::centred, 1);

        const bool isolated = GetIsolatePreview (channel);

        if (isolated)
        {
            g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
            g.setFont (
                Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::caption, Rack_LookAndFeel::TextStyle::light));
            Rack_LookAndFeel::DrawFittedText (g, "[ ISO ]", (int) (x + 0.5f), 0, (int) w, height - 3,
                                              juce::Justification::centredBottom, 1);
        }

        // Redrawn for each column because a selected column's highlight fills the full height and
        // would cover them.
        g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::divider));
        g.fillRect (0, 0, getWidth(), 2);
        g.fillRect (0, height - 2, getWidth(), 2);

        if (const auto mark = Rack_OperationMark::For (selection, editor, channel, -1, isolated); mark != nullptr)
            if (const auto* drawable = Rack_Images::GetDrawable (mark))
            {
                // The mark is 45% of the smaller dimension: 27 pixels for a column 100 wide and 60
                // high.
                const float side = 0.45f * juce::jmin ((float) height, w);
                drawable->drawWithin (
                    g, juce::Rectangle<float> (side, side).withCentre ({ x + w / 2.0f, (float) height / 2.0f }),
                    juce::RectanglePlacement::centred, 1.0f);
            }

        channel = NextStrip (channel);
    }
}

void Rack_Overview_Navigator::PaintGroups (juce::Graphics& g)
{
    auto& selection = document.selection;
    const auto& session = *document.session;
    const int height = getHeight(), numChannels = session.GetNumChannels();
    const float w = (float) getWidth() / (float) GetNumColumns();
    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::label, Rack_LookAndFeel::TextStyle::light));
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::bridgeBackground));

    int before = 0;

    // Counts strips, not channels, to place the highlight: bank start 8 with only 0 and 1 paired
    // has 7 columns before it.
    for (int channel = 0; channel < selection.GetBankStart() && channel < numChannels; channel = NextStrip (channel))
        ++before;

    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::highlight));
    g.fillRect (juce::Rectangle<float> ((float) before * w, (float) height - 20.0f,
                                        (float) session.GetNumStripsInBank() * w, 20.0f));

    const bool madi = document.GetMixerPaths().GetMixerTypeId (0) == Rack_MixerPaths::mixerTypeMADI;
    // On MADI units the numbers continue from the first channel block: block 1 adds 16, so channel
    // 0 is labelled 17, or "17-18" as a pair.
    const int offset = madi ? 16 * session.firstMADIChannelBlockIndex.Get() : 0;
    float x = 0.0f;
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));

    for (int channel = 0; channel < numChannels; channel = NextStrip (channel), x += w)
    {
        const int number = channel + offset + 1;
        const auto text = NextStrip (channel) - channel == 2 ? juce::String (number) + "-" + juce::String (number + 1)
                                                             : juce::String (number);
        Rack_LookAndFeel::DrawFittedText (g, text, (int) x, height - 18, (int) w, 16, juce::Justification::centred, 1);
    }
}
