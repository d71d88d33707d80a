#include "platform/files/FileSaves.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>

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
