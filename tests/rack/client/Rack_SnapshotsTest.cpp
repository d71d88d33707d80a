/*
 * Checks the local snapshot list, which changes at once on a save, delete or move and is replaced
 * by the list the server sends. Tests fill it through SetFromReply, act on Rack_Snapshots and
 * compare the flattened list of folders and files. Further tests cover what happens without a
 * server, list answers that are older than a local change, and the answer to an export. The last
 * ones follow MIDI: folder numbers act as banks and snapshot numbers as programs, and recalls
 * asked for on another thread are carried out once messages are pumped.
 */
#include "tests/rack/RackTestAccess.h"
#include "MessagePump.h"
#include "RackHarness.h"
#include "TempHome.h"
#include "tests/rack/client/UnconnectedServer.h"

#include "rack/client/Rack_Snapshots.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace
{
/** A rack whose server never answers: posts go nowhere, so only the local list, names and bank change. */
class Rack_SnapshotsTest : public ::testing::Test
{
protected:
    /** Replaces the list from names; a trailing "/" makes a folder entry. */
    void load (const juce::StringArray& names)
    {
        // Builds the same kind of array as a server reply, so test lists take the same way in as
        // real ones. Each object is handed to a juce::var, which counts references to it and frees
        // it.
        juce::Array<juce::var> reply;

        for (const auto& name : names)
        {
            auto* entry = new juce::DynamicObject();
            entry->setProperty ("value", name.trimCharactersAtEnd ("/"));
            entry->setProperty ("folder", name.endsWithChar ('/'));
            reply.add (juce::var (entry));
        }

        snapshots.SetFromReply (reply);
    }

    /** Every entry as the browser gets it: "folder/" and "folder/file" in order. */
    juce::StringArray names() const
    {
        // Fetches a fresh list on each call, so two results can be compared before and after a
        // change.
        Rack_FileList list;
        snapshots.GetSnapshotList (list);
        juce::StringArray flat;
        list.GetFlatNames (flat);
        return flat;
    }

    TempHome home;
    RackHarness rack;
    // Takes the client and the session from the rack, so it has to be declared after it: members
    // are built in this order and destroyed in reverse.
    Rack_Snapshots snapshots { rack.client, rack.session };
    // Optional so that a test can drop it with reset() and go on without a server; it is built in
    // place from the client.
    std::optional<UnconnectedServer> server { std::in_place, rack.client };
};
} // namespace

TEST_F (Rack_SnapshotsTest, TheReplyFillsTheListAndIgnoresWhatIsNotAnEntry)
{
    juce::Array<juce::var> reply;
    // The reply is out of order and holds one name twice, an entry without a value and a bare
    // text. Two snapshots remain, listed by folder number and not by arrival.
    reply.add (juce::JSON::parse (R"({"value": "002 - B/001 - Y", "locked": true})"));
    reply.add (juce::JSON::parse (R"({"value": "001 - A/001 - X"})"));
    reply.add (juce::JSON::parse (R"({"value": "001 - A/001 - X", "locked": true})"));
    reply.add (juce::JSON::parse (R"({"folder": true})"));
    reply.add ("001 - A/002 - Text only");
    snapshots.SetFromReply (reply);

    EXPECT_EQ (names(), juce::StringArray ({ "001 - A/", "001 - A/001 - X", "002 - B/", "002 - B/001 - Y" }));
    Rack_FileList list;
    snapshots.GetSnapshotList (list);
    EXPECT_FALSE (testAccess (list).GetEntries()[0].files[0].locked) << "the first of equal names wins";
    EXPECT_TRUE (testAccess (list).GetEntries()[1].files[0].locked);

    // Names are looked up without regard to letter case.
    EXPECT_TRUE (snapshots.SnapshotExists ("001 - a/001 - x"));
    EXPECT_FALSE (snapshots.SnapshotExists ("001 - A/002 - X"));

    // A flag reads as the server writes it: a text such as "yes" or "1abc" locks nothing.
    reply.clear();
    reply.add (juce::JSON::parse (R"({"value": "003 - C/001 - Z", "locked": "yes"})"));
    reply.add (juce::JSON::parse (R"({"value": "003 - C/002 - W", "locked": "1abc"})"));
    snapshots.SetFromReply (reply);
    list.Clear();
    snapshots.GetSnapshotList (list);
    ASSERT_EQ (testAccess (list).GetEntries().size(), 1u);
    EXPECT_FALSE (testAccess (list).GetEntries()[0].files[0].locked);
    EXPECT_FALSE (testAccess (list).GetEntries()[0].files[1].locked);

    // A reply that is no list empties the list; it does not leave the earlier entries standing.
    snapshots.SetFromReply (juce::var ("not a list"));
    EXPECT_TRUE (names().isEmpty());
}

// An export or import is done only when the server answers 0 as it writes it: a text, a fraction or no number at
// all is a failure, not a 0.
TEST_F (Rack_SnapshotsTest, APortIsDoneOnlyWhenTheServerAnswersZero)
{
    for (const auto* result : { "0", "\"0abc\"", "\"0\"", "0.5", "null", "false", "[]", "3" })
    {
        // Empty until the callback runs, which keeps "never told" apart from "told that it
        // failed".
        std::optional<bool> told;
        ASSERT_TRUE (
            snapshots.ExportSnapshots ("Volume", "Set", [&told] (bool done, const juce::String&) { told = done; }));
        // The result is pasted in as raw JSON, so 0 arrives as a number and "0" in quotes as a
        // text; just the first counts as done. Command, volume and folder repeat those of the
        // export above.
        snapshots.PostAnswered (juce::JSON::parse (
            juce::String (R"({"command": "exportSnapshots", "volume": "Volume", "folder": "Set", "result": )") + result
            + "}"));
        ASSERT_TRUE (told.has_value()) << result;
        EXPECT_EQ (*told, juce::String (result) == "0") << result;
    }
}

TEST_F (Rack_SnapshotsTest, SavesAndDeletesChangeTheListAtOnce)
{
    load ({ "001 - A/001 - X", "001 - A/002 - Y", "002 - B/001 - Z" });

    snapshots.SaveSnapshot ("001 - A/001 - X");
    // Five names are two folders and three snapshots, as loaded.
    EXPECT_EQ (names().size(), 5) << "saving over a name adds no second entry";
    EXPECT_EQ (snapshots.GetCurrentSnapshot(), "") << "current once the server says so";

    // The server replaces a snapshot whose name differs only in letter case; so does the list.
    snapshots.SaveSnapshot ("001 - A/001 - x");
    EXPECT_EQ (names(),
               juce::StringArray ({ "001 - A/", "001 - A/001 - x", "001 - A/002 - Y", "002 - B/", "002 - B/001 - Z" }));
    snapshots.SaveSnapshot ("001 - A/001 - X");

    // The folder 003 - C does not exist yet; creating a snapshot in it brings the folder into the
    // list as well.
    snapshots.CreateSnapshot ("003 - C/000 - Untitled");
    EXPECT_TRUE (names().contains ("003 - C/000 - Untitled"));

    snapshots.DeleteSnapshot ("001 - A/002 - Y");
    // Takes the folder together with the snapshot inside it, so neither name remains.
    snapshots.DeleteFolder ("002 - B");
    EXPECT_EQ (names(), juce::StringArray ({ "001 - A/", "001 - A/001 - X", "003 - C/", "003 - C/000 - Untitled" }));
}

TEST_F (Rack_SnapshotsTest, WhileNothingReachesTheServerNothingIsShownAsDone)
{
    // While the server is there, one snapshot is made current and another primed, to have a state
    // that the refused calls could spoil. The dirty flag is set after the recall, since a recall
    // clears it.
    load ({ "001 - A/001 - X", "001 - A/002 - Y" });
    ASSERT_TRUE (snapshots.RecallSnapshot ("001 - A/001 - X"));
    ASSERT_TRUE (snapshots.PrimeSnapshot ("001 - A/002 - Y"));
    rack.session.dirty.Set (true, false);
    const auto before = names();

    server.reset();
    // Stops the test here if sending is still possible, as the refusals below would then mean
    // nothing.
    ASSERT_FALSE (snapshots.CanSend());

    EXPECT_FALSE (snapshots.SaveSnapshot ("001 - A/003 - Z"));
    EXPECT_FALSE (snapshots.CreateSnapshot ("002 - B/000 - Untitled"));
    EXPECT_FALSE (snapshots.DeleteSnapshot ("001 - A/002 - Y"));
    EXPECT_FALSE (snapshots.DeleteFolder ("001 - A"));
    EXPECT_FALSE (snapshots.MoveSnapshot ("001 - A/002 - Y", "001 - A/005 - Y", false));
    EXPECT_FALSE (snapshots.MoveFolder ("001 - A", "004 - A", false));
    EXPECT_FALSE (snapshots.RecallSnapshot ("001 - A/002 - Y"));
    EXPECT_FALSE (snapshots.PrimeSnapshot ("001 - A/001 - X"));
    EXPECT_FALSE (snapshots.ImportSnapshots ("Volume", "Set", true));
    EXPECT_FALSE (snapshots.ExportSnapshots ("Volume", "Set"));

    // Each refused call would have changed one of these: the list, the current snapshot, the
    // primed one or the dirty flag.
    EXPECT_EQ (names(), before);
    EXPECT_EQ (snapshots.GetCurrentSnapshot(), "001 - A/001 - X");
    EXPECT_EQ (snapshots.GetPrimedSnapshot(), "001 - A/002 - Y");
    EXPECT_TRUE (rack.session.dirty.Get());
}

TEST_F (Rack_SnapshotsTest, AListAskedForBeforeALocalChangeDoesNotUndoIt)
{
    const juce::StringArray before { "001 - A/", "001 - A/001 - X" };
    load (before);

    // The browser's poll asks for the list, then the user saves a snapshot before the answer comes.
    snapshots.ListRequested();
    snapshots.CreateSnapshot ("001 - A/002 - Y");
    load (before);
    EXPECT_TRUE (snapshots.SnapshotExists ("001 - A/002 - Y")) << "the answer was made before the save";

    // An answer to a request sent after the change is the server's list, whatever it holds.
    snapshots.ListRequested();
    load (before);
    EXPECT_FALSE (snapshots.SnapshotExists ("001 - A/002 - Y"));

    // After a new connection no earlier answer is waited for.
    snapshots.ListRequested();
    snapshots.DeleteSnapshot ("001 - A/001 - X");
    // Forgets the request sent before the delete, so the next list is taken as it is. It brings
    // 001 - X back, which shows that it was not passed over as outdated.
    snapshots.ListRequestsDropped();
    load (before);
    EXPECT_TRUE (snapshots.SnapshotExists ("001 - A/001 - X"));
}

TEST_F (Rack_SnapshotsTest, MovesRenumberOrReplaceNeighboursLikeTheServer)
{
    // One move: the list before it, the call's arguments and the flattened list expected after it.
    // The text in what names the case when it fails.
    struct Case
    {
        const char* what;
        juce::StringArray before;
        const char *from, *to;
        bool shuffle;
        juce::StringArray after;
    };

    // In the first case C leaves 003 for 002. B cannot go down to 001, which A holds, and the free
    // 000 does not count as room, so B goes up to the 003 that C left. Where a move takes the last
    // snapshot out of G, the folder disappears too.
    const Case cases[] = {
        { "a taken number that cannot move down shifts the others up",
          { "F/001 - A", "F/002 - B", "F/003 - C" },
          "F/003 - C",
          "F/002 - C",
          true,
          { "F/", "F/001 - A", "F/002 - C", "F/003 - B" } },
        { "a taken number with room below moves down",
          { "F/002 - B", "F/005 - C" },
          "F/005 - C",
          "F/002 - C",
          true,
          { "F/", "F/001 - B", "F/002 - C" } },
        { "without shuffle the snapshot at the number is replaced",
          { "F/001 - A", "F/002 - B", "G/007 - Q" },
          "G/007 - Q",
          "F/002 - Q",
          false,
          { "F/", "F/001 - A", "F/002 - Q" } },
        { "a rename keeps the rest",
          { "F/001 - A", "F/002 - B" },
          "F/002 - B",
          "F/002 - Bee",
          false,
          { "F/", "F/001 - A", "F/002 - Bee" } },
        { "a rename keeps another snapshot of its number",
          { "F/002 - First", "F/002 - Second" },
          "F/002 - Second",
          "F/002 - Renamed",
          false,
          { "F/", "F/002 - First", "F/002 - Renamed" } },
        { "a shuffle moves every snapshot of a number",
          { "F/001 - A", "F/002 - First", "F/002 - Second", "G/001 - X" },
          "G/001 - X",
          "F/002 - X",
          true,
          { "F/", "F/001 - A", "F/002 - X", "F/003 - First", "F/003 - Second" } },
    };

    for (const auto& c : cases)
    {
        // Loading replaces the whole list, so no case depends on the one before it.
        load (c.before);
        snapshots.MoveSnapshot (c.from, c.to, c.shuffle);
        EXPECT_EQ (names(), c.after) << c.what;
    }

    // Folders follow the same pattern, but a shuffle takes just the number from the target: "004 -
    // B" moved to "002 - Bee" becomes "002 - B", after A went from 002 down to 001. Replacing a
    // folder drops all its snapshots, here both X and X2.
    const Case folderCases[] = {
        { "a free number renames the folder",
          { "001 - A/001 - X", "002 - B/001 - Y" },
          "002 - B",
          "005 - B",
          false,
          { "001 - A/", "001 - A/001 - X", "005 - B/", "005 - B/001 - Y" } },
        { "shuffle frees the number downwards and the folder keeps its title",
          { "002 - A/001 - X", "004 - B/001 - Y" },
          "004 - B",
          "002 - Bee",
          true,
          { "001 - A/", "001 - A/001 - X", "002 - B/", "002 - B/001 - Y" } },
        { "shuffle shifts up when nothing below is free",
          { "000 - Z/001 - W", "001 - A/001 - X", "003 - B/001 - Y" },
          "003 - B",
          "001 - B",
          true,
          { "000 - Z/", "000 - Z/001 - W", "001 - B/", "001 - B/001 - Y", "002 - A/", "002 - A/001 - X" } },
        { "without shuffle the folder at the number is replaced",
          { "001 - A/001 - X", "001 - A/002 - X2", "003 - B/001 - Y" },
          "003 - B",
          "001 - B",
          false,
          { "001 - B/", "001 - B/001 - Y" } },
        { "a rename keeps another folder of its number",
          { "004 - Alpha/001 - Keep me", "004 - Beta/001 - B" },
          "004 - Beta",
          "004 - Gamma",
          false,
          { "004 - Alpha/", "004 - Alpha/001 - Keep me", "004 - Gamma/", "004 - Gamma/001 - B" } },
        { "a name without a number changes nothing",
          { "001 - A/001 - X" },
          "001 - A",
          "Plain",
          false,
          { "001 - A/", "001 - A/001 - X" } },
    };

    for (const auto& c : folderCases)
    {
        load (c.before);
        snapshots.MoveFolder (c.from, c.to, c.shuffle);
        EXPECT_EQ (names(), c.after) << c.what;
    }
}

TEST_F (Rack_SnapshotsTest, BankSelectAndProgramChangeRecallFromTheMap)
{
    snapshots.SetMIDIBankMSB (1);
    snapshots.SetMIDIBankLSB (2);
    // The bank is MSB times 128 plus LSB: 1 * 128 + 2 = 130. With the MSB back at 0, the LSB of 2
    // remains.
    EXPECT_EQ (testAccess (snapshots).GetMIDIBank(), 130);
    snapshots.SetMIDIBankMSB (0);
    EXPECT_EQ (testAccess (snapshots).GetMIDIBank(), 2) << "MSB keeps the LSB";

    // Folder number and snapshot number become bank and program. Left out are program 128, which
    // is above the MIDI limit of 127, bank 16383, a snapshot without a folder and one without a
    // number. Program 0 and bank 16382 are still good.
    load ({ "002 - A/001 - X", "002 - A/128 - TooHigh", "16383 - Far/001 - Y", "16382 - Last/000 - Z", "Loose",
            "003 - B/Untitled" });
    const auto map = testAccess (snapshots).BuildMIDIMap();
    EXPECT_EQ (map, (std::map<std::pair<int, int>, juce::String> { { { 2, 1 }, "002 - A/001 - X" },
                                                                   { { 16382, 0 }, "16382 - Last/000 - Z" } }));

    rack.session.dirty.Set (true, false);
    // The bank is still 2 from above, so program 1 finds "002 - A/001 - X".
    snapshots.RecallByProgram (1);
    EXPECT_EQ (snapshots.GetCurrentSnapshot(), "002 - A/001 - X");
    EXPECT_FALSE (rack.session.dirty.Get()) << "a recall clears the modified flag before the server answers";

    snapshots.SetMIDIBankLSB (3);
    snapshots.RecallByProgram (1);
    EXPECT_EQ (snapshots.GetCurrentSnapshot(), "002 - A/001 - X") << "bank 3 has no program 1";

    // A program change from the MIDI thread is recalled on the message thread.
    snapshots.SetMIDIBankMSB (127);
    // 127 * 128 + 126 = 16382, the highest bank in the map.
    snapshots.SetMIDIBankLSB (126);
    std::thread midi ([this] { snapshots.RecallByProgram (0); });
    // After the join the call has returned, yet the old snapshot is still current: the recall
    // waits for the message loop, which the pump below runs.
    midi.join();
    EXPECT_EQ (snapshots.GetCurrentSnapshot(), "002 - A/001 - X");
    EXPECT_TRUE (pumpMessagesUntil ([this] { return snapshots.GetCurrentSnapshot() == "16382 - Last/000 - Z"; }));
}

TEST_F (Rack_SnapshotsTest, ANewCurrentOrPrimedSnapshotSelectsItsBank)
{
    load ({ "004 - D/002 - X", "009 - I/001 - Y" });
    snapshots.MixerTreeChanged();
    const auto& paths = rack.client.mixerPaths;

    // The primed snapshot alone moves the bank, here to 9 from the folder number. The current
    // snapshot then takes it to 4, so whichever came last decides.
    snapshots.PathChanged (paths.GetRootValuePath (kPropPrimedSnapshot), "009 - I/001 - Y");
    EXPECT_EQ (snapshots.GetPrimedSnapshot(), "009 - I/001 - Y");
    EXPECT_EQ (testAccess (snapshots).GetMIDIBank(), 9);

    snapshots.PathChanged (paths.GetRootValuePath (kPropSnapshot), "004 - D/002 - X");
    EXPECT_EQ (testAccess (snapshots).GetMIDIBank(), 4);
    snapshots.RecallByProgram (2);
    EXPECT_EQ (snapshots.GetCurrentSnapshot(), "004 - D/002 - X");

    // The value is a valid snapshot name in bank 9, so the bank staying at 4 is due to the path
    // alone.
    snapshots.PathChanged ("/Tempo/value", "009 - I/001 - Y");
    EXPECT_EQ (testAccess (snapshots).GetMIDIBank(), 4) << "other paths are ignored";
}
