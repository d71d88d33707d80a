/*
 * Checks how names become places on disk: a numbered name is built and split again, a folder and
 * name are taken apart at a slash, and only plain names may be joined to a folder. The string
 * rules run as tables of input and expected result. The folder tests share a fixture that works
 * under a temporary home, where the snapshots and export folders are looked up, created and made
 * read-only.
 */
#include "platform/paths/Rack_Utils.h"

#include "TempHome.h"
#include "TestPrinters.h"

#include "platform/paths/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

// Three digits are a minimum width, not a limit: 5 becomes "005", while 1000 keeps all four
// digits.
TEST (Rack_UtilsTest, NumberedNamesPadTheNumberToThreeDigits)
{
    const struct
    {
        int number;
        const char* expected;
    } cases[] = { { 0, "000 - Verse" },   { 5, "005 - Verse" },    { 9, "009 - Verse" },   { 10, "010 - Verse" },
                  { 42, "042 - Verse" },  { 99, "099 - Verse" },   { 100, "100 - Verse" }, { 123, "123 - Verse" },
                  { 999, "999 - Verse" }, { 1000, "1000 - Verse" } };

    for (const auto& entry : cases)
        EXPECT_EQ (Rack_Utils::FormatNumberedName (entry.number, "Verse"), entry.expected) << entry.number;
}

// The text before the first " - " must be digits, so "0a - X" is refused, and later separators
// stay in the title: "12 - A - B" gives "12" and "A - B". With keepSeparator the number keeps its
// separator, "003 - ".
TEST (Rack_UtilsTest, SplittingANumberedNameFindsTheNumberBeforeTheFirstSeparator)
{
    const struct
    {
        const char* name;
        bool keepSeparator;
        bool numbered;
        const char* number;
        const char* title;
    } cases[] = {
        { "003 - Verse", false, true, "003", "Verse" },         { "003 - Verse", true, true, "003 - ", "Verse" },
        { "000 - Init", false, true, "000", "Init" },           { " - X", false, true, "", "X" },
        { "12 - A - B", false, true, "12", "A - B" },           { "Verse", false, false, "unwritten", "Verse" },
        { "Take - 2", false, false, "unwritten", "unwritten" }, { "0a - X", false, false, "unwritten", "unwritten" },
    };

    for (const auto& entry : cases)
    {
        // Both outputs start with a marker, so the table also shows which of them a refused name
        // leaves untouched. "Verse", with no separator, returns false yet still sets the title;
        // "Take - 2" returns false and sets neither.
        juce::String number ("unwritten"), title ("unwritten");
        EXPECT_EQ (Rack_Utils::SplitNumberedName (entry.name, number, title, entry.keepSeparator), entry.numbered)
            << entry.name;
        EXPECT_EQ (number, entry.number) << entry.name;
        EXPECT_EQ (title, entry.title) << entry.name;
    }
}

// One slash is enough even at either end, so "/b" and "a/" both split and leave one half empty.
// With no slash or two, the function returns false and leaves both outputs as they were.
TEST (Rack_UtilsTest, OnlyExactlyOneSlashSplitsAFolderFromAName)
{
    const struct
    {
        const char* path;
        bool split;
        const char* folder;
        const char* name;
    } cases[] = {
        { "a/b", true, "a", "b" },
        { "/b", true, "", "b" },
        { "a/", true, "a", "" },
        { "a", false, "unwritten", "unwritten" },
        { "a/b/c", false, "unwritten", "unwritten" },
        { "", false, "unwritten", "unwritten" },
    };

    for (const auto& entry : cases)
    {
        juce::String folder ("unwritten"), name ("unwritten");
        EXPECT_EQ (Rack_Utils::SplitFolderAndName (entry.path, folder, name), entry.split) << entry.path;
        EXPECT_EQ (folder, entry.folder) << entry.path;
        EXPECT_EQ (name, entry.name) << entry.path;
    }
}

TEST (Rack_UtilsTest, PlainNamesStayInsideTheirFolder)
{
    // Dots inside or at the end of a name are allowed; only a leading one is refused. The last
    // name holds a four-byte UTF-8 character, which is why the strings go through fromUTF8.
    for (const auto* name : { "001 - Verse", "Live Set", "a..b", "end.", "Gtr \xf0\x9f\x8e\xb8 end" })
    {
        EXPECT_TRUE (Paths::isPlainName (juce::String::fromUTF8 (name))) << name;
        EXPECT_TRUE (Paths::isPlainRelativePath (juce::String::fromUTF8 (name))) << name;
    }

    // A name beginning with a dot would be hidden from every listing, one beginning with "~" would be the home
    // folder to a join; a control character would split the lines that show the name.
    for (const auto* name :
         { "", ".", "..", "a/b", "/a", "a\\b", ".hidden", ".~lock", ".korvala-aside-0123456789abcdef", "~", "~root",
           "a\nERROR: forged", "tab\tname", "bell\x07", "del\x7f", "\r" })
        EXPECT_FALSE (Paths::isPlainName (name)) << name;

    // The reason given for a path that is not plain names a component that would be hidden.
    const std::pair<const char*, const char*> reasons[] = {
        { "K/.hidden", "\".hidden\" begins with a dot, and such a name would be hidden" },
        { ".K/y", "\".K\" begins with a dot, and such a name would be hidden" },
        { "../a", "rule" },
        { "a\\b", "rule" },
        { "K/a\nERROR: forged", "a name may not hold a control character, such as a line break or a tab" },
        { "~/Elsewhere/x", "\"~\" begins with \"~\", which would name the home folder" },
    };

    // The second argument is the caller's own wording, handed back when no more specific reason
    // applies: "../a" and "a\b" give "rule". Otherwise the reason quotes the offending component,
    // which may be the first (".K/y") or a later one ("K/.hidden").
    for (const auto& [path, reason] : reasons)
    {
        EXPECT_FALSE (Paths::isPlainRelativePath (path)) << path;
        EXPECT_EQ (Paths::whyNotPlain (path, "rule"), reason) << path;
    }

    EXPECT_TRUE (Paths::isPlainRelativePath ("Vocals/Lead/Warm"));

    // Every component has to be plain, so a doubled or trailing slash fails, and so does "a/./b",
    // although it would resolve to a place inside the folder.
    for (const auto* path : { "", "/etc/passwd", "a//b", "a/", "../a", "a/../../b", "a/./b", "a\\..\\b" })
        EXPECT_FALSE (Paths::isPlainRelativePath (path)) << path;
}

class Rack_UtilsFolderTest : public ::testing::Test
{
protected:
    // Declared before documents, whose initialiser reads it; members are initialised in the order
    // of declaration.
    TempHome home;
    const juce::File documents = home.getHome().getChildFile ("Documents");
};

TEST_F (Rack_UtilsFolderTest, TheSnapshotsFolderIsCreatedOnlyWhenAsked)
{
    const auto expected = documents.getChildFile ("Brenmoor/Snapshots");

    // The order matters: the call with false has to come first, since the call with true leaves
    // the folder on disk and the exists check would then prove nothing.
    EXPECT_EQ (Rack_Utils::GetSnapshotsFolder (false), expected);
    EXPECT_FALSE (expected.exists());
    EXPECT_EQ (Rack_Utils::GetSnapshotsFolder (true), expected);
    EXPECT_TRUE (expected.isDirectory());
}

TEST_F (Rack_UtilsFolderTest, TheUserVolumeIsTheDocumentsFolderAndItsSetsLieInIt)
{
    const auto volumes = Rack_Utils::GetVolumes();
    // An assertion that ends the test, because front() on an empty list is undefined.
    ASSERT_FALSE (volumes.empty());
    EXPECT_EQ (volumes.front().name, "Documents");
    EXPECT_EQ (volumes.front().folder, documents);

    // A volume's name is handed back to GetExportFolder as text, so each one listed must itself
    // pass as a plain relative path.
    for (const auto& volume : volumes)
        EXPECT_TRUE (Paths::isPlainRelativePath (volume.name)) << volume.name;

    const auto exportFolder = documents.getChildFile ("Brenmoor/Exported Snapshots");
    EXPECT_EQ (Rack_Utils::GetExportFolder ("Documents", ""), exportFolder);
    EXPECT_EQ (Rack_Utils::GetExportFolder ("Documents", "Live"), exportFolder.getChildFile ("Live"));
    EXPECT_TRUE (Rack_Utils::IsOnUserVolume (exportFolder));
    EXPECT_FALSE (Paths::isOnRemovableDrive (documents));

    // The volume is matched against known names rather than joined as a path: "Documents/.." is
    // refused, and a refusal is an empty juce::File.
    for (const auto* volume : { "", "Nowhere", "../Documents", "/", "Documents/.." })
        EXPECT_EQ (Rack_Utils::GetExportFolder (volume, "Live"), juce::File()) << volume;

    // A set is one plain name, so "a/b" is refused even though it would stay below the export
    // folder.
    for (const auto* set : { "..", ".", "a/b", "/tmp" })
        EXPECT_EQ (Rack_Utils::GetExportFolder ("Documents", set), juce::File()) << set;
}

TEST_F (Rack_UtilsFolderTest, ALocationIsLockedWhenItsNearestExistingFolderCannotBeWritten)
{
    // Only Documents is made, so it is the nearest existing folder above notYetMade, and its
    // permissions decide the answer for both paths.
    ASSERT_TRUE (documents.createDirectory().wasOk());
    const auto notYetMade = documents.getChildFile ("Brenmoor/Exported Snapshots/Live");
    EXPECT_FALSE (Rack_Utils::IsLockedLocation (notYetMade));
    EXPECT_FALSE (Rack_Utils::IsLockedLocation (documents));
    EXPECT_FALSE (Rack_Utils::IsLockedLocation (juce::File()));

    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";

    // Mode 0555 takes away the right to write. Both answers are stored while it holds and checked
    // only after 0755 is back, so the folder is writable again whatever the checks find.
    ASSERT_EQ (::chmod (documents.getFullPathName().toRawUTF8(), 0555), 0);
    const bool lockedBelow = Rack_Utils::IsLockedLocation (notYetMade);
    const bool lockedItself = Rack_Utils::IsLockedLocation (documents);
    ::chmod (documents.getFullPathName().toRawUTF8(), 0755);

    EXPECT_TRUE (lockedBelow);
    EXPECT_TRUE (lockedItself);
}
