/*
 * Checks where the program's folders and files lie, by changing the environment or the disk and
 * comparing what the next call answers. Several tests change a variable midway, so an answer kept
 * from an earlier call would fail them. Side effects are checked along with names: some getters
 * create their folder, partly with a mode for the owner alone, while others only name it. A
 * runtime folder that is refused comes back as an empty File.
 */
#include "platform/paths/Paths.h"

#include "TempHome.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace
{
// Gives -1 when the path cannot be examined, which matches no mode, so a missing folder fails the
// comparison.
int modeOf (const juce::File& file)
{
    struct stat info
    {
    };
    // The mask drops the file type and the special bits: a directory with st_mode 040700 gives
    // 0700.
    return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? (int) (info.st_mode & 0777) : -1;
}

// The 1 replaces a value that is already set. The temporary string may end with the call, because
// setenv copies the text.
void setVariable (const char* name, const juce::File& value)
{
    ::setenv (name, value.getFullPathName().toRawUTF8(), 1);
}
} // namespace

class PathsTest : public ::testing::Test
{
protected:
    // Has to stay above home, which is taken from it while the fixture is built.
    TempHome temp;
    juce::File home = temp.getHome();
};

TEST_F (PathsTest, FollowsTheXdgVariables)
{
    EXPECT_EQ (Paths::getConfigFolder(), home.getChildFile (".config/Brenmoor"));
    EXPECT_EQ (Paths::getMakerSupportFolder(), home.getChildFile (".local/share/Brenmoor"));

    // The variables name only the base folder, and Brenmoor is added below it.
    setVariable ("XDG_CONFIG_HOME", home.getChildFile ("elsewhere/config"));
    setVariable ("XDG_DATA_HOME", home.getChildFile ("elsewhere/data"));
    EXPECT_EQ (Paths::getConfigFolder(), home.getChildFile ("elsewhere/config/Brenmoor"));
    EXPECT_EQ (Paths::getMakerSupportFolder(), home.getChildFile ("elsewhere/data/Brenmoor"));

    // Unset or relative values fall back to the folders in HOME, as the XDG rules say.
    ::unsetenv ("XDG_CONFIG_HOME");
    ::setenv ("XDG_DATA_HOME", "relative/data", 1);
    // One variable is unset and the other relative, so each folder tests one way of falling back.
    // The relative value is not resolved against the working directory.
    EXPECT_EQ (Paths::getConfigFolder(), home.getChildFile (".config/Brenmoor"));
    EXPECT_EQ (Paths::getMakerSupportFolder(), home.getChildFile (".local/share/Brenmoor"));
}

TEST_F (PathsTest, NamesEveryFileInItsFolder)
{
    const auto config = home.getChildFile (".config/Brenmoor");
    const auto data = home.getChildFile (".local/share/Brenmoor");

    // The caller gives the bare name, and the getter adds the ending that tells settings from a
    // cache.
    EXPECT_EQ (Paths::getSettingsFile ("QX Mixer Engine"), config.getChildFile ("QX Mixer Engine.ini"));
    EXPECT_EQ (Paths::getCacheFile ("QX Mixer Engine Plugins"), config.getChildFile ("QX Mixer Engine Plugins.cache"));
    EXPECT_EQ (Paths::getLastUsedSessionFile(), config.getChildFile ("LastUsedSession.vexamix"));
    EXPECT_EQ (Paths::getModifiedSessionsFolder(), config.getChildFile ("Modified"));
    EXPECT_EQ (Paths::getOsDataStoreFile(), config.getChildFile ("OS Data Store.ini"));
    EXPECT_EQ (Paths::getSimulationScenarioFile(), config.getChildFile ("Simulated Units.json"));
    EXPECT_EQ (Paths::getPresetsFolder ("Channel Strip"), data.getChildFile ("Presets/Channel Strip"));
    EXPECT_EQ (Paths::getPlugInIconsFolder(), data.getChildFile ("Plug-In Icons"));

    // The icons that ship with the program are data, under the data prefix of an install, not beside the program.
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    // For a program in /usr/bin this is /usr/share/korvala/Plug-In Icons: share lies next to the
    // folder of the program, not inside it.
    EXPECT_EQ (Paths::getBundledPlugInIconsFolder(),
               program.getParentDirectory().getSiblingFile ("share").getChildFile ("korvala/Plug-In Icons"));
    EXPECT_EQ (Paths::getSnapshotsFolder(), home.getChildFile ("Documents/Brenmoor/Snapshots"));

    // This variable names the file itself, so unlike the folder variables nothing is added to it.
    setVariable ("KORVALA_SIMULATION", home.getChildFile ("units.json"));
    EXPECT_EQ (Paths::getSimulationScenarioFile(), home.getChildFile ("units.json"));

    // A changed variable names the new file at once, and an unset one the config folder's again.
    setVariable ("KORVALA_SIMULATION", home.getChildFile ("other/units.json"));
    EXPECT_EQ (Paths::getSimulationScenarioFile(), home.getChildFile ("other/units.json"));
    ::unsetenv ("KORVALA_SIMULATION");
    EXPECT_EQ (Paths::getSimulationScenarioFile(), config.getChildFile ("Simulated Units.json"));
}

TEST_F (PathsTest, CreatesPrivateFoldersOnFirstUse)
{
    const auto config = home.getChildFile (".config/Brenmoor");
    // The folder must be absent at first, or the mode checked below could be one that the getter
    // did not set.
    ASSERT_FALSE (config.exists());

    EXPECT_TRUE (Paths::getConfigFolder().isDirectory());
    // The owner has full rights, group and others none.
    EXPECT_EQ (modeOf (config), 0700);
    EXPECT_TRUE (Paths::getMakerSupportFolder().isDirectory());
    EXPECT_EQ (modeOf (home.getChildFile (".local/share/Brenmoor")), 0700);

    const auto sessions = Paths::getDefaultSessionsFolder();
    EXPECT_EQ (sessions, home.getChildFile ("Documents/Brenmoor/Sessions"));
    EXPECT_TRUE (sessions.isDirectory());

    // Folders named but not asked to exist stay absent.
    EXPECT_FALSE (Paths::getModifiedSessionsFolder().exists());
    EXPECT_FALSE (Paths::getSnapshotsFolder().exists());
}

TEST_F (PathsTest, ReadsTheDocumentsFolderFromUserDirs)
{
    // The file lies directly in the config base, beside the program's own folder.
    const auto userDirs = home.getChildFile (".config/user-dirs.dirs");
    // No call to Paths has made the folder here, so the test makes it before it writes the file.
    ASSERT_TRUE (userDirs.getParentDirectory().createDirectory());

    // The file holds $HOME as literal text, so the reader has to expand it, and it has to pass
    // over the comment line.
    ASSERT_TRUE (userDirs.replaceWithText ("# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"));
    EXPECT_EQ (Paths::getDocumentsFolder(), home.getChildFile ("Papers"));
    EXPECT_EQ (Paths::getDefaultSessionsFolder(), home.getChildFile ("Papers/Brenmoor/Sessions"));

    // A documents folder set to HOME itself means "disabled": the default stands.
    ASSERT_TRUE (userDirs.replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/\"\n"));
    // Expanded, the value is the home with a slash at its end, and it must be recognised as the
    // home in spite of that slash.
    EXPECT_EQ (Paths::getDocumentsFolder(), home.getChildFile ("Documents"));
}

TEST_F (PathsTest, PlugInsFolderPrefersTheInterfaceFolder)
{
    // With no interface folder on disk the legacy one is the answer, even though it does not exist
    // either, and asking does not create it.
    EXPECT_EQ (Paths::getPlugInsFolder(), Paths::getLegacyPlugInsFolder());
    EXPECT_FALSE (Paths::getPlugInsFolder().exists());

    // The choice depends on what exists at the time of the call, so making this folder changes the
    // next answer.
    ASSERT_TRUE (Paths::getInterfacePlugInsFolder().createDirectory());
    EXPECT_EQ (Paths::getPlugInsFolder(), home.getChildFile (".local/share/Brenmoor/Talvern/Plugins"));
}

TEST_F (PathsTest, DesktopFoldersFollowTheXdgVariables)
{
    EXPECT_EQ (Paths::getToolsFolder(), home.getChildFile (".local/share/Fluxon Tools"));
    EXPECT_EQ (Paths::getAutostartFolder(), home.getChildFile (".config/autostart"));
    EXPECT_FALSE (Paths::getToolsFolder().exists());

    const char* saved = std::getenv ("XDG_DATA_DIRS");
    // The text is copied at once, because a later setenv or unsetenv may invalidate what getenv
    // pointed to.
    const std::string previous = saved != nullptr ? saved : "";

    ::unsetenv ("XDG_DATA_DIRS");
    // The order counts: the user's own entries come first, then the standard folders for an unset
    // variable.
    EXPECT_EQ (Paths::getApplicationEntryFolders(),
               juce::Array<juce::File> ({ home.getChildFile (".local/share/applications"),
                                          juce::File ("/usr/local/share/applications"),
                                          juce::File ("/usr/share/applications") }));

    // Relative and repeated folders are skipped.
    ::setenv ("XDG_DATA_DIRS", "/opt/share:relative::/opt/share:/usr/share", 1);
    // Of the five entries in the variable, "relative", the empty one and the second /opt/share
    // drop out. The other two keep their order.
    EXPECT_EQ (
        Paths::getApplicationEntryFolders(),
        juce::Array<juce::File> ({ home.getChildFile (".local/share/applications"),
                                   juce::File ("/opt/share/applications"), juce::File ("/usr/share/applications") }));

    // Here saved only tells a variable that was unset from one that was empty; the text comes from
    // the copy. The checks above are EXPECT and not ASSERT, so a failed one still reaches this
    // restore.
    if (saved != nullptr)
        ::setenv ("XDG_DATA_DIRS", previous.c_str(), 1);
    else
        ::unsetenv ("XDG_DATA_DIRS");
}

TEST_F (PathsTest, RuntimeFolderIsPrivate)
{
    const auto folder = Paths::getRuntimeFolder();
    EXPECT_EQ (folder, home.getChildFile ("runtime/brenmoor"));
    EXPECT_EQ (modeOf (folder), 0700);

    // A folder others can enter is refused rather than used.
    ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
    // Mode 0755 lets group and others in. The answer is an empty File, and the folder is not
    // quietly set right and used.
    EXPECT_EQ (Paths::getRuntimeFolder(), juce::File());

    // So is a link planted in its place.
    ASSERT_TRUE (folder.deleteRecursively());
    const auto target = home.getChildFile ("planted");
    // The target is a proper directory and gets mode 0700 next, so the link is the only thing left
    // to refuse.
    ASSERT_TRUE (target.createDirectory());
    ::chmod (target.getFullPathName().toRawUTF8(), 0700);
    // The target is the object and the argument is the place of the link, which now stands where
    // the runtime folder was.
    ASSERT_TRUE (target.createSymbolicLink (folder, true));
    EXPECT_EQ (Paths::getRuntimeFolder(), juce::File());
}

TEST_F (PathsTest, RuntimeFolderFallsBackToTmp)
{
    ::unsetenv ("XDG_RUNTIME_DIR");
    const auto folder = Paths::getRuntimeFolder();
    // /tmp is shared by all users, so the user id in the name keeps their folders apart.
    EXPECT_EQ (folder, juce::File ("/tmp/brenmoor-" + juce::String ((int) ::getuid())));
    EXPECT_EQ (modeOf (folder), 0700);
}

TEST_F (PathsTest, VolumesLieUnderTheRoots)
{
    ::setenv ("USER", "someone", 1);
    EXPECT_EQ (Paths::getVolumeRoots(), juce::StringArray ({ "/media/someone", "/run/media/someone", "/mnt" }));

    // Which volumes there are depends on the machine the test runs on, and with none the loop
    // checks nothing.
    for (const auto& volume : Paths::getMountedVolumes())
        EXPECT_TRUE (volume.getFullPathName().startsWith ("/media/")
                     || volume.getFullPathName().startsWith ("/run/media/")
                     || volume.getFullPathName().startsWith ("/mnt"));

    // The documents folder and a folder not yet made inside it lie on the user's volume.
    EXPECT_TRUE (Paths::isOnUserVolume (home.getChildFile ("Documents/Brenmoor/Exported Snapshots")));
}

// Where the program keeps the user's items: its documents, data and settings folders and the exported sets of any
// volume. A path elsewhere, one that climbs out with "..", a relative one, and one whose folder is a link leading out
// are not there.
TEST_F (PathsTest, TheProgramsFoldersHoldOnlyWhatLiesInThem)
{
    ::setenv ("USER", "someone", 1);
    const auto documents = home.getChildFile ("Documents/Brenmoor").getFullPathName();
    // Made for real because the link created below needs a folder to lie in.
    ASSERT_TRUE (home.getChildFile ("Documents/Brenmoor/Snapshots").createDirectory().wasOk());
    ASSERT_TRUE (home.getChildFile ("work").createDirectory().wasOk());
    ASSERT_TRUE (
        home.getChildFile ("work").createSymbolicLink (home.getChildFile ("Documents/Brenmoor/Snapshots/out"), true));

    // Most of these paths do not exist, so the answer may not depend on the item being there. A
    // volume counts only below Brenmoor/Exported Snapshots, and the documents folder is not an
    // item inside itself. The spellings with /./ and // would lead inside, yet they are refused
    // like the ones with "..": only a plain absolute path is taken.
    const std::pair<juce::String, bool> paths[] = {
        { documents + "/Snapshots/Show/A.vexamix", true },
        { documents + "/Sessions/Default.vexamix", true },
        { documents + "/Exported Snapshots/Set", true },
        { home.getChildFile (".local/share/Brenmoor/Presets/Vexa EQ/Warm.preset").getFullPathName(), true },
        { home.getChildFile (".config/Brenmoor/QX Rack.ini").getFullPathName(), true },
        { "/media/someone/STICK/Brenmoor/Exported Snapshots/Set/A.vexamix", true },
        { "/mnt/Brenmoor/Exported Snapshots/Set", true },
        { "/media/someone/STICK/thesis.txt", false },
        { "/media/someone/STICK/Brenmoor/thesis.txt", false },
        { home.getChildFile ("work/thesis.txt").getFullPathName(), false },
        { home.getChildFile ("elsewhere-thesis.txt").getFullPathName(), false },
        { documents, false },
        { documents + "/../../work/thesis.txt", false },
        { documents + "/Snapshots/./A.vexamix", false },
        { documents + "/Snapshots//A.vexamix", false },
        { documents + "/Snapshots/out/thesis.txt", false },
        { "Documents/Brenmoor/Snapshots/A.vexamix", false },
        { "", false },
    };

    for (const auto& [path, inside] : paths)
        EXPECT_EQ (Paths::isInsideProgramFolders (path), inside) << path;
}
