/*
 * Checks that a folder view built over a Rack_FileList reads the list's entries and writes new
 * folders back into that same list.
 */
#include "rack/views/dialogs/Rack_FileListFolders.h"

#include <gtest/gtest.h>

TEST (Rack_FileListFoldersTest, TheDialogsSeeAndExtendTheWrappedFileList)
{
    Rack_FileList list;
    list.SetFromList ({ { "001 - Live", true, false },
                        { "001 - Live/001 - Intro", false, true },
                        { "001 - Live/004 - Outro", false, false },
                        { "Loose", false, false } });
    Rack_FileListFolders folders (list, "Snapshots");

    EXPECT_EQ (folders.GetTopLevelName(), "Snapshots");
    EXPECT_EQ (folders.GetTopLevelNames(), juce::StringArray ({ "001 - Live", "Loose" }));
    EXPECT_EQ (folders.GetFolderContents (0), juce::StringArray ({ "001 - Intro", "004 - Outro" }));
    EXPECT_TRUE (folders.GetFolderContents (5).isEmpty());
    // The highest number counts, not the number of files: 001 and 004 give 5, so the gap is not
    // filled.
    EXPECT_EQ (folders.GetNextNumberInFolder (0), 5);
    // "Loose" carries no number, so "001 - Live" alone decides the result.
    EXPECT_EQ (folders.GetNextFolderNumber(), 2);

    folders.AddFolder ("002 - Rehearsal");
    int index = -1;
    ASSERT_TRUE (list.FindEntry ("002 - Rehearsal", index)) << "a new folder goes into the wrapped list";
    EXPECT_TRUE (folders.IsFolder (index));
    EXPECT_EQ (folders.GetNumEntries(), 3);
    EXPECT_EQ (folders.GetNextFolderNumber(), 3);
}
