/*
 * Holds one window's navigation state and keeps it in step with the session's channels, stereo
 * pairs and bank size. Page, channel and bank changes end in NotifySelectionChanged, which first
 * pulls the bank back into range and so may move bank and channel before listeners hear of it.
 * Page and view changes also enter the history, and GoToHistory restores an entry with recording
 * switched off. Bank positions are channel numbers while the bank size counts strips, so the bank
 * methods walk strip by strip to allow for pairs.
 */
#include "Rack_Selection.h"

#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_CommandManager.h"
#include "rack/views/framework/Rack_CommandID.h"

bool Rack_Selection::sOperationLocked = false;

Rack_Selection::Rack_Selection (Rack_Session* sessionToUse, Rack_Preferences* preferencesToUse,
                                Rack_CommandManager* manager)
    : session (sessionToUse)
    , preferences (preferencesToUse)
    , commandManager (manager)
{
    // Seeds the history with the starting state, so historyIndex 0 names a real entry from the
    // start.
    PushHistory();

    if (session != nullptr)
        session->AddListener (static_cast<Rack_Session_Listener*> (this));

    if (preferences != nullptr)
        preferences->AddListener (static_cast<Rack_Preferences_Listener*> (this));
}

Rack_Selection::~Rack_Selection()
{
    Rack_Session_Listener::SetBroadcaster (nullptr);
    Rack_Preferences_Listener::SetBroadcaster (nullptr);
}

//==============================================================================
int Rack_Selection::NumChannels() const
{
    return session != nullptr ? session->GetNumChannels() : 0;
}

int Rack_Selection::NumStripsInBank() const
{
    return session != nullptr ? juce::jmax (1, session->GetNumStripsInBank()) : 1;
}

bool Rack_Selection::IsSafeMode() const
{
    return preferences != nullptr && preferences->GetSafeMode();
}

bool Rack_Selection::IsPairLeft (int channelIndex) const
{
    return session != nullptr && channelIndex >= 0 && channelIndex % 2 == 0 && session->IsStereo (channelIndex);
}

bool Rack_Selection::IsPairRight (int channelIndex) const
{
    return session != nullptr && channelIndex >= 0 && session->IsStereoRight (channelIndex);
}

// Takes one step fewer than there are strips. With 4 strips from channel 0 and a pair on 2 and 3,
// the walk goes 0, 1, 2, 4 and answers 4. If the last strip is a pair, the answer is its left
// channel.
int Rack_Selection::GetBankEnd() const
{
    int position = bankStart;

    for (int step = 0; step < NumStripsInBank() - 1; ++step)
        position += StripWidth (position);

    return juce::jmin (position, NumChannels() - 1);
}

// Walks back from the last channel. With 8 channels, 4 strips and a pair on 6 and 7, it goes 7, 5,
// 4, 3. The result can be the right channel of a pair; SetBankStart then moves to the left one.
int Rack_Selection::GetLastBankStart() const
{
    const int strips = NumStripsInBank(), numChannels = NumChannels();
    int position = numChannels - 1;

    if (strips >= 2 && numChannels >= 2)
        for (int step = 0; step < strips - 1 && position > 0; ++step)
            position -= IsPairRight (position) ? 2 : 1;

    return juce::jmax (0, position);
}

bool Rack_Selection::IsChannelInBank (int channelIndex) const
{
    return bankStart <= channelIndex && channelIndex <= GetBankEnd();
}

// Safe mode may be switched on while an operation is pending, so the getters call this before they
// answer. The operation is dropped without an operationChanged callback.
void Rack_Selection::ClearDestructiveOperationInSafeMode()
{
    if (IsSafeMode() && operation >= kOperationRemove && operation <= kOperationPaste)
        operation = kOperationNone;
}

int Rack_Selection::GetOverviewOperation()
{
    ClearDestructiveOperationInSafeMode();
    return operation;
}

bool Rack_Selection::IsOverviewMoving()
{
    ClearDestructiveOperationInSafeMode();
    return page == kPageOverview && operation == kOperationMove;
}

bool Rack_Selection::IsOverviewCopying()
{
    ClearDestructiveOperationInSafeMode();
    return page == kPageOverview && (operation == kOperationCopy || operation == kOperationPaste);
}

bool Rack_Selection::IsOverviewIsolating()
{
    ClearDestructiveOperationInSafeMode();
    return page == kPageOverview && operation == kOperationIsolate;
}

//==============================================================================
void Rack_Selection::SetPage (int newPage)
{
    const int oldPage = page;
    page = newPage;

    // Operations exist only on the overview; leaving it drops the pending one without an
    // operationChanged callback.
    if (page != kPageOverview)
        operation = kOperationNone;

    if (historyRecording)
        PushHistory();

    if (page != oldPage)
        NotifySelectionChanged();
}

void Rack_Selection::SetChannel (int newChannel)
{
    // With no channels channel 0 stays selected, so no path is ever built for channel -1.
    int clamped = juce::jlimit (0, juce::jmax (0, NumChannels() - 1), newChannel);

    // Keeps the selected channel on the left of its pair. This comes before the comparison, so
    // asking for the right channel of the selected pair changes nothing.
    if (IsPairRight (clamped))
        --clamped;

    if (clamped == channel)
        return;

    channel = clamped;
    NotifySelectionChanged();
}

void Rack_Selection::SetInsert (int slot)
{
    const int numSlots = session != nullptr ? session->GetNumInsertSlots() : 0;
    const int clamped = juce::jlimit (0, juce::jmax (0, numSlots - 1), slot);

    if (clamped == insertSlot)
        return;

    insertSlot = clamped;
    NotifySelectionChanged();
}

void Rack_Selection::SetSettingsTab (int tab)
{
    if (tab == settingsTab)
        return;

    settingsTab = tab;
    NotifySelectionChanged();
}

// Moves the bank and, if the selected channel falls outside it, selects the strip at the same
// position in the new bank. With 16 mono channels, 4 strips and channel 2 selected in bank 0, a
// move to 8 selects channel 10.
void Rack_Selection::SetBankStart (int firstChannel)
{
    const int strips = NumStripsInBank();
    const int start = juce::jlimit (0, GetLastBankStart(), firstChannel);

    // The selected channel's strip position in the old bank.
    int position = 0;

    // Must run while bankStart still names the old bank. A channel outside that bank never
    // matches, so the walk stops at the last strip.
    for (int walk = bankStart; walk != channel && position < strips - 1; walk += StripWidth (walk))
        ++position;

    bankStart = IsPairRight (start) ? start - 1 : start;

    if (! IsChannelInBank (channel))
    {
        int target = bankStart;

        for (int step = 0; step < position && target != channel; ++step)
            target += StripWidth (target);

        SetChannel (target);
    }

    NotifySelectionChanged();
}

// Steps left from the last strip: if position - 1 is the right side of a pair, that strip takes
// two channels. With 4 strips ending at 7 and a pair on 5 and 6, the walk goes 7, 5, 4, 3.
void Rack_Selection::ShowBankEndingAt (int lastChannel)
{
    int position = lastChannel;

    for (int step = 0; step < NumStripsInBank() - 1; ++step)
        position -= IsPairRight (position - 1) ? 2 : 1;

    SetBankStart (juce::jmax (0, position));
}

void Rack_Selection::NextChannel()
{
    SetChannel (channel + StripWidth (channel));

    // Past the bank's end the new channel becomes the first strip, as far as the last full bank
    // allows; PreviousChannel makes it the last strip instead.
    if (channel < bankStart || channel > GetBankEnd())
        SetBankStart (channel);
}

void Rack_Selection::PreviousChannel()
{
    SetChannel (channel - (IsPairRight (channel - 1) ? 2 : 1));

    if (channel < bankStart || channel > GetBankEnd())
        ShowBankEndingAt (channel);
}

void Rack_Selection::SetOverviewView (int view)
{
    const int oldView = overviewView;
    overviewView = view;

    if (historyRecording)
        PushHistory();

    if (view != oldView)
        Notify ([] (Rack_Selection_Listener& l) { l.overviewViewChanged(); });
}

void Rack_Selection::SetOverviewOperation (int newOperation)
{
    if (sOperationLocked)
        return;

    // A request refused by safe mode becomes kOperationNone and still notifies, whereas the lock
    // above returns without a callback.
    operation = IsSafeMode() && newOperation >= kOperationRemove && newOperation <= kOperationPaste ? kOperationNone
                                                                                                    : newOperation;

    // The copy source survives only the step to paste; any other operation forgets it.
    if (operation != kOperationPaste)
        copyWholeChannel = copySourceSet = false;

    Notify ([] (Rack_Selection_Listener& l) { l.operationChanged(); });
}

void Rack_Selection::SetOperationTicking (bool ticking)
{
    operationTicking = ticking;
    operationTicks = 0;
}

void Rack_Selection::TickOperation()
{
    if (operationTicking)
        ++operationTicks;
}

void Rack_Selection::SetGroupPage (int value)
{
    if (value == groupPage)
        return;

    groupPage = value;
    Notify ([] (Rack_Selection_Listener& l) { l.groupsChanged(); });
}

void Rack_Selection::SetGroupPageCount (int value)
{
    if (value == groupPageCount)
        return;

    groupPageCount = value;
    Notify ([] (Rack_Selection_Listener& l) { l.groupsChanged(); });
}

void Rack_Selection::SetGainSide (int value)
{
    if (value == gainSide)
        return;

    gainSide = value;
    Notify ([] (Rack_Selection_Listener& l) { l.gainsViewChanged(); });
}

//==============================================================================
void Rack_Selection::PushHistory()
{
    const HistoryEntry entry { overviewView, page, channel, insertSlot };

    if (! history.empty())
    {
        auto& current = history[(size_t) historyIndex];

        // Moves among the plug-in and channel strip pages of one channel update the current entry
        // instead of adding one, so going back leaves the channel in one step.
        if (current.page <= kPageChannelStripPresets && entry.page <= kPageChannelStripPresets
            && current.channel == entry.channel)
        {
            current = entry;
            return;
        }

        // A new entry replaces whatever lay ahead: at index 2 of 5 entries, the last two go and
        // the new one gets index 3.
        history.erase (history.begin() + historyIndex + 1, history.end());
    }

    history.push_back (entry);

    if ((int) history.size() > maxHistory)
        history.erase (history.begin());

    historyIndex = (int) history.size() - 1;
}

void Rack_Selection::GoToHistory (int index)
{
    if (index < 0 || index >= (int) history.size())
        return;

    historyIndex = index;
    const auto entry = history[(size_t) index];
    const int oldPage = page, oldView = overviewView;
    // Keeps SetPage and SetOverviewView from adding an entry while this one is being restored.
    historyRecording = false;
    overviewView = entry.overviewView;
    page = entry.page;
    channel = entry.channel;
    insertSlot = entry.insertSlot;

    // The page is already stored, so a SetPage to it would see no change and stay silent; the
    // notification at the end tells the listeners.
    if (page != oldPage)
    {
        if (commandManager != nullptr)
            Rack_CommandManager::InvokeCommand (*commandManager, kRackCommandFirstPage + page, false);
    }
    else if (overviewView != oldView)
    {
        if (commandManager != nullptr)
            Rack_CommandManager::InvokeCommand (*commandManager, kRackCommandRefreshDisplay, false);

        Notify ([] (Rack_Selection_Listener& l) { l.overviewViewChanged(); });
    }

    historyRecording = true;
    NotifySelectionChanged();
}

void Rack_Selection::HistoryBack()
{
    if (historyIndex > 0)
        GoToHistory (historyIndex - 1);
}

void Rack_Selection::HistoryForward()
{
    if (historyIndex >= 0 && historyIndex < (int) history.size() - 1)
        GoToHistory (historyIndex + 1);
}

//==============================================================================
void Rack_Selection::NotifySelectionChanged()
{
    // Comes first, so listeners read a bank that fits. SetBankStart notifies again from inside,
    // but by then the bank is in range and the recursion ends.
    EnsureBankFits();
    Notify ([] (Rack_Selection_Listener& l) { l.selectionChanged(); });
}

void Rack_Selection::EnsureBankFits()
{
    if (GetLastBankStart() < bankStart)
        SetBankStart (GetLastBankStart());
}

void Rack_Selection::preferenceChanged (int key)
{
    if (key != Rack_Preferences::kChannelsPerGroup)
        return;

    const int strips = NumStripsInBank(), numChannels = NumChannels();

    // Counts each strip as one channel, and SetBankStart clamps the rest: 16 channels, 8 strips
    // and a pair on 14 and 15 ask for 8 and get 7. A negative start becomes 0.
    if (bankStart + strips >= numChannels)
        SetBankStart (numChannels - strips);

    NotifySelectionChanged();
}

void Rack_Selection::stereoChanged (int stereoChannel)
{
    // A pair before the bank leaves the strips from bankStart on unchanged.
    if (stereoChannel < bankStart)
        return;

    // Pairing channels leaves fewer strips: with 8 mono channels and 4 strips the last bank starts
    // at 4, but once 6 and 7 are paired it starts at 3.
    if (GetLastBankStart() < bankStart)
        SetBankStart (GetLastBankStart());
}
