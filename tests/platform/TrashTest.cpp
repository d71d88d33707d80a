/*
 * Checks that files and folders go into the home Trash of a temporary home together with a record
 * of where they came from. Each test makes its items in a work folder, calls Trash, then reads the
 * outcome back from disk: contents from the Trash's files folder, original places from the
 * .trashinfo records in its info folder. Moves that fail are covered too, with the item left in
 * place and the error naming its path.
 */
#include "platform/trash/Trash.h"

#include "TempHome.h"
#include "TestPrinters.h"
#include "TrashTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override { folder.createDirectory(); }

    /** The "Path=" line of the restore record of a trashed item. */
    static juce::String recordedPath (const juce::String& trashedName)
    {
        juce::StringArray lines;
        homeTrashFolder().getChildFile ("info/" + trashedName + ".trashinfo").readLines (lines);

        for (const auto& line : lines)
            if (line.startsWith ("Path="))
                return juce::URL::removeEscapeChars (line.fromFirstOccurrenceOf ("=", false, false));

        // A missing record, or one without a "Path=" line, gives an empty string, which equals no
        // full path.
        return {};
    }

    TempHome home;
    // Built from home, so it must stay declared after it: members are initialised in declaration
    // order.
    juce::File folder = home.getHome().getChildFile ("Documents/work");
};

TEST_F (TrashTest, FilesAndFoldersGoToTheHomeTrashWithTheirRestoreRecord)
{
    const auto file = folder.getChildFile ("001 - Verse.vexamix");
    ASSERT_TRUE (file.replaceWithText ("verse"));
    const auto set = folder.getChildFile ("Live Set");
    ASSERT_TRUE (set.getChildFile ("001 - A/001 - X.vexamix").create().wasOk());

    ASSERT_TRUE (Trash::moveToTrash (file).wasOk());
    ASSERT_TRUE (Trash::moveToTrash (set).wasOk());

    EXPECT_FALSE (file.exists());
    EXPECT_FALSE (set.exists());
    EXPECT_EQ (trashedNames(), juce::StringArray ({ "001 - Verse.vexamix", "Live Set" }));
    EXPECT_EQ (homeTrashFolder().getChildFile ("files/001 - Verse.vexamix").loadFileAsString(), "verse");
    EXPECT_TRUE (homeTrashFolder().getChildFile ("files/Live Set/001 - A/001 - X.vexamix").existsAsFile());
    EXPECT_EQ (recordedPath ("001 - Verse.vexamix"), file.getFullPathName());
    EXPECT_EQ (recordedPath ("Live Set"), set.getFullPathName());
}

// An item waiting under an internal name is recorded where the user knew it, and listed under that name, so
// "Restore" puts it back there; a file's content can go to the Trash while the file stays where it is. Places are
// written escaped, as file managers read them.
TEST_F (TrashTest, TheRecordNamesThePlaceTheUserKnew)
{
    const auto aside = folder.getChildFile (".korvala-moving-12ab");
    const auto place = folder.getChildFile ("Mix A.vexamix");
    ASSERT_TRUE (aside.replaceWithText ("old mix"));

    // The content comes from aside, while the name in the Trash and the recorded path both come
    // from place.
    ASSERT_TRUE (Trash::moveToTrash (aside, place).wasOk());
    EXPECT_FALSE (aside.exists());
    EXPECT_EQ (homeTrashFolder().getChildFile ("files/Mix A.vexamix").loadFileAsString(), "old mix");
    EXPECT_EQ (recordedPath ("Mix A.vexamix"), place.getFullPathName());

    const auto kept = folder.getChildFile ("100% Take.vexamix");
    ASSERT_TRUE (kept.replaceWithText ("kept"));
    ASSERT_TRUE (Trash::linkIntoTrash (kept).wasOk());
    EXPECT_EQ (kept.loadFileAsString(), "kept");
    EXPECT_EQ (homeTrashFolder().getChildFile ("files/100% Take.vexamix").loadFileAsString(), "kept");
    EXPECT_EQ (recordedPath ("100% Take.vexamix"), kept.getFullPathName());
    // recordedPath() unescapes what it reads, so only the raw text shows the escaping: "%" is
    // written as %25 and the space as %20. The line break pins the end of the path.
    EXPECT_TRUE (homeTrashFolder()
                     .getChildFile ("info/100% Take.vexamix.trashinfo")
                     .loadFileAsString()
                     .contains ("/100%25%20Take.vexamix\n"));
    EXPECT_TRUE (Trash::linkIntoTrash (folder.getChildFile ("missing")).wasOk());
}

TEST_F (TrashTest, ItemsOfTheSameNameAreAllKept)
{
    const auto file = folder.getChildFile ("Warm.fxp");

    for (const auto* text : { "first", "second" })
    {
        ASSERT_TRUE (file.replaceWithText (text));
        ASSERT_TRUE (Trash::moveToTrash (file).wasOk());
    }

    const auto names = trashedNames();
    ASSERT_EQ (names.size(), 2);
    juce::StringArray contents;

    for (const auto& name : names)
        contents.add (homeTrashFolder().getChildFile ("files/" + name).loadFileAsString());

    // Which of the two items gets which name in the Trash is left open, so the contents are
    // compared in sorted order.
    contents.sort (false);
    EXPECT_EQ (contents, juce::StringArray ({ "first", "second" }));
}

TEST_F (TrashTest, AMissingItemCountsAsMoved)
{
    EXPECT_TRUE (Trash::moveToTrash (folder.getChildFile ("gone")).wasOk());
    EXPECT_TRUE (Trash::moveToTrash (folder.getChildFile ("gone/deeper")).wasOk());
    EXPECT_TRUE (trashedNames().isEmpty());
}

TEST_F (TrashTest, AnItemThatCannotMoveStaysAndTheFailureIsReported)
{
    EXPECT_TRUE (Trash::moveToTrash (juce::File()).failed());

    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";

    const auto file = folder.getChildFile ("kept.vexamix");
    ASSERT_TRUE (file.replaceWithText ("kept"));
    // Taking an entry out of a folder needs write permission on the folder, not on the file, so
    // mode 0555 makes the move fail while the file stays readable.
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0555), 0);

    // The result is kept so that the folder can be made writable again before anything is checked.
    const auto result = Trash::moveToTrash (file);
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains (file.getFullPathName()));
    EXPECT_EQ (file.loadFileAsString(), "kept");
}
