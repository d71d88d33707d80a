#include "platform/files/FileSaves.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// A disk that takes only part of a file (here a file size limit, whose signal is ignored as a full disk raises
// none) may say nothing of it: the save fails, and the old file stays whole with no leftover beside it.
TEST (FileSavesTest, ASaveTheDiskCutsShortFailsAndLeavesTheOldFile)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("korvala-file-saves", {}, false);
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("Show.vexamix");
    ASSERT_TRUE (FileSaves::replaceWithData (file, "old", 3).wasOk());

    const std::string bytes (64 * 1024, 'x');
    juce::XmlElement document ("session");
    document.setAttribute ("data", juce::String (bytes));

    rlimit before {};
    ASSERT_EQ (::getrlimit (RLIMIT_FSIZE, &before), 0);
    const rlimit small { 16 * 1024, before.rlim_max };
    const auto previous = std::signal (SIGXFSZ, SIG_IGN);
    ASSERT_EQ (::setrlimit (RLIMIT_FSIZE, &small), 0);
    const auto data = FileSaves::replaceWithData (file, bytes.data(), bytes.size());
    const auto xml = FileSaves::replaceWithXml (file, document);
    ::setrlimit (RLIMIT_FSIZE, &before);
    std::signal (SIGXFSZ, previous);

    EXPECT_TRUE (data.failed());
    EXPECT_TRUE (data.getErrorMessage().startsWith ("cannot save " + file.getFullPathName() + ": "))
        << data.getErrorMessage();
    EXPECT_TRUE (xml.failed());
    EXPECT_EQ (file.loadFileAsString(), "old");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"),
               1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no hidden leftover";

    // Without the limit the same saves go through.
    EXPECT_TRUE (FileSaves::replaceWithData (file, bytes.data(), bytes.size()).wasOk());
    EXPECT_EQ (file.getSize(), (juce::int64) bytes.size());
    folder.deleteRecursively();
}

// What a save cut short leaves is the program's own and goes at the next start; nothing else in the folder does.
TEST (FileSavesTest, LeftoversOfSavesCutShortAreRemovedAndNothingElse)
{
    const juce::TemporaryFile folderHolder;
    const auto folder = folderHolder.getFile();
    ASSERT_TRUE (folder.createDirectory());

    // A save killed after it wrote its hidden file: JUCE names it from the target.
    const auto target = folder.getChildFile ("LastUsedSession.vexamix");
    const juce::TemporaryFile cutShort (target, juce::TemporaryFile::useHiddenFile);
    ASSERT_TRUE (cutShort.getFile().replaceWithText ("half a session"));
    const auto copyOfIt = folder.getChildFile (cutShort.getFile().getFileName());

    const juce::StringArray kept { "LastUsedSession.vexamix", ".hidden.vexamix", "Show_temp1.vexamix",
                                   ".Notes_tempo.txt", ".x_temp" };

    for (const auto& name : kept)
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText (name));

    const auto removed = FileSaves::removeLeftovers (folder);
    EXPECT_EQ (removed, juce::Array<juce::File> ({ copyOfIt }));
    EXPECT_FALSE (copyOfIt.exists());

    for (const auto& name : kept)
        EXPECT_TRUE (folder.getChildFile (name).existsAsFile()) << name;

    EXPECT_TRUE (folder.deleteRecursively());
}

namespace
{
int permissionsOf (const juce::File& file)
{
    struct stat info
    {
    };
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 07777) : -1;
}
} // namespace

// A save writes what its name leads to: through a link (relative, absolute or a chain of them) the file the link
// points to, which keeps its permissions, while the link stays a link and nothing is left in either folder.
TEST (FileSavesTest, ASaveThroughALinkWritesTheFileItLeadsToWithItsPermissions)
{
    const struct
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links; // name in "names/", what it points to
        const char* saved;                                      // the name saved under
        int mode;
    } cases[] = {
        { "a plain private file", {}, "files/Show.vexamix", 0600 },
        { "a plain file read by its group", {}, "files/Show.vexamix", 0640 },
        { "a relative link", { { "Show.vexamix", "../files/Show.vexamix" } }, "names/Show.vexamix", 0600 },
        { "an absolute link", { { "Show.vexamix", "@files/Show.vexamix" } }, "names/Show.vexamix", 0604 },
        { "a chain of links",
          { { "Show.vexamix", "Middle.vexamix" }, { "Middle.vexamix", "../files/Show.vexamix" } },
          "names/Show.vexamix",
          0600 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("korvala-file-saves", {}, false);
        ASSERT_TRUE (folder.getChildFile ("files").createDirectory()
                     && folder.getChildFile ("names").createDirectory());
        const auto target = folder.getChildFile ("files/Show.vexamix");
        ASSERT_TRUE (target.replaceWithText ("old"));
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), (mode_t) c.mode), 0);

        for (const auto& [name, pointsTo] : c.links)
        {
            const juce::String to (pointsTo);
            const auto path = to.startsWithChar ('@') ? folder.getChildFile (to.substring (1)).getFullPathName() : to;
            ASSERT_EQ (::symlink (path.toRawUTF8(),
                                  folder.getChildFile ("names").getChildFile (name).getFullPathName().toRawUTF8()),
                       0);
        }

        const auto saved = folder.getChildFile (c.saved);
        ASSERT_TRUE (FileSaves::replaceWithData (saved, "new", 3).wasOk());

        EXPECT_EQ (target.loadFileAsString(), "new");
        EXPECT_EQ (permissionsOf (target), c.mode);
        EXPECT_EQ (saved.isSymbolicLink(), ! c.links.empty()) << "a link stays a link";
        EXPECT_EQ (folder.getChildFile ("files").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
        EXPECT_EQ (folder.getChildFile ("names").getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"),
                   (int) c.links.size());
        folder.deleteRecursively();
    }
}

// A link to a file that is not there yet gets it; a link to a FIFO leads to no file, so the save replaces the link
// and leaves the FIFO alone; links that go round in a circle are refused, creating nothing.
TEST (FileSavesTest, ALinkToNothingGetsItsFileAndACircleOfLinksIsRefused)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("korvala-file-saves", {}, false);
    ASSERT_TRUE (folder.createDirectory());
    const auto link = folder.getChildFile ("Show.vexamix");
    ASSERT_EQ (::symlink ("Later.vexamix", link.getFullPathName().toRawUTF8()), 0);

    ASSERT_TRUE (FileSaves::replaceWithData (link, "new", 3).wasOk());
    EXPECT_TRUE (link.isSymbolicLink());
    EXPECT_EQ (folder.getChildFile ("Later.vexamix").loadFileAsString(), "new");

    const auto fifo = folder.getChildFile ("fifo");
    const auto toFifo = folder.getChildFile ("ToFifo.vexamix");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (::symlink ("fifo", toFifo.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (FileSaves::replaceWithData (toFifo, "new", 3).wasOk());
    EXPECT_FALSE (toFifo.isSymbolicLink());
    EXPECT_EQ (toFifo.loadFileAsString(), "new");
    struct stat info
    {
    };
    ASSERT_EQ (::lstat (fifo.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_TRUE (S_ISFIFO (info.st_mode));
    ASSERT_TRUE (fifo.deleteFile() && toFifo.deleteFile());

    const auto circle = folder.getChildFile ("A.vexamix");
    ASSERT_EQ (::symlink ("B.vexamix", circle.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("A.vexamix", folder.getChildFile ("B.vexamix").getFullPathName().toRawUTF8()), 0);
    const auto refused = FileSaves::replaceWithData (circle, "new", 3);
    EXPECT_TRUE (refused.failed());
    EXPECT_EQ (refused.getErrorMessage(),
               "cannot save " + circle.getFullPathName() + ": its links go round in a circle");
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 4);
    folder.deleteRecursively();
}
