#include "platform/files/MoveJournal.h"
#include "platform/paths/Paths.h"

#include "TempHome.h"

#include <gtest/gtest.h>

namespace
{
juce::var step (const juce::String& kind, const juce::File& from, const juce::File& to)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("kind", kind);
    object->setProperty ("from", from.getFullPathName());
    object->setProperty ("to", to.getFullPathName());
    return juce::var (object);
}

// A record of an unfinished command, as a killed program leaves it (not committed: the start undoes it).
juce::File writeRecord (const juce::String& name, const juce::Array<juce::var>& steps)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("steps", steps);
    object->setProperty ("committed", false);
    const auto record = Paths::getUnfinishedMovesFolder().getChildFile (name + ".json");
    EXPECT_TRUE (record.getParentDirectory().createDirectory().wasOk());
    EXPECT_TRUE (record.replaceWithText (juce::JSON::toString (juce::var (object))));
    return record;
}
} // namespace

// The program's file commands move items of its own folders only. A record that names any other place, however it
// gets there (a path outside, a ".." or a link out of the snapshots folder), is carried out in no part, not even its
// steps inside; it is set aside, and an ERROR names it and the place. A record of the program's own is undone.
TEST (MoveJournalTest, ARecordThatLeavesTheProgramsFoldersIsSetAsideAndNotCarriedOut)
{
    TempHome temp;
    const auto home = temp.getHome();
    const auto snapshots = Paths::getSnapshotsFolder();
    const auto thesis = home.getChildFile ("work/thesis.txt");
    ASSERT_TRUE (thesis.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (thesis.replaceWithText ("chapter one"));
    ASSERT_TRUE (snapshots.createDirectory().wasOk());
    ASSERT_TRUE (home.getChildFile ("work").createSymbolicLink (snapshots.getChildFile ("out"), true));
    ASSERT_TRUE (snapshots.getChildFile ("B.vexamix").replaceWithText ("<snapshot/>"));

    // Undone, each would move the thesis away ("to" back to "from"), and the first would bring back a snapshot.
    const juce::File places[] = { home.getChildFile ("elsewhere-thesis.txt"),
                                  juce::File (snapshots.getFullPathName() + "/../../../work/moved.txt"),
                                  snapshots.getChildFile ("out/moved.txt") };
    juce::Array<juce::File> records;

    for (int i = 0; i < 3; ++i)
        records.add (writeRecord ("0" + juce::String (i), { step ("rename", snapshots.getChildFile ("A.vexamix"),
                                                                  snapshots.getChildFile ("B.vexamix")),
                                                            step ("rename", places[i], thesis) }));

    const auto own = writeRecord (
        "10", { step ("rename", snapshots.getChildFile ("C.vexamix"), snapshots.getChildFile ("B.vexamix")) });

    testing::internal::CaptureStderr();
    MoveJournal::finishLeftovers();
    const auto errors = juce::String (testing::internal::GetCapturedStderr());

    EXPECT_EQ (thesis.loadFileAsString(), "chapter one");
    EXPECT_TRUE (snapshots.getChildFile ("C.vexamix").existsAsFile()) << "the program's own record is undone";
    EXPECT_FALSE (snapshots.getChildFile ("A.vexamix").exists());
    EXPECT_FALSE (own.exists());

    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE (places[i].getFullPathName());
        EXPECT_FALSE (records[i].exists());
        EXPECT_TRUE (records[i].withFileExtension (".json.refused").existsAsFile());
        EXPECT_TRUE (errors.contains ("ERROR: the record of an unfinished file command, " + records[i].getFullPathName()
                                      + ", names " + places[i].getFullPathName()
                                      + ", which lies outside the program's folders; nothing of it is carried out, "
                                        "and it is kept as "
                                      + records[i].getFullPathName() + ".refused\n"))
            << errors;
    }

    // Set aside, the records are not read again.
    testing::internal::CaptureStderr();
    MoveJournal::finishLeftovers();
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ (thesis.loadFileAsString(), "chapter one");
}
