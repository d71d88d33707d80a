/*
 * Passes message texts through FileNamesForPeers::relativeToProgramFolders and checks what is left
 * of the paths in them. Paths under the program's folders, a volume root or the home are
 * shortened, other text stays as it was.
 */
#include "platform/paths/FileNamesForPeers.h"
#include "platform/paths/Paths.h"

#include "TempHome.h"

#include <gtest/gtest.h>

// A text for a peer names the program's files from the program's folders, and nothing of the home's place.
TEST (FileNamesForPeersTest, FilesAreNamedFromTheProgramsFolders)
{
    TempHome temp;
    const auto home = temp.getHome().getFullPathName();
    // The table reads the first root, so the list must not be empty.
    const auto volumes = Paths::getVolumeRoots();

    struct Case
    {
        juce::String text, named;
    };

    // Words around a path survive, two paths in one text are both shortened, and a path under none
    // of these places is kept whole.
    const Case cases[] = {
        { "cannot write " + Paths::getSnapshotsFolder().getChildFile ("Show/A.vexamix").getFullPathName() + ": full",
          "cannot write Snapshots/Show/A.vexamix: full" },
        { Paths::getDefaultSessionFile().getFullPathName(), "Sessions/Default.vexamix" },
        { Paths::getLastUsedSessionFile().getFullPathName() + " and "
              + Paths::getSettingsFile ("QX Rack").getFullPathName(),
          "LastUsedSession.vexamix and QX Rack.ini" },
        { Paths::getPresetsFolder ("Vexa EQ").getChildFile ("Warm.preset").getFullPathName(),
          "Presets/Vexa EQ/Warm.preset" },
        { volumes[0] + "/STICK/Brenmoor/Exported Snapshots/Set", "STICK/Brenmoor/Exported Snapshots/Set" },
        { home + "/Music/take.wav", "~/Music/take.wav" },
        { "/usr/share/korvala/file", "/usr/share/korvala/file" },
        { "no path at all", "no path at all" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto named = FileNamesForPeers::relativeToProgramFolders (c.text);
        EXPECT_EQ (named, c.named);
        // Holds for each row, whatever its expected name says.
        EXPECT_FALSE (named.contains (home));
    }
}
