#pragma once

#include "rack/client/Rack_Broadcaster.h"
#include "rack/client/Rack_Preferences_Listener.h"
#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/framework/Rack_Selection_Listener.h"

#include <vector>

class Rack_CommandManager;
class Rack_Preferences;
class Rack_Session;

/** What one rack window shows and has selected: its page, the overview's view, the bank of strips on screen,
    the selected channel and insert slot, the settings tab, the pending overview operation and a back-and-forward
    navigation history.

    A stereo pair (its left channel's "Stereo" set) is one strip of two channels; the selected channel is always
    the left channel of its strip; a bank is the run of strips shown at once, named by the channel of its first
    strip. The selection follows the session (stereo pairs) and the preferences (bank size) and tells its
    listeners (Rack_Selection_Listener) what changed. Message thread only.
*/
class Rack_Selection : public Rack_Broadcaster, public Rack_Preferences_Listener, public Rack_Session_Listener
{
public:
    /** The pages of a window; the page command of page p is 8192 + p. */
    enum Page
    {
        kPagePlugInEdit = 0,
        kPageAssignPlugIn = 1,
        kPagePlugInPresets = 2,
        kPageChannelStripEdit = 3,
        kPageChannelStripPresets = 4,
        kPageChannelSettings = 5,
        kPageOverview = 6,
        kPageSettings = 7,
        kPageSnapshots = 8
    };

    /** Overview operations; 2 to 5 are refused in safe mode. */
    enum Operation
    {
        kOperationNone = 0,
        kOperationPower,
        kOperationRemove,
        kOperationMove,
        kOperationCopy,
        kOperationPaste,
        kOperationIsolate,
        kOperationDefault
    };

    /** How many entries the navigation history keeps; the oldest go first. */
    static constexpr int maxHistory = 1000;

    /** While set, every selection ignores requests to change its overview operation. */
    static bool sOperationLocked;

    /** One step of the navigation history. */
    struct HistoryEntry
    {
        int overviewView, page, channel, insertSlot;
    };

    /** A selection on the overview page; it listens to the session and the preferences (both may be null). */
    Rack_Selection (Rack_Session* session, Rack_Preferences* preferences, Rack_CommandManager* commandManager);
    ~Rack_Selection() override;

    //==============================================================================
    int GetPage() const noexcept { return page; }
    int GetChannel() const noexcept { return channel; }
    int GetInsert() const noexcept { return insertSlot; }
    int GetSettingsTab() const noexcept { return settingsTab; }
    int GetOverviewView() const noexcept { return overviewView; }
    int GetGroupPage() const noexcept { return groupPage; }
    int GetGroupPageCount() const noexcept { return groupPageCount; }
    int GetGainSide() const noexcept { return gainSide; }
    int GetOperationTicks() const noexcept { return operationTicks; }

    int GetBankStart() const noexcept { return bankStart; }
    /** The channel of the bank's last strip. */
    int GetBankEnd() const;
    /** The latest channel a bank can start at and still be full. */
    int GetLastBankStart() const;
    bool IsChannelInBank (int channelIndex) const;
    bool IsChannelPage() const noexcept { return page <= kPageChannelStripPresets; }
    bool IsChannelStripPage() const noexcept
    {
        return page == kPageChannelStripEdit || page == kPageChannelStripPresets;
    }

    /** The pending operation; a destructive one pending in safe mode is dropped and 0 answered. */
    int GetOverviewOperation();
    bool IsOverviewMoving();
    bool IsOverviewCopying();
    bool IsOverviewIsolating();

    //==============================================================================
    void SetPage (int newPage);
    void SetChannel (int newChannel);
    void SetInsert (int slot);
    void SetSettingsTab (int tab);
    void SetBankStart (int firstChannel);
    void ShowBankEndingAt (int lastChannel);
    void NextChannel();
    void PreviousChannel();
    void SetOverviewView (int view);
    void SetOverviewOperation (int operation);
    void SetOperationTicking (bool ticking);
    void ResetOperationTicks() { operationTicks = 0; }
    void TickOperation();
    void SetGroupPage (int value);
    void SetGroupPageCount (int value);
    void SetGainSide (int value);

    void PushHistory();
    void GoToHistory (int index);
    void HistoryBack();
    void HistoryForward();

    /** Keeps the bank in range, then tells every listener that the selection changed. */
    void NotifySelectionChanged();
    /** Moves the bank back when it would run past the last channel. */
    void EnsureBankFits();

    // The copy source of an overview copy, written by the overview layers.
    int copySourceChannel = 0;
    int copySourceSlot = 0;
    bool copyWholeChannel = false;
    bool copySourceSet = false;

    //==============================================================================
    void preferenceChanged (int key) override;
    void stereoChanged (int stereoChannel) override;

private:
    int NumChannels() const;
    int NumStripsInBank() const;
    bool IsSafeMode() const;
    bool IsPairLeft (int channelIndex) const;
    bool IsPairRight (int channelIndex) const;
    int StripWidth (int channelIndex) const { return IsPairLeft (channelIndex) ? 2 : 1; }
    void ClearDestructiveOperationInSafeMode();
    template <typename Function>
    void Notify (Function&& function)
    {
        CallListeners<Rack_Selection_Listener> (function);
    }

    Rack_Session* session;
    Rack_Preferences* preferences;
    Rack_CommandManager* commandManager;
    int overviewView = 0;
    int page = kPageOverview;
    int channel = 0;
    int insertSlot = 0;
    int bankStart = 0;
    int settingsTab = 0;
    int operation = kOperationNone;
    int operationTicks = 0;
    bool operationTicking = true;
    int groupPage = 0;
    int groupPageCount = 1;
    int gainSide = 2;
    bool historyRecording = true;
    std::vector<HistoryEntry> history;
    int historyIndex = 0;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    const std::vector<HistoryEntry>& GetHistory() const noexcept { return history; }
    int GetHistoryIndex() const noexcept { return historyIndex; }
};
