#include "tests/mixer/EngineTestFixture.h"
#include "tests/mixer/PostedCommand.h"
#include "tests/platform/TrashTestSupport.h"

#include "mixer/commands/CMxSaveAsSnapshot.h"
#include "model/CMxFailureLog.h"
#include "platform/paths/Rack_Utils.h"
#include "platform/text/BoundedDocument.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{
class SaveAsSnapshotTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        setUnits ({ makeUnit (32768, kTalvern) });
        start();
    }

    static int save (const juce::var& name, const juce::var& isNew = {})
    {
        return postCommand (root(), { { "command", "saveAsSnapshot" }, { "snapshotName", name }, { "isNew", isNew } });
    }

    /** The first input, whose name marks the session a file holds. */
    static CMxBase& firstInput() { return *root().CMxBase::FindChild (kMixer, 0)->FindChild (kInput, 0); }

    static void nameInput (const juce::String& name)
    {
        CMxValueBuffer value;
        CMxValueBuffer::PutString (value.data(), name);
        ASSERT_EQ (firstInput().SetPropertyValue (kPropName, value.data(), 0), kMxSuccess);
    }

    /** The names of the items in a folder, hidden ones included, sorted. */
    static juce::StringArray itemsIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& item : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (item.getFileName());

        names.sort (false);
        return names;
    }

    const juce::File snapshots = Rack_Utils::GetSnapshotsFolder (false);
};
} // namespace

TEST_F (SaveAsSnapshotTest, TheLiveSessionIsWrittenBesideTheOldSnapshotWhichGoesToTheTrash)
{
    nameInput ("Take One");
    ASSERT_EQ (save ("001 - Live/001 - Verse"), kMxSuccess);

    const auto file = snapshots.getChildFile ("001 - Live/001 - Verse.vexamix");
    const auto document = juce::parseXML (file);
    ASSERT_NE (document, nullptr);
    EXPECT_EQ (document->getTagName(), "vexa_mixer_session");
    EXPECT_TRUE (file.loadFileAsString().contains ("Take One"));
    EXPECT_EQ (manager->GetSessionFile(), file);
    EXPECT_EQ (sessionName(), file.getFullPathName());
    EXPECT_FALSE (dirty());
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "001 - Live/001 - Verse") << "the saved snapshot is current";

    nameInput ("Take Two");
    editSession();
    ASSERT_TRUE (dirty());
    ASSERT_EQ (save ("001 - Live/001 - Verse", false), kMxSuccess);
    EXPECT_TRUE (file.loadFileAsString().contains ("Take Two"));
    EXPECT_EQ (itemsIn (file.getParentDirectory()), juce::StringArray ("001 - Verse.vexamix"));
    EXPECT_EQ (trashedNames(), juce::StringArray ("001 - Verse.vexamix"));
    EXPECT_TRUE (homeTrashFolder().getChildFile ("files/001 - Verse.vexamix").loadFileAsString().contains ("Take One"));
    EXPECT_FALSE (dirty());
}

// A snapshot kept elsewhere behind a link is saved into that file: the link stays, the file keeps its permissions,
// and its old content goes to the Trash.
TEST_F (SaveAsSnapshotTest, ASnapshotThatIsALinkIsSavedIntoTheFileItLeadsTo)
{
    nameInput ("Take One");
    ASSERT_EQ (save ("001 - Live/001 - Verse"), kMxSuccess);
    const auto link = snapshots.getChildFile ("001 - Live/001 - Verse.vexamix");
    const auto elsewhere = snapshots.getSiblingFile ("Elsewhere");
    const auto file = elsewhere.getChildFile ("Verse.vexamix");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_TRUE (link.moveFileTo (file));
    ASSERT_TRUE (file.createSymbolicLink (link, false));
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0600), 0);

    nameInput ("Take Two");
    ASSERT_EQ (save ("001 - Live/001 - Verse"), kMxSuccess);

    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_TRUE (file.loadFileAsString().contains ("Take Two"));
    struct stat info
    {
    };
    ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0600u);
    EXPECT_EQ (trashedNames(), juce::StringArray ("Verse.vexamix"));
    EXPECT_TRUE (homeTrashFolder().getChildFile ("files/Verse.vexamix").loadFileAsString().contains ("Take One"));
    EXPECT_EQ (itemsIn (link.getParentDirectory()), juce::StringArray ("001 - Verse.vexamix"));
    EXPECT_EQ (itemsIn (elsewhere), juce::StringArray ("Verse.vexamix"));
}

TEST_F (SaveAsSnapshotTest, ANameThatDiffersOnlyInLetterCaseReplacesTheSnapshotItMatches)
{
    nameInput ("Take One");
    ASSERT_EQ (save ("000 - Untitled/000 - Intro"), kMxSuccess);
    root().SetPrimedSnapshot ("000 - Untitled/000 - Intro", false);

    nameInput ("Take Two");
    ASSERT_EQ (save ("000 - Untitled/000 - intro"), kMxSuccess);

    const auto file = snapshots.getChildFile ("000 - Untitled/000 - intro.vexamix");
    EXPECT_EQ (itemsIn (file.getParentDirectory()), juce::StringArray ("000 - intro.vexamix"));
    EXPECT_TRUE (file.loadFileAsString().contains ("Take Two"));
    EXPECT_EQ (trashedNames(), juce::StringArray ("000 - Intro.vexamix"));
    EXPECT_TRUE (homeTrashFolder().getChildFile ("files/000 - Intro.vexamix").loadFileAsString().contains ("Take One"));
    EXPECT_EQ (manager->GetSessionFile(), file);
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "000 - Untitled/000 - intro");
    EXPECT_EQ (root().GetStringValue (kPropPrimedSnapshot), "000 - Untitled/000 - intro");
}

TEST_F (SaveAsSnapshotTest, ANewSnapshotHoldsANewSessionAndBecomesTheCurrentSnapshot)
{
    const auto defaultName = firstInput().GetStringValue (kPropName);
    const auto song = Paths::getDefaultSessionsFolder().getChildFile ("Song.vexamix");
    nameInput ("Take One");
    ASSERT_TRUE (manager->SaveSessionToFile (song));
    nameInput ("Take Two");

    ASSERT_EQ (save ("002 - Set/001 - Intro", true), kMxSuccess);

    const auto file = snapshots.getChildFile ("002 - Set/001 - Intro.vexamix");
    EXPECT_EQ (firstInput().GetStringValue (kPropName), defaultName);
    EXPECT_TRUE (file.loadFileAsString().contains (defaultName));
    EXPECT_FALSE (file.loadFileAsString().contains ("Take"));
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "002 - Set/001 - Intro");
    EXPECT_EQ (manager->GetSessionFile(), file);
    EXPECT_FALSE (dirty());
    EXPECT_EQ (mixers(), (std::vector<std::tuple<uint64_t, int, bool>> { { 32768, 0, true } }));
    EXPECT_TRUE (song.loadFileAsString().contains ("Take One")) << "the session's own file is left alone";
}

TEST_F (SaveAsSnapshotTest, AMovedCurrentSnapshotIsSavedAndComesBackUnderItsNewName)
{
    nameInput ("Take One");
    ASSERT_EQ (save ("001 - Live/001 - Verse"), kMxSuccess);
    ASSERT_EQ (postCommand (root(), { { "command", "moveSnapshot" },
                                      { "origName", "001 - Live/001 - Verse" },
                                      { "newName", "002 - Set/004 - Chorus" },
                                      { "shuffle", false } }),
               kMxSuccess);

    const auto moved = snapshots.getChildFile ("002 - Set/004 - Chorus.vexamix");
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "002 - Set/004 - Chorus");
    EXPECT_EQ (manager->GetSessionFile(), moved);
    EXPECT_EQ (sessionName(), moved.getFullPathName());

    // SAVE writes the snapshot the mix came from under its new name, and recreates nothing under the old one.
    nameInput ("Take Two");
    ASSERT_EQ (save (root().GetStringValue (kPropSnapshot)), kMxSuccess);
    EXPECT_TRUE (moved.loadFileAsString().contains ("Take Two"));
    EXPECT_FALSE (snapshots.getChildFile ("001 - Live/001 - Verse.vexamix").exists());

    // The copy kept for the next start names the new file.
    ASSERT_EQ (postCommand (root(), { { "command", "moveSnapshot" },
                                      { "origName", "002 - Set" },
                                      { "newName", "003 - Set" },
                                      { "shuffle", false } }),
               kMxSuccess);
    ASSERT_TRUE (manager->SaveLastUsedSession());
    MixerServer::Stop();
    start();

    const auto renamed = snapshots.getChildFile ("003 - Set/004 - Chorus.vexamix");
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "003 - Set/004 - Chorus");
    EXPECT_EQ (manager->GetSessionFile(), renamed);
    nameInput ("Take Three");
    ASSERT_EQ (save (root().GetStringValue (kPropSnapshot)), kMxSuccess);
    EXPECT_TRUE (renamed.loadFileAsString().contains ("Take Three"));
    EXPECT_FALSE (snapshots.getChildFile ("002 - Set").exists());
}

// A snapshot deleted while the session works on its file, alone or with its folder: the session is tied to no
// file any more and holds changes no file has, so the next save asks where to write and brings nothing back.
TEST_F (SaveAsSnapshotTest, ADeletedSnapshotThatIsTheSessionsFileIsNotWrittenAgainByTheNextSave)
{
    for (const juce::String deleted : { "001 - Live/001 - Verse", "001 - Live" })
    {
        SCOPED_TRACE (deleted);
        ASSERT_EQ (save ("001 - Live/001 - Verse"), kMxSuccess);
        const auto file = snapshots.getChildFile ("001 - Live/001 - Verse.vexamix");
        ASSERT_EQ (manager->GetSessionFile(), file);

        ASSERT_EQ (postCommand (root(), { { "command", "deleteSnapshot" }, { "snapshotName", deleted } }), kMxSuccess);
        EXPECT_EQ (manager->GetSessionFile(), juce::File());
        EXPECT_TRUE (dirty());

        EXPECT_FALSE (saveSession()) << "the chooser was cancelled";
        EXPECT_EQ (countPrompts (ScriptedPromptService::Kind::fileToSave, "Save session file as:"),
                   deleted.contains ("/") ? 1 : 2);
        EXPECT_FALSE (file.exists());
    }
}

TEST_F (SaveAsSnapshotTest, BadNamesFailBeforeAnythingChanges)
{
    nameInput ("Take One");

    for (const auto* name : { "Verse", "", "a/b/c", "../x", "F/..", "./x", "F/", "/x", "F\\x/y", "F/x\\y" })
        EXPECT_EQ (save (name, true), kMxErrCommand) << name;

    EXPECT_EQ (save (juce::Array<juce::var> { "F/x" }), kMxErrCommand);
    EXPECT_EQ (CMxSaveAsSnapshot().execute ("F/x"), kMxErrCommand);
    EXPECT_FALSE (snapshots.exists());
    EXPECT_EQ (firstInput().GetStringValue (kPropName), "Take One");

    // A folder that holds the place of the snapshot's file is not replaced.
    ASSERT_TRUE (snapshots.getChildFile ("F/Taken.vexamix/inside").create().wasOk());
    EXPECT_EQ (save ("F/Taken"), kMxErrCommand);
    EXPECT_TRUE (snapshots.getChildFile ("F/Taken.vexamix/inside").existsAsFile());
    EXPECT_TRUE (trashedNames().isEmpty());
}

TEST_F (SaveAsSnapshotTest, AnOldSnapshotTheTrashCannotTakeStaysAndTheSessionStateIsKept)
{
    nameInput ("Take One");
    ASSERT_EQ (save ("F/001 - A"), kMxSuccess);
    const auto file = snapshots.getChildFile ("F/001 - A.vexamix");
    nameInput ("Take Two");
    editSession();

    // A file where the Trash folder should be: nothing can be moved there.
    ASSERT_TRUE (homeTrashFolder().deleteRecursively() && homeTrashFolder().getParentDirectory().createDirectory());
    ASSERT_TRUE (homeTrashFolder().replaceWithText ("no trash here"));

    EXPECT_EQ (save ("F/001 - A"), kMxErrCommand);
    EXPECT_TRUE (file.loadFileAsString().contains ("Take One"));
    EXPECT_EQ (itemsIn (file.getParentDirectory()), juce::StringArray ("001 - A.vexamix"));
    EXPECT_EQ (manager->GetSessionFile(), file);
    EXPECT_EQ (sessionName(), file.getFullPathName());
    EXPECT_TRUE (dirty());

    // A new name needs nothing of the Trash.
    EXPECT_EQ (save ("F/002 - B"), kMxSuccess);
}

// What a save replaced is in the Trash under the place the user knew it, so "Restore" puts it back there: the
// snapshot itself, and one whose name differed only in letter case.
TEST_F (SaveAsSnapshotTest, TheTrashEntryOfAReplacedSnapshotNamesItsPlace)
{
    for (const auto* name :
         { "001 - Live/001 - Verse", "001 - Live/002 - Chorus", "001 - Live/001 - Verse", "001 - Live/002 - chorus" })
        ASSERT_EQ (save (name), kMxSuccess) << name;

    const auto folder = snapshots.getChildFile ("001 - Live");
    juce::StringArray places;
    places.add (folder.getChildFile ("001 - Verse.vexamix").getFullPathName());
    places.add (folder.getChildFile ("002 - Chorus.vexamix").getFullPathName());
    EXPECT_EQ (trashedPlaces(), places);
    EXPECT_EQ (itemsIn (folder), juce::StringArray ({ "001 - Verse.vexamix", "002 - chorus.vexamix" }));
}

// A save that cannot happen answers its code and says why, naming what stood in the way.
TEST_F (SaveAsSnapshotTest, ASaveThatCannotHappenSaysWhy)
{
    ASSERT_TRUE (snapshots.createDirectory());
    ASSERT_TRUE (snapshots.getChildFile ("Blocked").replaceWithText ("a file, not a folder"));
    ASSERT_TRUE (snapshots.getChildFile ("F/001 - A.vexamix").createDirectory());

    const std::pair<const char*, juce::String> cases[] = {
        { "MixA", "a snapshot name is a folder and a file name, \"folder/name\"" },
        { "Blocked/001 - A", "cannot make the folder " + snapshots.getChildFile ("Blocked").getFullPathName() },
        { "F/001 - A", snapshots.getChildFile ("F/001 - A.vexamix").getFullPathName() + " is a folder" },
    };

    for (const auto& [name, reason] : cases)
    {
        CMxFailureLog::Take();
        testing::internal::CaptureStderr();
        EXPECT_EQ (save (name), kMxErrCommand) << name;
        testing::internal::GetCapturedStderr();
        const auto reasons = CMxFailureLog::Take();
        ASSERT_EQ (reasons.size(), 1) << name;
        EXPECT_TRUE (reasons[0].startsWith ("Unable to save snapshot \"" + juce::String (name) + "\": " + reason))
            << reasons[0];
    }

    // A write the disk cuts short (here a file size limit, whose signal is ignored as a full disk raises none)
    // names the snapshot the user asked for, not the hidden file the program wrote it into first.
    rlimit before {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &before), 0);
    const rlimit small { 1024, before.rlim_max };
    const auto previous = std::signal (SIGXFSZ, SIG_IGN);
    CMxFailureLog::Take();
    testing::internal::CaptureStderr();
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
    const auto result = save ("F/002 - B");
    ::setrlimit (RLIMIT_FSIZE, &before);
    std::signal (SIGXFSZ, previous);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ (result, kMxErrCommand);
    const auto reasons = CMxFailureLog::Take();
    ASSERT_EQ (reasons.size(), 1);
    EXPECT_TRUE (reasons[0].startsWith ("Unable to save snapshot \"F/002 - B\": cannot save "
                                        + snapshots.getChildFile ("F/002 - B.vexamix").getFullPathName() + ": "))
        << reasons[0];
    EXPECT_FALSE (reasons[0].contains (".korvala-aside")) << reasons[0];
    EXPECT_FALSE (snapshots.getChildFile ("F/002 - B.vexamix").exists());
}

// A name beginning with a dot would never be listed, and one like the program's own aside items would be taken
// for a leftover; a control character would split every line that shows the name: such names are refused with
// the reason, before anything is made.
TEST_F (SaveAsSnapshotTest, ANameThatWouldBeHiddenOrSplitIsRefusedWithTheReason)
{
    const auto hidden = [] (const char* part)
    { return "\"" + juce::String (part) + "\" begins with a dot, and such a name would be hidden"; };
    const std::pair<const char*, juce::String> cases[] = {
        { "K/.hidden", hidden (".hidden") },
        { ".K/y", hidden (".K") },
        { "K/.~lock", hidden (".~lock") },
        { "K/.korvala-aside-0123456789abcdef", hidden (".korvala-aside-0123456789abcdef") },
        { "K/a\nERROR: forged", "a name may not hold a control character, such as a line break or a tab" },
        { "K\t/y", "a name may not hold a control character, such as a line break or a tab" },
    };

    for (const auto& [name, reason] : cases)
    {
        CMxFailureLog::Take();
        testing::internal::CaptureStderr();
        EXPECT_EQ (save (name), kMxErrCommand) << name;
        testing::internal::GetCapturedStderr();
        EXPECT_EQ (CMxFailureLog::Take(),
                   juce::StringArray ("Unable to save snapshot \"" + juce::String (name) + "\": " + reason));
    }

    EXPECT_FALSE (snapshots.exists());
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "");
}

// A name outside the Basic Multilingual Plane travels in posted JSON as an escaped surrogate pair; the file, its
// folder and every answer hold the character as its one four-byte UTF-8 sequence, and the snapshot recalls.
TEST_F (SaveAsSnapshotTest, ANameOutsideTheBasicPlaneIsStoredAsTypedAndReadsBack)
{
    const char* const folderBytes = "Gtr \xf0\x9f\x8e\xb8 end";
    const auto name = juce::String::fromUTF8 (folderBytes) + "/000 - " + juce::String::fromUTF8 (folderBytes);
    nameInput ("Take One");
    ASSERT_EQ (save (name), kMxSuccess);

    const auto onDisk =
        snapshots.getFullPathName().toStdString() + "/" + folderBytes + "/000 - " + folderBytes + ".vexamix";
    EXPECT_TRUE (juce::File (juce::String::fromUTF8 (onDisk.c_str())).existsAsFile()) << onDisk;
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), name);

    char* text = nullptr;
    ASSERT_EQ (root().GetPropertyDescription (kPropSnapshot, &text), kMxSuccess);
    const auto description = BoundedDocument::parseJson (juce::String::fromUTF8 (text));
    std::free (text);
    EXPECT_EQ (description["values"][0]["value"].toString(), name);

    nameInput ("Take Two");
    CMxValueBuffer value;
    CMxValueBuffer::PutString (value.data(), name);
    ASSERT_EQ (root().SetPropertyValue (kPropSnapshot, value.data(), 0), kMxSuccess);
    EXPECT_EQ (firstInput().GetStringValue (kPropName), "Take One");
}
