#include "TempHome.h"

#include "platform/files/FileChangeWatcher.h"

#include <gtest/gtest.h>

TEST (FileChangeWatcherTest, ReportsWritesReplacementsAndRemovalsOfTheFileOnly)
{
    const TempHome home;
    const auto file = home.getHome().getChildFile ("units.json");
    ASSERT_TRUE (file.replaceWithText ("first"));

    FileChangeWatcher watcher;
    watcher.watch (file);
    EXPECT_TRUE (watcher.mayHaveChanged()) << "a new watch counts as a change";
    EXPECT_FALSE (watcher.mayHaveChanged());

    // Another file in the same folder is no change of this one.
    ASSERT_TRUE (home.getHome().getChildFile ("other.json").replaceWithText ("x"));
    EXPECT_FALSE (watcher.mayHaveChanged());

    const std::function<void()> changes[] = {
        [&] { ASSERT_TRUE (file.appendText ("written in place")); },
        [&]
        {
            // Saved through a rename, as editors do: a new file under the name, watched from then on.
            const auto saved = home.getHome().getChildFile ("units.json.new");
            ASSERT_TRUE (saved.replaceWithText ("replaced"));
            ASSERT_TRUE (saved.moveFileTo (file));
        },
        [&] { ASSERT_TRUE (file.appendText ("written to the new file")); },
        [&] { ASSERT_TRUE (file.deleteFile()); },
        [&] { ASSERT_TRUE (file.replaceWithText ("back again")); },
    };

    for (size_t i = 0; i < std::size (changes); ++i)
    {
        changes[i]();
        EXPECT_TRUE (watcher.mayHaveChanged()) << "change " << i;
        EXPECT_FALSE (watcher.mayHaveChanged()) << "change " << i << " reported once";
    }
}

TEST (FileChangeWatcherTest, AFileThatCannotBeWatchedAlwaysMayHaveChanged)
{
    const TempHome home;
    const auto folder = home.getHome().getChildFile ("later");
    FileChangeWatcher watcher;
    watcher.watch (folder.getChildFile ("units.json"));

    EXPECT_TRUE (watcher.mayHaveChanged());
    EXPECT_TRUE (watcher.mayHaveChanged()) << "without its folder the file is looked at every time";

    // Once the folder exists the watch starts, and reports only real changes.
    ASSERT_TRUE (folder.createDirectory());
    EXPECT_TRUE (watcher.mayHaveChanged());
    EXPECT_FALSE (watcher.mayHaveChanged());
    ASSERT_TRUE (folder.getChildFile ("units.json").replaceWithText ("{}"));
    EXPECT_TRUE (watcher.mayHaveChanged());

    // A folder that goes away falls back to looking every time.
    ASSERT_TRUE (folder.deleteRecursively());
    EXPECT_TRUE (watcher.mayHaveChanged());
    EXPECT_TRUE (watcher.mayHaveChanged());
}
