#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/OtherFileSystemFolder.h"
#include "tests/mixer/SnapshotTestFixture.h"

#include "mixer/commands/CMxDeleteSnapshot.h"
#include "mixer/commands/CMxMoveSnapshot.h"
#include "model/CMxFailureLog.h"
#include "platform/files/MoveJournal.h"
#include "platform/paths/Paths.h"

namespace
{
/** Records the texts announced for one property. */
struct TextLog
{
    TextLog (CMxBase& object, int propertyId) { object.AddPropertyChangeCallback (propertyId, &record, this, nullptr); }

    static int record (int, const void* value, void* userData, DMixer::CMxObject*)
    {
        static_cast<TextLog*> (userData)->texts.add (CMxValueBuffer::GetString (value));
        return kMxSuccess;
    }

    juce::StringArray texts;
};

/** A move of a snapshot or a folder in a tree of snapshots, and the tree and the Trash it leaves. */
struct MoveCase
{
    const char* what;
    juce::StringArray before;
    const char* from;
    const char* to;
    bool shuffle;
    juce::StringArray after {};
    juce::StringArray trashed {};
};
} // namespace

class CMxSnapshotCommandsTest : public SnapshotTest
{
protected:
    int move (const juce::String& from, const juce::String& to, bool shuffle)
    {
        return post (
            { { "command", "moveSnapshot" }, { "origName", from }, { "newName", to }, { "shuffle", shuffle } });
    }

    int remove (const juce::String& name)
    {
        return post ({ { "command", "deleteSnapshot" }, { "snapshotName", name } });
    }
};

TEST_F (CMxSnapshotCommandsTest, MovingASnapshotRenumbersOrReplacesTheOccupantOfItsNumber)
{
    const MoveCase cases[] = {
        { "a run that reaches 001 moves up",
          { "F/001 - One", "F/002 - Two", "F/003 - Three", "F/005 - A" },
          "F/005 - A",
          "F/002 - A",
          true,
          { "F/001 - One=F/001 - One", "F/002 - A=F/005 - A", "F/003 - Two=F/002 - Two",
            "F/004 - Three=F/003 - Three" },
          {} },
        { "a free number below lets the run move down",
          { "F/002 - Two", "F/005 - A" },
          "F/005 - A",
          "F/002 - A",
          true,
          { "F/001 - Two=F/002 - Two", "F/002 - A=F/005 - A" },
          {} },
        { "without shuffle the occupant goes to the Trash",
          { "F/002 - Two", "F/005 - A" },
          "F/005 - A",
          "F/002 - A",
          false,
          { "F/002 - A=F/005 - A" },
          { "002 - Two.vexamix" } },
        { "into another folder the occupant moves up",
          { "F/001 - One", "G/001 - X" },
          "G/001 - X",
          "F/001 - X",
          true,
          { "F/001 - X=G/001 - X", "F/002 - One=F/001 - One", "G/" },
          {} },
        { "a snapshot of the same unnumbered name goes to the Trash",
          { "F/Verse", "G/Chorus" },
          "G/Chorus",
          "F/Verse",
          true,
          { "F/Verse=G/Chorus", "G/" },
          { "Verse.vexamix" } },
        { "a snapshot whose name differs only in letter case goes to the Trash",
          { "F/Verse", "G/Chorus" },
          "G/Chorus",
          "F/verse",
          false,
          { "F/verse=G/Chorus", "G/" },
          { "Verse.vexamix" } },
        { "a free number is simply taken",
          { "F/001 - A", "F/003 - B" },
          "F/003 - B",
          "F/002 - B",
          false,
          { "F/001 - A=F/001 - A", "F/002 - B=F/003 - B" },
          {} },
        { "into a new folder nothing is renumbered",
          { "F/001 - A", "F/002 - B" },
          "F/002 - B",
          "New/001 - B",
          true,
          { "F/001 - A=F/001 - A", "New/001 - B=F/002 - B" },
          {} },
    };

    for (const auto& entry : cases)
    {
        snapshots.deleteRecursively();
        homeTrashFolder().deleteRecursively();
        make (entry.before);

        EXPECT_EQ (move (entry.from, entry.to, entry.shuffle), kMxSuccess) << entry.what;
        EXPECT_EQ (tree(), entry.after) << entry.what;
        EXPECT_EQ (trashedNames(), entry.trashed) << entry.what;
    }

    // Nothing is left beside the snapshots folder.
    EXPECT_TRUE (hiddenItems (snapshots.getParentDirectory()).isEmpty());
}

// Several items may share a number (another client, files copied in, an import that appends). A rename keeps the
// item's folder and number and touches nothing else; a shuffle moves every item of a number, so none is lost or
// left holding the number made free.
TEST_F (CMxSnapshotCommandsTest, ARenameOrAShuffleRemovesNoOtherItemOfTheSameNumber)
{
    const MoveCase cases[] = {
        { "a rename beside another snapshot of its number",
          { "F/002 - First", "F/002 - Second" },
          "F/002 - Second",
          "F/002 - Renamed",
          false,
          { "F/002 - First=F/002 - First", "F/002 - Renamed=F/002 - Second" } },
        { "the same rename with shuffle",
          { "F/002 - First", "F/002 - Second" },
          "F/002 - Second",
          "F/002 - Renamed",
          true,
          { "F/002 - First=F/002 - First", "F/002 - Renamed=F/002 - Second" } },
        { "a rename of a folder beside another folder of its number",
          { "004 - Alpha/001 - Keep me", "004 - Beta/001 - B" },
          "004 - Beta",
          "004 - Gamma",
          false,
          { "004 - Alpha/001 - Keep me=004 - Alpha/001 - Keep me", "004 - Gamma/001 - B=004 - Beta/001 - B" } },
        { "a shuffle up moves both items of a number",
          { "F/001 - A", "F/002 - First", "F/002 - Second", "G/001 - X" },
          "G/001 - X",
          "F/002 - X",
          true,
          { "F/001 - A=F/001 - A", "F/002 - X=G/001 - X", "F/003 - First=F/002 - First",
            "F/003 - Second=F/002 - Second", "G/" } },
        { "a shuffle down moves both items of a number",
          { "F/002 - First", "F/002 - Second", "G/001 - X" },
          "G/001 - X",
          "F/002 - X",
          true,
          { "F/001 - First=F/002 - First", "F/001 - Second=F/002 - Second", "F/002 - X=G/001 - X", "G/" } },
        { "a folder shuffle moves both folders of a number",
          { "001 - A/x", "001 - B/y", "003 - C/z" },
          "003 - C",
          "001 - C",
          true,
          { "001 - C/z=003 - C/z", "002 - A/x=001 - A/x", "002 - B/y=001 - B/y" } },
    };

    for (const auto& entry : cases)
    {
        snapshots.deleteRecursively();
        homeTrashFolder().deleteRecursively();
        make (entry.before);

        EXPECT_EQ (move (entry.from, entry.to, entry.shuffle), kMxSuccess) << entry.what;
        EXPECT_EQ (tree(), entry.after) << entry.what;
        EXPECT_TRUE (trashedNames().isEmpty()) << entry.what;
    }

    // A rename onto a name another item holds, in any letter case, replaces nothing: it is refused and said.
    const MoveCase refused[] = {
        { "onto another snapshot", { "F/002 - First", "F/002 - Second" }, "F/002 - Second", "F/002 - first", false },
        { "onto an unnumbered one", { "F/Verse", "F/Chorus" }, "F/Chorus", "F/Verse", true },
        { "onto another folder", { "004 - Alpha/a", "004 - Beta/b" }, "004 - Beta", "004 - Alpha", false },
    };

    for (const auto& entry : refused)
    {
        snapshots.deleteRecursively();
        make (entry.before);
        const auto before = tree();
        CMxFailureLog::Take();
        testing::internal::CaptureStderr();

        EXPECT_EQ (move (entry.from, entry.to, entry.shuffle), kMxErrCommand) << entry.what;
        testing::internal::GetCapturedStderr();
        const auto said = CMxFailureLog::Take().joinIntoString ("\n");
        EXPECT_TRUE (said.contains ("a rename replaces nothing")) << entry.what << ": " << said;
        EXPECT_EQ (tree(), before) << entry.what;
        EXPECT_TRUE (trashedNames().isEmpty()) << entry.what;
        EXPECT_TRUE (hiddenItems (snapshots.getParentDirectory()).isEmpty()) << entry.what;
    }
}

// A kill at any step of a move, then the next start's put-back: the snapshots are exactly as they were before the
// move or exactly as after it, nothing hidden or half-done is left, and what the move replaced is in the Trash,
// recorded at the place the user knew.
TEST_F (CMxSnapshotCommandsTest, AKillAtAnyStepOfAMoveLeavesEverySnapshotUnderItsOldOrItsNewName)
{
    const MoveCase cases[] = {
        { "a rename", { "F/S", "F/001 - A" }, "F/S", "F/X", false },
        { "a case-only rename", { "F/Verse" }, "F/Verse", "F/verse", false },
        { "an overwrite", { "F/002 - Two", "F/005 - A" }, "F/005 - A", "F/002 - A", false },
        { "a shuffle", { "F/001 - One", "F/002 - Two", "F/003 - Three", "F/005 - A" }, "F/005 - A", "F/002 - A", true },
        { "a move into another folder", { "F/001 - One", "G/001 - X" }, "G/001 - X", "F/001 - X", true },
        { "a move into a new folder", { "F/001 - A" }, "F/001 - A", "New/001 - A", false },
        { "a folder rename over another", { "001 - F/A", "002 - G/B" }, "001 - F", "002 - F", false },
        { "a folder shuffle", { "001 - F/A", "002 - G/B", "003 - H/C" }, "003 - H", "001 - H", true },
    };

    const auto reset = [this] (const juce::StringArray& items)
    {
        snapshots.deleteRecursively();
        homeTrashFolder().deleteRecursively();
        Paths::getUnfinishedMovesFolder().deleteRecursively();
        make (items);
    };

    for (const auto& c : cases)
    {
        reset (c.before);
        const auto before = tree();
        ASSERT_EQ (move (c.from, c.to, c.shuffle), kMxSuccess) << c.what;
        const auto after = tree();
        const auto trashedAfter = trashedNames();

        for (int steps = 0;; ++steps)
        {
            SCOPED_TRACE (juce::String (c.what) + ", killed after " + juce::String (steps) + " steps");
            reset (c.before);
            MoveJournal::TestAccess::dieAfterStepsForTests (steps);
            move (c.from, c.to, c.shuffle);
            const bool died = MoveJournal::TestAccess::diedForTests();
            MoveJournal::TestAccess::dieAfterStepsForTests (-1);

            MoveJournal::finishLeftovers();
            const auto now = tree();

            EXPECT_TRUE (now == before || now == after) << now.joinIntoString (", ");

            if (now == after)
                EXPECT_EQ (trashedNames(), trashedAfter);
            else
                EXPECT_TRUE (trashedNames().isEmpty());

            for (const auto& place : trashedPlaces())
                EXPECT_FALSE (place.contains ("/.")) << place;

            EXPECT_TRUE (hiddenItems (snapshots.getParentDirectory()).isEmpty());
            EXPECT_EQ (Paths::getUnfinishedMovesFolder().getNumberOfChildFiles (juce::File::findFiles), 0);

            if (! died)
                break;
        }
    }
}

TEST_F (CMxSnapshotCommandsTest, TheCurrentAndPrimedSnapshotsFollowEveryMoveThatRenamesThem)
{
    make ({ "F/001 - A", "F/002 - C", "F/005 - B" });
    root().SetSnapshot ("F/005 - B", false);
    root().SetPrimedSnapshot ("F/002 - C", false);
    const TextLog current (root(), kPropSnapshot);
    const TextLog primed (root(), kPropPrimedSnapshot);

    ASSERT_EQ (move ("F/001 - A", "F/009 - A", true), kMxSuccess);
    EXPECT_TRUE (current.texts.isEmpty());
    EXPECT_TRUE (primed.texts.isEmpty());

    // The moved snapshot, and a neighbour that made room for it.
    ASSERT_EQ (move ("F/005 - B", "F/002 - B", true), kMxSuccess);
    EXPECT_EQ (current.texts, juce::StringArray ("F/002 - B"));
    EXPECT_EQ (primed.texts, juce::StringArray ("F/001 - C"));

    // Into a folder that did not exist, and with the folder itself.
    ASSERT_EQ (move ("F/002 - B", "New/002 - B", true), kMxSuccess);
    ASSERT_EQ (move ("F", "003 - Show", false), kMxSuccess);
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "New/002 - B");
    EXPECT_EQ (root().GetStringValue (kPropPrimedSnapshot), "003 - Show/001 - C");

    // A snapshot replaced by the moved one is no longer current.
    ASSERT_EQ (move ("003 - Show/009 - A", "New/002 - A", false), kMxSuccess);
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "");
    EXPECT_EQ (current.texts, juce::StringArray ({ "F/002 - B", "New/002 - B", "" }));
    EXPECT_EQ (tree(), juce::StringArray ({ "003 - Show/001 - C=F/002 - C", "New/002 - A=F/001 - A" }));
}

TEST_F (CMxSnapshotCommandsTest, MovingAFolderRenumbersOrReplacesTheFolderOfItsNumber)
{
    make ({ "001 - Intro/001 - X", "002 - Verses/001 - Y", "Live/001 - Z" });

    ASSERT_EQ (move ("002 - Verses", "001 - Verses", true), kMxSuccess);
    EXPECT_EQ (tree(), juce::StringArray ({ "001 - Verses/001 - Y=002 - Verses/001 - Y",
                                            "002 - Intro/001 - X=001 - Intro/001 - X", "Live/001 - Z=Live/001 - Z" }));

    ASSERT_EQ (move ("Live", "002 - Live", false), kMxSuccess);
    EXPECT_EQ (tree(),
               juce::StringArray ({ "001 - Verses/001 - Y=002 - Verses/001 - Y", "002 - Live/001 - Z=Live/001 - Z" }));
    EXPECT_EQ (trashedNames(), juce::StringArray ("002 - Intro"));
    EXPECT_TRUE (hiddenItems (snapshots.getParentDirectory()).isEmpty());
}

TEST_F (CMxSnapshotCommandsTest, MovesWithBadNamesOrMissingItemsChangeNothing)
{
    EXPECT_EQ (move ("F/001 - A", "F/002 - A", true), kMxErrCommand); // no snapshots folder yet

    make ({ "F/001 - A", "G/" });
    const auto before = tree();

    const struct
    {
        const char* from;
        const char* to;
    } refused[] = {
        { "F/001 - A", "F/001 - A" },
        { "", "F/002 - A" },
        { "F/001 - A", "" },
        { "F/Missing", "F/002 - A" },
        { "F/001 - A", "F/x/y" },
        { "F/001 - A", "x" },
        { "F/001 - A", "../x" },
        { "F/001 - A", "F/.." },
        { "../Snapshots/F", "F/x" },
        { "F/../F/001 - A", "F/x" },
        { "/001 - A", "F/x" },
        { "F", "G/x" },
        { "F", ".." },
        { "Missing", "Other" },
        { "..", "Mine" },
        { "F/001 - A", "F/.hidden" },
        { "F/001 - A", ".K/y" },
        { "F", ".K" },
    };

    for (const auto& entry : refused)
        EXPECT_EQ (move (entry.from, entry.to, true), kMxErrCommand) << entry.from << " -> " << entry.to;

    CMxMoveSnapshot command;
    EXPECT_EQ (command.execute ("text"), kMxErrCommand);
    EXPECT_EQ (root().PostCommand (R"({"command": "moveSnapshot", "origName": "F/001 - A"})"), kMxErrCommand);

    EXPECT_EQ (tree(), before);
    EXPECT_TRUE (trashedNames().isEmpty());
}

TEST_F (CMxSnapshotCommandsTest, AFailedFinalMoveUndoesTheRenumberingAndPutsTheSnapshotBack)
{
    const OtherFileSystemFolder elsewhere (home.getHome());

    if (elsewhere.get() == juce::File())
        GTEST_SKIP() << "no second file system to fail a rename across";

    make ({ "G/005 - A" });
    ASSERT_TRUE (elsewhere.get().getChildFile ("002 - Two.vexamix").replaceWithText ("F/002 - Two"));
    ASSERT_TRUE (elsewhere.get().createSymbolicLink (snapshots.getChildFile ("F"), false));

    EXPECT_EQ (move ("G/005 - A", "F/002 - A", true), kMxErrCommand);

    EXPECT_EQ (tree(), juce::StringArray ({ "F/002 - Two=F/002 - Two", "G/005 - A=G/005 - A" }));
    EXPECT_TRUE (hiddenItems (snapshots.getParentDirectory()).isEmpty());
}

TEST_F (CMxSnapshotCommandsTest, DeletingMovesASnapshotOrAFolderToTheTrashAndForgetsNamesThatAreGone)
{
    make ({ "F/001 - A", "F/002 - B", "G/001 - C" });
    root().SetSnapshot ("F/001 - A", false);
    root().SetPrimedSnapshot ("F/002 - B", false);
    const TextLog current (root(), kPropSnapshot);
    const TextLog primed (root(), kPropPrimedSnapshot);

    ASSERT_EQ (remove ("F/001 - A"), kMxSuccess);
    EXPECT_EQ (trashedNames(), juce::StringArray ("001 - A.vexamix"));
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "");
    EXPECT_EQ (current.texts, juce::StringArray (""));
    EXPECT_EQ (root().GetStringValue (kPropPrimedSnapshot), "F/002 - B");
    EXPECT_TRUE (primed.texts.isEmpty());

    root().SetSnapshot ("F/002 - B", false);
    ASSERT_EQ (remove ("F"), kMxSuccess);
    EXPECT_EQ (trashedNames(), juce::StringArray ({ "001 - A.vexamix", "F" }));
    EXPECT_TRUE (homeTrashFolder().getChildFile ("files/F/002 - B.vexamix").existsAsFile());
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "");
    EXPECT_EQ (root().GetStringValue (kPropPrimedSnapshot), "");
    EXPECT_EQ (primed.texts, juce::StringArray (""));
    EXPECT_EQ (tree(), juce::StringArray ("G/001 - C=G/001 - C"));
}

TEST_F (CMxSnapshotCommandsTest, DeletingSomethingMissingOrOutsideFails)
{
    EXPECT_EQ (remove ("F/001 - A"), kMxErrCommand); // no snapshots folder yet

    make ({ "F/001 - A" });
    ASSERT_TRUE (snapshots.getSiblingFile ("Outside.vexamix").replaceWithText ("outside"));

    for (const auto* name : { "F/Missing", "Missing", "", "..", ".", "F/..", "../Outside", "/F", "F/001 - A/x",
                              "F/../F", "F/001 - A.vexamix" })
        EXPECT_EQ (remove (name), kMxErrCommand) << name;

    CMxDeleteSnapshot command;
    EXPECT_EQ (command.execute (juce::var()), kMxErrCommand);

    EXPECT_EQ (tree(), juce::StringArray ("F/001 - A=F/001 - A"));
    EXPECT_TRUE (snapshots.getSiblingFile ("Outside.vexamix").existsAsFile());
    EXPECT_TRUE (trashedNames().isEmpty());
}

// A folder where a snapshot's file would be is named as a folder, not as a snapshot that does not exist.
TEST_F (CMxSnapshotCommandsTest, DeletingOrMovingAFolderOrAMissingSnapshotSaysWhichItIs)
{
    make ({ "F/001 - A" });
    ASSERT_TRUE (snapshots.getChildFile ("F/002 - B.vexamix").createDirectory().wasOk());

    for (const auto& [name, what] :
         { std::pair ("F/002 - B", " is a folder"), std::pair ("F/003 - C", " does not exist") })
    {
        const auto file = snapshots.getChildFile (juce::String (name) + ".vexamix").getFullPathName();
        CMxFailureLog::Take();
        testing::internal::CaptureStderr();
        EXPECT_EQ (remove (name), kMxErrCommand);
        EXPECT_EQ (move (name, "F/004 - D", false), kMxErrCommand);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ (CMxFailureLog::Take(),
                   juce::StringArray ("Unable to delete snapshot \"" + juce::String (name) + "\": " + file + what,
                                      "Unable to move snapshot \"" + juce::String (name)
                                          + "\" to \"F/004 - D\": " + file + what));
    }

    EXPECT_TRUE (snapshots.getChildFile ("F/002 - B.vexamix").isDirectory());
    EXPECT_TRUE (trashedNames().isEmpty());
}

TEST_F (CMxSnapshotCommandsTest, TheFileCommandsDescribeTheirParameters)
{
    char* text = nullptr;
    ASSERT_EQ (root().GetPropertyDescription (kPropCommands, &text), kMxSuccess);
    const auto description = juce::JSON::parse (juce::String::fromUTF8 (text));
    std::free (text);

    std::map<juce::String, juce::String> usages;

    if (const auto* commands = description["commands"].getArray())
        for (const auto& usage : *commands)
            usages[usage["command"].toString()] = juce::JSON::toString (usage, true);

    const std::map<juce::String, juce::String> expected {
        { "saveAsPreset", R"({"command": "saveAsPreset", "pluginName": "<plugInName>|Channel Strip", )"
                          R"("path": "<effectPath>|<channelPath>", "presetName": "[folder/]<preset>"})" },
        { "deletePreset", R"({"command": "deletePreset", "pluginName": "<plugInName>|Channel Strip", )"
                          R"("presetName": "[folder/]<preset>"})" },
        { "movePreset", R"({"command": "movePreset", "pluginName": "<plugInName>|Channel Strip", )"
                        R"("origPresetName": "[folder/]<preset>", "newPresetName": "[folder/]<preset>"})" },
        { "moveSnapshot", R"({"command": "moveSnapshot", "origName": "[folder/]<preset>", )"
                          R"("newName": "[folder/]<preset>", "shuffle": "[true/false]"})" },
        { "deleteSnapshot", R"({"command": "deleteSnapshot", "snapshotName": "[folder/]<preset>"})" },
        { "exportSnapshots", R"({"command": "exportSnapshots", "volume": "<volume>", "folder": "<folder>"})" },
        { "importSnapshots", R"({"command": "importSnapshots", "volume": "<volume>", "folder": "<folder>"})" },
    };

    for (const auto& [command, usage] : expected)
        EXPECT_EQ (usages[command], usage) << command;
}
