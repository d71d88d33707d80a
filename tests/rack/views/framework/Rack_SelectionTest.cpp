/*
 * Drives the selection of a document through its setters and checks the channel, bank, page,
 * overview operation and history that result. Tests set up a channel count and a bank size first,
 * because the limits for the selected channel and the bank start derive from them. Session and
 * preference changes are made directly too, to see the selection correct itself. A counting
 * listener, added in SetUp, tells which calls are announced, and the test access opens the history
 * for reading.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/rack/views/RackCommandRecorder.h"
#include "tests/rack/views/RackViewsFixture.h"

#include "rack/views/framework/Rack_CommandID.h"

namespace
{
class Rack_SelectionTest : public RackViewsFixture
{
protected:
    void SetUp() override
    {
        document = makeDocument();
        document->selection.AddListener (&listener);
    }

    Rack_Selection& selection() { return document->selection; }

    std::unique_ptr<Rack_Document> document;
    CountingSelectionListener listener;
};
} // namespace

TEST_F (Rack_SelectionTest, BanksCountAStereoPairAsOneStripAndStopAtTheLastFullBank)
{
    setChannels (8, 4);
    // With 8 channels and banks of 4, the last full bank starts at 8 - 4 = 4, so the request for 6
    // below ends at 4. Channel 1 was the second of its bank and becomes 4 + 1 = 5.
    EXPECT_EQ (selection().GetLastBankStart(), 4);
    selection().SetChannel (1);
    selection().SetBankStart (6);
    EXPECT_EQ (selection().GetBankStart(), 4);
    EXPECT_EQ (selection().GetChannel(), 5) << "the selection keeps its place in the bank";
    EXPECT_EQ (selection().GetBankEnd(), 7);

    // The pair 6-7 leaves seven strips: 0 to 5 and the pair. The last four strips are 3, 4, 5 and
    // 6, so the last bank starts at 3 and its end is named by the pair's left channel.
    setChannels (8, 4, { 6 });
    EXPECT_EQ (selection().GetLastBankStart(), 3);
    selection().SetBankStart (0);
    EXPECT_EQ (selection().GetBankEnd(), 3);
    selection().SetBankStart (3);
    EXPECT_EQ (selection().GetBankEnd(), 6) << "the pair 6-7 is the bank's last strip";
    EXPECT_TRUE (selection().IsChannelInBank (6));
}

TEST_F (Rack_SelectionTest, SelectedChannelIsClampedToALeftChannel)
{
    struct Case
    {
        std::initializer_list<int> pairs;
        int requested, selected;
    };

    // A request is first brought into 0 to 7 and then moved to the left channel of its pair. With
    // the pair 6-7, 99 becomes 7 and then 6; without pairs it stays at 7.
    const Case cases[] = { { { 6 }, 7, 6 }, { { 6 }, 99, 6 }, { { 6 }, -3, 0 }, { {}, 99, 7 }, { { 2 }, 3, 2 } };

    for (const auto& c : cases)
    {
        // A new session for each case keeps the pairs of one case out of the next. The document
        // points to the session, so it is declared after it and destroyed before it.
        Rack_Session fresh (client, &preferences);
        auto freshDocument = std::make_unique<Rack_Document> (&fresh, &client, &preferences, &blinkManager);
        fresh.SetNumChannels (8);

        for (const int left : c.pairs)
            fresh.SetStereo (left, true, false);

        freshDocument->selection.SetChannel (c.requested);
        EXPECT_EQ (freshDocument->selection.GetChannel(), c.selected) << "requested " << c.requested;
    }
}

TEST_F (Rack_SelectionTest, NextAndPreviousChannelStepByStripsAndCarryTheBank)
{
    setChannels (8, 4, { 6 });
    selection().SetChannel (6);
    // Channel 6 is the left half of the last pair, so there is no strip to step to, although
    // channel 7 exists.
    selection().NextChannel();
    EXPECT_EQ (selection().GetChannel(), 6) << "the last strip stays selected";

    // The pair is undone before the rack grows to 10 channels, so the steps below go channel by
    // channel.
    session.SetStereo (6, false, false);
    setChannels (10, 4);
    selection().SetBankStart (0);
    selection().SetChannel (3);
    // Channel 3 is the last of bank 0-3. Stepping to 4 leaves that bank, and the next one shows 4
    // to 7.
    selection().NextChannel();
    EXPECT_EQ (selection().GetChannel(), 4);
    EXPECT_EQ (selection().GetBankStart(), 4) << "the bank moves to start at the new channel";

    selection().SetChannel (8);
    // 6 is the last possible start here, 10 channels less a bank of 4, so it is taken as asked.
    selection().SetBankStart (6);
    EXPECT_EQ (selection().GetBankStart(), 6);
    selection().SetChannel (9);
    selection().NextChannel();
    EXPECT_EQ (selection().GetChannel(), 9);

    selection().SetChannel (6);
    // Going left from 6 leaves the bank 6-9 at its near end. The bank moves just far enough to
    // hold channel 5 as its last strip: 2 to 5.
    selection().PreviousChannel();
    EXPECT_EQ (selection().GetChannel(), 5);
    EXPECT_EQ (selection().GetBankStart(), 2) << "the bank now ends at the new channel";
}

TEST_F (Rack_SelectionTest, NoChannelsKeepChannelZeroSelected)
{
    // Without channels the upper limit would be -1, yet both the channel and the bank start must
    // stay at 0.
    setChannels (0, 4);
    selection().SetChannel (5);
    selection().NextChannel();
    selection().PreviousChannel();
    EXPECT_EQ (selection().GetChannel(), 0);
    EXPECT_EQ (selection().GetBankStart(), 0);
}

TEST_F (Rack_SelectionTest, OverviewOperationsFollowPageSafeModeAndTheLock)
{
    setChannels (8, 4);
    selection().SetOverviewOperation (Rack_Selection::kOperationMove);
    EXPECT_EQ (listener.operations, 1);
    EXPECT_TRUE (selection().IsOverviewMoving());

    selection().SetPage (Rack_Selection::kPageSnapshots);
    EXPECT_EQ (selection().GetOverviewOperation(), 0);
    EXPECT_EQ (listener.operations, 1) << "leaving the overview clears the operation silently";

    selection().SetPage (Rack_Selection::kPageOverview);
    selection().SetOverviewOperation (Rack_Selection::kOperationRemove);
    // The announcements counted below go from 1 to 3: one for setting remove and one for the
    // refused paste. Dropping the pending remove adds none.
    preferences.SetSafeMode (true);
    EXPECT_EQ (selection().GetOverviewOperation(), 0) << "safe mode drops a pending remove";
    selection().SetOverviewOperation (Rack_Selection::kOperationPaste);
    EXPECT_EQ (selection().GetOverviewOperation(), 0);
    EXPECT_EQ (listener.operations, 3) << "a refused request is still announced";
    // Safe mode refuses remove and paste but lets the power operation through.
    selection().SetOverviewOperation (Rack_Selection::kOperationPower);
    EXPECT_EQ (selection().GetOverviewOperation(), (int) Rack_Selection::kOperationPower);
    preferences.SetSafeMode (false);

    // Paste needs the source chosen by an earlier copy, so it keeps the flags. Asking for copy
    // starts over and clears both.
    selection().copySourceSet = selection().copyWholeChannel = true;
    selection().SetOverviewOperation (Rack_Selection::kOperationPaste);
    EXPECT_TRUE (selection().copySourceSet);
    selection().SetOverviewOperation (Rack_Selection::kOperationCopy);
    EXPECT_FALSE (selection().copySourceSet || selection().copyWholeChannel);

    // The lock is static and so shared by every selection. It is released right after the request,
    // or it would still hold in the tests that follow. The operation stays at copy, set just
    // before.
    Rack_Selection::sOperationLocked = true;
    selection().SetOverviewOperation (Rack_Selection::kOperationIsolate);
    Rack_Selection::sOperationLocked = false;
    EXPECT_EQ (selection().GetOverviewOperation(), (int) Rack_Selection::kOperationCopy);
}

TEST_F (Rack_SelectionTest, HistoryRecordsViewsMergesChannelPagesAndDropsTheForwardEntries)
{
    setChannels (8, 4);
    // The history starts with one entry, so two calls make three. The second call changes no view,
    // which is why the listener hears just one change.
    selection().SetOverviewView (1);
    selection().SetOverviewView (1);
    EXPECT_EQ (testAccess (selection()).GetHistory().size(), 3u) << "pressing the same view twice records twice";
    EXPECT_EQ (listener.views, 1);

    selection().SetPage (Rack_Selection::kPagePlugInEdit);
    selection().SetPage (Rack_Selection::kPageAssignPlugIn);
    // The three channel pages fill a single fourth entry, and the page set last overwrites the
    // ones before it.
    selection().SetPage (Rack_Selection::kPageChannelStripEdit);
    EXPECT_EQ (testAccess (selection()).GetHistory().size(), 4u) << "channel pages of one channel share an entry";
    EXPECT_EQ (testAccess (selection()).GetHistory().back().page, (int) Rack_Selection::kPageChannelStripEdit);

    // The entries are the initial view, view 1 twice and the channel page. Two steps back from
    // index 3 lead to index 1, the first entry with view 1.
    selection().HistoryBack();
    selection().HistoryBack();
    EXPECT_EQ (testAccess (selection()).GetHistoryIndex(), 1);
    EXPECT_EQ (selection().GetPage(), (int) Rack_Selection::kPageOverview);
    EXPECT_EQ (selection().GetOverviewView(), 1);
    selection().HistoryForward();
    EXPECT_EQ (testAccess (selection()).GetHistoryIndex(), 2);

    selection().HistoryBack();
    // A new page set at index 1 drops entries 2 and 3 and is appended as entry 2, so the size is 3
    // again. Nothing lies ahead of it, and the step forward below changes nothing.
    selection().SetPage (Rack_Selection::kPageSettings);
    EXPECT_EQ (testAccess (selection()).GetHistory().size(), 3u) << "the forward entries are gone";
    selection().HistoryForward();
    EXPECT_EQ (selection().GetPage(), (int) Rack_Selection::kPageSettings);
}

TEST_F (Rack_SelectionTest, GoingThroughHistoryInvokesThePageOrRefreshCommand)
{
    setChannels (8, 4);
    RackCommandRecorder target (document->commandManager);

    selection().SetPage (Rack_Selection::kPageSnapshots);
    selection().SetOverviewView (2);
    // The entries are overview, snapshots, and snapshots with view 2. The first step back changes
    // just the view, the second the page, which gives the two different commands.
    selection().HistoryBack();
    selection().HistoryBack();
    EXPECT_EQ (target.performed, std::vector<int> ({ kRackCommandRefreshDisplay, kRackCommandOverview }))
        << "a view change on one page refreshes, a page change shows the page";
    EXPECT_EQ (selection().GetPage(), (int) Rack_Selection::kPageOverview);
    // One change came from setting view 2 and one from going back past it.
    EXPECT_EQ (listener.views, 2);
    // The document belongs to the fixture and outlives the local recorder, so the manager must let
    // go of the recorder before this function ends.
    document->commandManager.setFirstCommandTarget (nullptr);
}

TEST_F (Rack_SelectionTest, HistoryIsCapped)
{
    setChannels (8, 4);

    // Writes 50 entries more than fit. The size must then stay at the limit and the index on the
    // newest entry, at the limit less one.
    for (int i = 0; i < Rack_Selection::maxHistory + 50; ++i)
        selection().SetOverviewView (i % 3);

    EXPECT_EQ ((int) testAccess (selection()).GetHistory().size(), Rack_Selection::maxHistory);
    EXPECT_EQ (testAccess (selection()).GetHistoryIndex(), Rack_Selection::maxHistory - 1);
}

TEST_F (Rack_SelectionTest, BankFollowsBankSizeAndStereoChanges)
{
    setChannels (16, 4);
    selection().SetBankStart (12);
    EXPECT_EQ (selection().GetBankStart(), 12);

    // Start 12 was the last for banks of 4. Banks of 8 can start no later than 16 - 8 = 8.
    preferences.SetChannelsPerGroup (8);
    EXPECT_EQ (selection().GetBankStart(), 8) << "a larger bank is pulled back into range";
    EXPECT_GT (listener.selections, 0);

    // Pairing 14-15 leaves 15 strips, so a bank from 8 would hold just seven. Moving the start to
    // 15 - 8 = 7 fills it again.
    session.SetStereo (14, true, false);
    EXPECT_EQ (selection().GetBankStart(), 7) << "a new pair at the end makes room for one strip more";
}

TEST_F (Rack_SelectionTest, SettingsTabsGroupsAndGainsNotifyOnlyOnChange)
{
    setChannels (8, 4);
    // Setting up the channels may already have notified, so the count is compared with its value
    // from here on.
    const int before = listener.selections;
    selection().SetSettingsTab (0);
    EXPECT_EQ (listener.selections, before);
    selection().SetSettingsTab (3);
    EXPECT_EQ (listener.selections, before + 1);

    // Page 0 is already current and is not announced. Page 1 and the new page count make the two
    // notifications.
    selection().SetGroupPage (0);
    selection().SetGroupPage (1);
    selection().SetGroupPageCount (2);
    EXPECT_EQ (listener.groups, 2);
    selection().SetGainSide (2);
    selection().SetGainSide (0);
    EXPECT_EQ (listener.gains, 1);
}
