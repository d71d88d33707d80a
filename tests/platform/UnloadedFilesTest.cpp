#include "platform/files/FileSaves.h"
#include "platform/files/UnloadedFiles.h"

#include "TempHome.h"

#include <gtest/gtest.h>

// A file the program did not load is kept by the first save that replaces it, beside it under a name that says so
// (numbered past those kept before) and named on the standard error; later saves replace the file as any other.
TEST (UnloadedFilesTest, TheFirstSaveOverAFileNotLoadedKeepsItAside)
{
    const TempHome home;
    const auto file = home.getHome().getChildFile ("Session.vexamix");
    const auto keptBefore = home.getHome().getChildFile ("Session.vexamix.unreadable");
    const auto aside = home.getHome().getChildFile ("Session.vexamix2.unreadable");
    ASSERT_TRUE (file.replaceWithText ("not loaded"));
    ASSERT_TRUE (keptBefore.replaceWithText ("kept before"));
    UnloadedFiles::remember (file);

    testing::internal::CaptureStderr();
    ASSERT_TRUE (FileSaves::replaceWithData (file, "first", 5).wasOk());
    EXPECT_EQ (juce::String (testing::internal::GetCapturedStderr()),
               "ERROR: " + file.getFullPathName() + " was not loaded; kept as " + aside.getFullPathName()
                   + " before it is replaced\n");
    EXPECT_EQ (aside.loadFileAsString(), "not loaded");
    EXPECT_EQ (keptBefore.loadFileAsString(), "kept before");
    EXPECT_EQ (file.loadFileAsString(), "first");

    ASSERT_TRUE (FileSaves::replaceWithData (file, "second", 6).wasOk());
    EXPECT_EQ (file.loadFileAsString(), "second");
    EXPECT_EQ (home.getHome().findChildFiles (juce::File::findFiles, false, "*.unreadable").size(), 2);

    // A folder is never replaced by a save: it stays where it is, and the save says why it failed.
    const auto folder = home.getHome().getChildFile ("Folder.vexamix");
    ASSERT_TRUE (folder.createDirectory());
    UnloadedFiles::remember (folder);
    EXPECT_TRUE (FileSaves::replaceWithData (folder, "x", 1).getErrorMessage().endsWith ("a folder has that name"));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (
        home.getHome().findChildFiles (juce::File::findFiles | juce::File::findDirectories, false, "Folder*").size(),
        1);
}
