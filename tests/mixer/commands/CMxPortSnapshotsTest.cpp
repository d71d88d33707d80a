/*
 * Exports the local snapshot folders as a named set on a volume and imports such sets again,
 * either in place of the local folders or appended to them. The tests build small folder trees,
 * post the command, and compare the trees, the Trash and any hidden working items with what should
 * be there. In a tree listing the text before "=" is where a file is now and the text after it is
 * its content, which is the name it was made under, so a renumbered file still shows its origin.
 * Failing commands must leave both sides as they were, and the last test cuts the commands off at
 * each step to check the same for interrupted ones.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/SnapshotTestFixture.h"

#include "mixer/commands/CMxExportSnapshots.h"
#include "mixer/commands/CMxImportSnapshots.h"
#include "mixer/commands/CMxPortSnapshots.h"
#include "platform/files/MoveJournal.h"
#include "platform/paths/Paths.h"

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

class CMxPortSnapshotsTest : public SnapshotTest
{
protected:
    // The set's name travels in the folder field; the set ends up as a folder of that name in
    // exportFolder.
    int exportSet (const juce::String& volume, const juce::String& set)
    {
        return post ({ { "command", "exportSnapshots" }, { "volume", volume }, { "folder", set } });
    }

    // With append false the set takes the place of the local snapshots; with true its folders are
    // added beside them under new numbers.
    int importSet (const juce::String& volume, const juce::String& set, bool append)
    {
        return post (
            { { "command", "importSnapshots" }, { "volume", volume }, { "folder", set }, { "append", append } });
    }

    /** The volume and set entries of the snapshot description that belong to the documents volume, each as
        "volume|folder|user|removable|locked". */
    juce::StringArray userVolumeEntries()
    {
        char* text = nullptr;

        // A failed or missing description gives an empty list, so the caller's comparison fails
        // instead of the parse reading a null pointer.
        if (root().GetPropertyDescription (kPropSnapshot, &text) != kMxSuccess || text == nullptr)
            return {};

        const auto description = juce::JSON::parse (juce::String::fromUTF8 (text));
        std::free (text);
        juce::StringArray entries;

        // The volumes of the machine running the test may be listed too, so entries of other
        // volumes are dropped. An entry with an empty folder stands for the volume itself, the
        // others for one set each.
        if (const auto* volumes = description["volumes"].getArray())
            for (const auto& entry : *volumes)
                if (entry["volume"].toString() == "Documents")
                    entries.add (entry["volume"].toString() + "|" + entry["folder"].toString() + "|"
                                 + (entry["user"] ? "user" : "-") + "|" + (entry["removable"] ? "removable" : "-") + "|"
                                 + (entry["locked"] ? "locked" : "-"));

        return entries;
    }

    // Nothing in the fixture creates this folder, so its absence after a refused export shows that
    // the command made nothing.
    const juce::File exportFolder = home.getHome().getChildFile ("Documents/Brenmoor/Exported Snapshots");
};

TEST_F (CMxPortSnapshotsTest, ExportCopiesEverySnapshotFolderIntoASetOnTheUserVolume)
{
    // A name ending in a slash makes an empty folder and the others make files. "Loose" lies
    // beside the snapshot folders and so must not be exported.
    make ({ "001 - A/001 - X", "002 - B/001 - Y", "002 - B/Sub/deep", "003 - Empty/", "Loose" });
    // Links are tried in three places: as a snapshot folder, as a folder within one, and as a
    // snapshot file. Following any of them would bring "Private" into the set.
    const auto elsewhere = home.getHome().getChildFile ("Elsewhere");
    make (elsewhere, { "Private" });
    ASSERT_TRUE (elsewhere.createSymbolicLink (snapshots.getChildFile ("004 - Link"), false));
    ASSERT_TRUE (elsewhere.createSymbolicLink (snapshots.getChildFile ("002 - B/Link"), false));
    ASSERT_TRUE (elsewhere.getChildFile ("Private.vexamix")
                     .createSymbolicLink (snapshots.getChildFile ("001 - A/Private.vexamix"), false));
    const auto before = tree();

    ASSERT_EQ (exportSet ("Documents", "Live"), kMxSuccess);

    // Files beside the folders and links are not part of a set.
    EXPECT_EQ (tree (exportFolder.getChildFile ("Live")),
               juce::StringArray ({ "001 - A/001 - X=001 - A/001 - X", "002 - B/001 - Y=002 - B/001 - Y",
                                    "002 - B/Sub/deep=002 - B/Sub/deep", "003 - Empty/" }));
    // Exporting only reads the local snapshots, so they are the same afterwards, links included.
    EXPECT_EQ (tree(), before);
    EXPECT_TRUE (hiddenItems (exportFolder).isEmpty());
}

TEST_F (CMxPortSnapshotsTest, ExportingUnderAnExistingNameReplacesTheEarlierSet)
{
    make ({ "001 - A/001 - X", "002 - B/001 - Y" });
    ASSERT_EQ (exportSet ("Documents", "Live"), kMxSuccess);

    // With this folder gone the two exports differ: a merge would still show "001 - A" in the set,
    // a replacement does not.
    snapshots.getChildFile ("001 - A").deleteRecursively();
    ASSERT_EQ (exportSet ("Documents", "Live"), kMxSuccess);

    EXPECT_EQ (tree (exportFolder.getChildFile ("Live")), juce::StringArray ("002 - B/001 - Y=002 - B/001 - Y"));
    // The replaced set is not deleted but goes to the Trash as a whole, under its own name.
    EXPECT_EQ (trashedNames(), juce::StringArray ("Live"));
    EXPECT_TRUE (homeTrashFolder().getChildFile ("files/Live/001 - A/001 - X.vexamix").existsAsFile());
}

TEST_F (CMxPortSnapshotsTest, ExportFailsForBadNamesOrNoSnapshotsAndCreatesNothing)
{
    EXPECT_EQ (exportSet ("Documents", "Live"), kMxErrCommand); // no snapshots folder yet
    make ({ "001 - A/001 - X" });

    // The names are used to find folders, so separators and dot names must be refused rather than
    // followed to some other place. The rows with a bad set name use a valid volume, so that the
    // set name alone is at fault.
    const struct
    {
        const char* volume;
        const char* set;
    } refused[] = { { "", "Live" },      { "Documents", "" },        { "Nowhere", "Live" },  { "../Documents", "Live" },
                    { "/", "Live" },     { "Documents", "../Live" }, { "Documents", "a/b" }, { "Documents", ".." },
                    { "Documents", "." } };

    for (const auto& entry : refused)
        EXPECT_EQ (exportSet (entry.volume, entry.set), kMxErrCommand) << entry.volume << " " << entry.set;

    // Bare text has no volume or folder field to read, so the command fails when executed directly
    // as well.
    CMxExportSnapshots command;
    EXPECT_EQ (command.execute ("text"), kMxErrCommand);
    EXPECT_FALSE (exportFolder.exists());
    EXPECT_TRUE (hiddenItems (snapshots.getParentDirectory()).isEmpty());
}

TEST_F (CMxPortSnapshotsTest, AnExportThatCannotCopyKeepsTheEarlierSet)
{
    make ({ "001 - A/001 - X" });
    ASSERT_EQ (exportSet ("Documents", "Live"), kMxSuccess);
    // Recorded after a good export, as the state that the failed one must leave in place.
    const auto earlier = tree (exportFolder.getChildFile ("Live"));

    // A pipe cannot be copied.
    ASSERT_EQ (::mkfifo (snapshots.getChildFile ("001 - A/pipe").getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (exportSet ("Documents", "Live"), kMxErrCommand);

    // The earlier set may only be moved aside once the new copy is complete. Here the copy fails,
    // so the set is unchanged, the partial copy is gone and the Trash has received nothing.
    EXPECT_EQ (tree (exportFolder.getChildFile ("Live")), earlier);
    EXPECT_TRUE (hiddenItems (exportFolder).isEmpty());
    EXPECT_TRUE (trashedNames().isEmpty());
}

TEST_F (CMxPortSnapshotsTest, ALockedVolumeTakesNoExport)
{
    make ({ "001 - A/001 - X" });
    const auto documents = home.getHome().getChildFile ("Documents");
    // The same entry without the lock, so that the "locked" seen later must come from the change
    // of permissions.
    EXPECT_EQ (userVolumeEntries(), juce::StringArray ("Documents||user|-|-"));

    // For the superuser the write would succeed despite the mode, and the expectations below could
    // not hold.
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";

    // Mode 0555 takes away the right to create anything in this folder. The volume is reported as
    // locked although the Documents folder itself stays writable.
    ASSERT_EQ (::chmod (documents.getChildFile ("Brenmoor").getFullPathName().toRawUTF8(), 0555), 0);
    // The export and the description both run while the folder is read-only; their results are
    // kept and checked after the mode is put back.
    const auto result = exportSet ("Documents", "Live");
    const auto entries = userVolumeEntries();
    ::chmod (documents.getChildFile ("Brenmoor").getFullPathName().toRawUTF8(), 0755);

    EXPECT_EQ (result, kMxErrCommand);
    EXPECT_FALSE (exportFolder.exists());
    EXPECT_EQ (entries, juce::StringArray ("Documents||user|-|locked"));
}

TEST_F (CMxPortSnapshotsTest, TheSnapshotDescriptionListsTheSetsOfEachVolume)
{
    make ({ "001 - A/001 - X" });
    // Tour is exported before Live but expected after it, so the sets are listed by name and not
    // in the order they were made.
    ASSERT_EQ (exportSet ("Documents", "Tour"), kMxSuccess);
    ASSERT_EQ (exportSet ("Documents", "Live"), kMxSuccess);

    EXPECT_EQ (userVolumeEntries(),
               juce::StringArray ({ "Documents||user|-|-", "Documents|Live|user|-|-", "Documents|Tour|user|-|-" }));
}

TEST_F (CMxPortSnapshotsTest, ImportWithoutAppendReplacesAllLocalSnapshots)
{
    make ({ "001 - Old/001 - O" });
    make (exportFolder.getChildFile ("Live"), { "000 - X/001 - P", "Live/001 - Q", "Loose" });
    // Both names are set on the root beforehand, so that the checks after the import can see them
    // being cleared.
    root().SetSnapshot ("001 - Old/001 - O", true);
    root().SetPrimedSnapshot ("001 - Old/001 - O", true);

    ASSERT_EQ (importSet ("Documents", "Live", false), kMxSuccess);

    // The names the mixer held were of snapshots that are in the Trash now.
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "");
    EXPECT_EQ (root().GetStringValue (kPropPrimedSnapshot), "");

    // A replacing import keeps the set's folder names, so "Live" stays without a number, and the
    // loose file is left out.
    EXPECT_EQ (tree(), juce::StringArray ({ "000 - X/001 - P=000 - X/001 - P", "Live/001 - Q=Live/001 - Q" }));
    // The old snapshots go to the Trash as one folder, not folder by folder.
    EXPECT_EQ (trashedNames(), juce::StringArray ("Snapshots"));
    EXPECT_TRUE (homeTrashFolder().getChildFile ("files/Snapshots/001 - Old/001 - O.vexamix").existsAsFile());
    EXPECT_TRUE (hiddenItems (snapshots.getParentDirectory()).isEmpty());
}

TEST_F (CMxPortSnapshotsTest, ImportWithAppendAddsTheSetUnderTheNextFolderNumbers)
{
    // The highest number is 4, so the set continues at 5; the gap between 000 and 004 is not
    // filled.
    make ({ "000 - A/001 - O", "004 - B/" });
    make (exportFolder.getChildFile ("Live"), { "000 - X/001 - P", "Live/001 - Q" });
    root().SetSnapshot ("000 - A/001 - O", true);
    root().SetPrimedSnapshot ("000 - A/001 - O", true);

    ASSERT_EQ (importSet ("Documents", "Live", true), kMxSuccess);
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "000 - A/001 - O") << "appended: what was there stays";
    EXPECT_EQ (root().GetStringValue (kPropPrimedSnapshot), "000 - A/001 - O");

    // The set's folders are numbered in order: "000 - X" loses its own number and becomes "005 -
    // X", and "Live", which had none, becomes "006 - Live".
    EXPECT_EQ (tree(), juce::StringArray ({ "000 - A/001 - O=000 - A/001 - O", "004 - B/",
                                            "005 - X/001 - P=000 - X/001 - P", "006 - Live/001 - Q=Live/001 - Q" }));
    EXPECT_TRUE (trashedNames().isEmpty());

    // Without a snapshots folder the set starts at 000.
    snapshots.deleteRecursively();
    ASSERT_EQ (importSet ("Documents", "Live", true), kMxSuccess);
    EXPECT_EQ (tree(), juce::StringArray ({ "000 - X/001 - P=000 - X/001 - P", "001 - Live/001 - Q=Live/001 - Q" }));

    // After a folder of the largest number there is none higher: the set takes the lowest numbers that are free.
    snapshots.deleteRecursively();
    make ({ "2147483647 - Max/", "001 - A/" });
    ASSERT_EQ (importSet ("Documents", "Live", true), kMxSuccess);
    // 2147483647 is the largest 32-bit signed number, so one more would overflow. Instead 0 is
    // free for X, 1 is taken by A, and Live gets 2.
    EXPECT_EQ (tree(), juce::StringArray ({ "000 - X/001 - P=000 - X/001 - P", "001 - A/",
                                            "002 - Live/001 - Q=Live/001 - Q", "2147483647 - Max/" }));
}

TEST_F (CMxPortSnapshotsTest, AnImportThatCannotHappenLeavesTheLocalSnapshotsAlone)
{
    make ({ "001 - Old/001 - O" });
    make (exportFolder.getChildFile ("Live"), { "000 - X/001 - P", "001 - Y/001 - R" });
    const auto before = tree();

    // "Live/000 - X" does exist as a folder, but it lies inside a set and is not the name of one.
    for (const auto* set : { "Missing", "", "..", "../Live", "Live/000 - X" })
        for (const bool append : { false, true })
            EXPECT_EQ (importSet ("Documents", set, append), kMxErrCommand) << set << " " << append;

    EXPECT_EQ (importSet ("Nowhere", "Live", false), kMxErrCommand);
    EXPECT_EQ (importSet ("", "Live", false), kMxErrCommand);

    CMxImportSnapshots command;
    EXPECT_EQ (command.execute (juce::var()), kMxErrCommand);

    // A set that cannot be copied in full imports nothing.
    ASSERT_EQ (::mkfifo (exportFolder.getChildFile ("Live/001 - Y/pipe").getFullPathName().toRawUTF8(), 0600), 0);
    // The pipe lies in the second folder, while the first could be copied on its own. Neither way
    // of importing may keep such a part.
    EXPECT_EQ (importSet ("Documents", "Live", false), kMxErrCommand);
    EXPECT_EQ (importSet ("Documents", "Live", true), kMxErrCommand);

    EXPECT_EQ (tree(), before);
    EXPECT_TRUE (trashedNames().isEmpty());
    EXPECT_TRUE (hiddenItems (snapshots.getParentDirectory()).isEmpty());
}

// These functions work on names alone, so the test needs no fixture and no folders.
TEST (CMxPortSnapshotsNamesTest, AppendedFoldersAreNumberedAfterTheHighestNumber)
{
    EXPECT_EQ (CMxPortSnapshots::NextFolderNumber ({}), 0);
    // A number counts only at the start of a name, so the 2 in "Take - 2" is ignored.
    EXPECT_EQ (CMxPortSnapshots::NextFolderNumber ({ "Live", "Take - 2" }), 0);
    EXPECT_EQ (CMxPortSnapshots::NextFolderNumber ({ "000 - A", "004 - B", "Live" }), 5);
    EXPECT_EQ (CMxPortSnapshots::NextFolderNumber ({ "1000 - Z", "004 - B" }), 1001);
    // There is no number above the largest, so the lowest free one is taken: 0 and 2 are in use,
    // which gives 1.
    EXPECT_EQ (CMxPortSnapshots::NextFolderNumber ({ "2147483647 - Z", "000 - A", "002 - B" }), 1);

    // A leading number is replaced, and a name without one gets it put in front, padded to three
    // digits. "Take - 2" keeps its own dash and digit.
    EXPECT_EQ (CMxPortSnapshots::RenumberName ("000 - X", 5), "005 - X");
    EXPECT_EQ (CMxPortSnapshots::RenumberName ("Live", 6), "006 - Live");
    EXPECT_EQ (CMxPortSnapshots::RenumberName ("Take - 2", 12), "012 - Take - 2");
}

// A kill at any step of an export or import, then the next start's put-back: the snapshots and the set are each
// exactly as before or exactly as after the command, whole, with nothing hidden left and the replaced folder in the
// Trash under the name the user knew.
TEST_F (CMxPortSnapshotsTest, AKillAtAnyStepOfAnExportOrImportLeavesWholeFoldersOnly)
{
    const auto set = exportFolder.getChildFile ("Live");
    // One command for each way folders are moved: an export over an existing set, a replacing
    // import and an appending import.
    const std::function<int()> commands[] = { [&] { return exportSet ("Documents", "Live"); },
                                              [&] { return importSet ("Documents", "Live", false); },
                                              [&] { return importSet ("Documents", "Live", true); } };

    // Every run must start from the same state. The records of unfinished moves are removed too,
    // or those of one killed run could be acted on in the next.
    const auto reset = [&]
    {
        snapshots.deleteRecursively();
        exportFolder.deleteRecursively();
        homeTrashFolder().deleteRecursively();
        Paths::getUnfinishedMovesFolder().deleteRecursively();
        make ({ "001 - Old/001 - O", "002 - Two/001 - T" });
        make (set, { "000 - X/001 - P", "001 - Y/001 - R" });
    };

    for (const auto& command : commands)
    {
        reset();
        const auto before = std::make_pair (tree(), tree (set));
        // One uninterrupted run supplies the finished state and the Trash contents that the killed
        // runs are measured against.
        ASSERT_EQ (command(), kMxSuccess);
        const auto after = std::make_pair (tree(), tree (set));
        const auto trashedAfter = trashedNames();

        // The number of steps is not known beforehand, so the kill moves one step later each time
        // until the command finishes before reaching it.
        for (int steps = 0;; ++steps)
        {
            SCOPED_TRACE ("killed after " + juce::String (steps) + " steps");
            reset();
            MoveJournal::TestAccess::dieAfterStepsForTests (steps);
            // The command's result is ignored, since a killed run has no meaningful one; what
            // counts is the state on disk.
            command();
            const bool died = MoveJournal::TestAccess::diedForTests();
            MoveJournal::TestAccess::dieAfterStepsForTests (-1);

            // Plays the part of the next start. The kill is switched off by now, so the put-back
            // itself runs to its end.
            MoveJournal::finishLeftovers();
            const auto now = std::make_pair (tree(), tree (set));
            EXPECT_TRUE (now == before || now == after) << now.first.joinIntoString (", ");
            // The Trash must match the outcome: the replaced folder is there if the command took
            // effect, and nothing is there if it was undone.
            EXPECT_EQ (trashedNames(), now == after ? trashedAfter : juce::StringArray());

            for (const auto& place : trashedPlaces())
                EXPECT_FALSE (place.contains ("/.")) << place;

            EXPECT_TRUE (hiddenItems (snapshots.getParentDirectory()).isEmpty());
            EXPECT_TRUE (hiddenItems (exportFolder).isEmpty());
            // An appending import adds its folders inside the snapshots folder, so leftovers are
            // looked for there as well as beside it.
            EXPECT_TRUE (hiddenItems (snapshots).isEmpty());

            // The run that was not killed has passed the same checks by this point, and ends the
            // loop.
            if (! died)
                break;
        }
    }
}
