/*
 * Tests two data classes that need no client or server. Rack_FileList turns paths with slashes
 * into top-level entries and folder contents, found by index, name or leading number;
 * Rack_ValueMap interpolates between breakpoints kept in order of x. Each test builds its own
 * objects, and checks within a test run in sequence on the same object, so later ones depend on
 * the changes made before them.
 */
#include "tests/rack/RackTestAccess.h"
#include "rack/client/Rack_FileList.h"
#include "rack/client/Rack_ValueMap.h"

#include <gtest/gtest.h>

namespace
{
using Entry = Rack_FileList::Entry;

// Returns the flat list by value so that a whole list can be compared in one expectation. Folders
// show a trailing slash.
juce::StringArray flatNames (const Rack_FileList& list)
{
    juce::StringArray names;
    list.GetFlatNames (names);
    return names;
}
} // namespace

TEST (Rack_FileListTest, AFlatListBecomesFoldersWithTheirFilesAndTopLevelFiles)
{
    Rack_FileList list;
    // The first flag marks a folder, the second a locked entry. "002 - B" has no entry of its own
    // and comes from the path of its file.
    list.SetFromList ({ { "001 - A", true, false },
                        { "001 - A/001 - X", false, true },
                        { "001 - A/002 - Y", false, false },
                        { "002 - B/001 - Z", false, false },
                        { "Solo", false, true } });

    EXPECT_TRUE (list.HasFolders());
    EXPECT_EQ (flatNames (list), juce::StringArray ({ "001 - A/", "001 - A/001 - X", "001 - A/002 - Y", "002 - B/",
                                                      "002 - B/001 - Z", "Solo" }));
    // Top-level indices are 0 for "001 - A", 1 for "002 - B" and 2 for "Solo". Index 3 is past the
    // end and gives false and an empty name.
    EXPECT_EQ (list.GetNumFolders(), 2);
    EXPECT_FALSE (list.IsFolder (2));
    EXPECT_FALSE (list.IsFolder (3));
    EXPECT_EQ (list.GetName (3), "");

    juce::StringArray names;
    juce::BigInteger locked;
    // Names come without the folder's path, and bit n of locked belongs to name n.
    list.GetFolderContents (0, names, locked);
    EXPECT_EQ (names, juce::StringArray ({ "001 - X", "002 - Y" }));
    EXPECT_TRUE (locked[0]);
    EXPECT_FALSE (locked[1]);
    // The same two variables are passed again: the earlier names are replaced, not added to.
    list.GetTopLevelNames (names, locked);
    EXPECT_EQ (names, juce::StringArray ({ "001 - A", "002 - B", "Solo" }));
    EXPECT_TRUE (locked[2]);
    // An index past the end still empties names instead of leaving the three from the call before.
    list.GetFolderContents (7, names, locked);
    EXPECT_TRUE (names.isEmpty());

    int index = -1;
    // The index counts within the folder, so the only file of "002 - B" is 0.
    ASSERT_TRUE (list.FindFileInFolder ("002 - B", "001 - Z", index));
    EXPECT_EQ (index, 0);
    EXPECT_FALSE (list.FindFileInFolder ("002 - B", "001 - X", index));
    EXPECT_FALSE (list.FindFileInFolder ("003 - C", "001 - Z", index));

    juce::String found;
    ASSERT_TRUE (list.FindTopLevelByNumber (2, found));
    EXPECT_EQ (found, "002 - B");
    ASSERT_TRUE (list.FindInFolderByNumber ("001 - A", 2, found));
    EXPECT_EQ (found, "002 - Y");
    EXPECT_FALSE (list.FindInFolderByNumber ("001 - A", 3, found));
    // The next number is one above the highest in use: files 1 and 2 give 3, and so do folders 1
    // and 2.
    EXPECT_EQ (list.GetNextNumberInFolder (0), 3);
    EXPECT_EQ (list.GetNextFolderNumber(), 3);
}

TEST (Rack_FileListTest, AFileSortedBetweenAFolderAndItsFilesLeavesThemInTheFolder)
{
    Rack_FileList list;
    // A space sorts before a slash, so "A B" comes between "A" and "A/1" in plain text order.
    list.SetFromList (
        { { "A", true, false }, { "A B", false, false }, { "A/1", false, false }, { "C/", false, false } });

    // "C/" only makes sure the folder exists.
    EXPECT_EQ (flatNames (list), juce::StringArray ({ "A/", "A/1", "A B", "C/" }));
    EXPECT_EQ (list.GetNumFolders(), 2);
    // Index 2 is the empty folder "C". It starts at 0, as does an invalid index, while folders
    // without numbers start at 1.
    EXPECT_EQ (list.GetNextNumberInFolder (2), 0);
    EXPECT_EQ (list.GetNextNumberInFolder (-1), 0);
    EXPECT_EQ (list.GetNextFolderNumber(), 1);
}

// No number is higher than the largest int: what comes after it takes the lowest number that is free.
TEST (Rack_FileListTest, AfterTheLargestNumberTheNextIsTheLowestFreeOne)
{
    Rack_FileList list;
    list.SetFromList ({ { "2147483647 - Last/2147483647 - Max", false, false },
                        { "2147483647 - Last/000 - Zero", false, false },
                        { "001 - First/001 - One", false, false } });
    int last = -1, first = -1;
    // The indices are looked up because the list need not keep the order given. Without the
    // ASSERT, a failed lookup would pass on -1.
    ASSERT_TRUE (list.FindEntry ("2147483647 - Last", last) && list.FindEntry ("001 - First", first));
    // Numbers 2147483647 and 0 are taken, so 1 is the lowest free.
    EXPECT_EQ (list.GetNextNumberInFolder (last), 1);
    EXPECT_EQ (list.GetNextNumberInFolder (first), 2);
    // Folder numbers 2147483647 and 1 are taken. The answer is 2, not 0, as folder numbers start
    // at 1.
    EXPECT_EQ (list.GetNextFolderNumber(), 2);
}

TEST (Rack_FileListTest, FoldersAreAddedInNameOrderOnceAndComparisonIgnoresFlags)
{
    Rack_FileList list, other;
    list.SetFromList ({ { "B", false, false }, { "D", false, false } });
    EXPECT_FALSE (list.HasFolders());
    list.AddFolder ("C");
    list.AddFolder ("C");
    list.AddFolder ("E");
    EXPECT_TRUE (list.HasFolders());
    EXPECT_EQ (flatNames (list), juce::StringArray ({ "B", "C/", "D", "E/" }));

    // The lock flags of "B" and "C" differ from those in list, yet the two count as the same.
    other.SetFromList ({ { "B", false, true }, { "C", true, true }, { "D", false, false }, { "E", true, false } });
    EXPECT_TRUE (list.IsSameAs (other));
    other.SetFromList ({ { "B", false, false }, { "C", true, false }, { "D", false, false } });
    EXPECT_FALSE (list.IsSameAs (other));
    // Only the case of "d" differs, and that is enough to make the lists unequal.
    other.SetFromList ({ { "B", false, false }, { "C", true, false }, { "d", false, false }, { "E", true, false } });
    EXPECT_FALSE (list.IsSameAs (other));

    list.Clear();
    EXPECT_EQ (list.GetNumEntries(), 0);
    // A cleared list has no entries but still reports folders.
    EXPECT_TRUE (list.HasFolders());
}

TEST (Rack_ValueMapTest, MapsBetweenBreakpointsClampsOutsideAndInverts)
{
    Rack_ValueMap map;
    // A map without points gives 0 for this input.
    EXPECT_EQ (map.Map (3.0f), 0.0f);
    map.AddPoint (0.0f, 0.1f);
    map.AddPoint (-60.0f, 1.0f);
    map.AddPoint (0.0f, 0.7f); // a key already present keeps its value

    // -30 lies halfway between -60 and 0, so the result is 1.0 + 0.5 * (0.1 - 1.0) = 0.55.
    EXPECT_NEAR (map.Map (-30.0f), 0.55f, 1e-6f);
    EXPECT_FLOAT_EQ (map.Map (-80.0f), 1.0f);
    EXPECT_FLOAT_EQ (map.Map (6.0f), 0.1f);
    // The values fall as x rises, and the inverse must cope with that. Going back, an error in y
    // grows by 60 / 0.9, about 67 times, so the tolerance is wider.
    EXPECT_NEAR (testAccess (map).Unmap (0.55f), -30.0f, 1e-4f);
    EXPECT_EQ (map.GetNumPoints(), 2);
    EXPECT_FLOAT_EQ (testAccess (map).GetXMin(), -60.0f);
    EXPECT_FLOAT_EQ (testAccess (map).GetXMax(), 0.0f);
    EXPECT_FLOAT_EQ (testAccess (map).GetYMin(), 0.1f);
    EXPECT_FLOAT_EQ (map.GetYMax(), 1.0f);

    float x = 0, y = 0;
    // Point 0 is the one with the lowest x, although it was added second.
    ASSERT_TRUE (testAccess (map).GetPoint (0, x, y));
    EXPECT_FLOAT_EQ (x, -60.0f);
    EXPECT_FLOAT_EQ (y, 1.0f);
    EXPECT_FALSE (testAccess (map).GetPoint (2, x, y));

    map.Clear();
    EXPECT_EQ (map.GetNumPoints(), 0);
    EXPECT_EQ (map.GetYMax(), 0.0f);
}
