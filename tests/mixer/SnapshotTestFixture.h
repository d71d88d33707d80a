#pragma once

#include "MixerTestFixture.h"
#include "TestPrinters.h"
#include "tests/platform/TrashTestSupport.h"

#include "platform/paths/Rack_Utils.h"

/** A running root over a temporary home whose Trash is $XDG_DATA_HOME/Trash, with helpers that make and read
    snapshot folders and post commands. */
class SnapshotTest : public MixerTest
{
protected:
    /** Creates empty folders ("F/") and snapshot files ("F/001 - A") under a folder, each file holding its own
        name. */
    static void make (const juce::File& folder, const juce::StringArray& items)
    {
        for (const auto& item : items)
        {
            if (item.endsWithChar ('/'))
                ASSERT_TRUE (folder.getChildFile (item).createDirectory().wasOk());
            else
                ASSERT_TRUE (folder.getChildFile (item + ".vexamix").create().wasOk()
                             && folder.getChildFile (item + ".vexamix").replaceWithText (item));
        }
    }

    /** Creates items in the snapshots folder. */
    void make (const juce::StringArray& items) { make (snapshots, items); }

    /** A folder as "F/002 - A=<the name the file was made with>" per file and "F/" per empty folder. */
    static juce::StringArray tree (const juce::File& folder)
    {
        juce::StringArray items;

        for (const auto& item : folder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        {
            const auto relative = item.getRelativePathFrom (folder);

            if (item.isDirectory())
            {
                if (item.getNumberOfChildFiles (juce::File::findFilesAndDirectories) == 0)
                    items.add (relative + "/");
            }
            else
            {
                items.add (relative.upToLastOccurrenceOf (".vexamix", false, false) + "=" + item.loadFileAsString());
            }
        }

        items.sort (false);
        return items;
    }

    /** The snapshots folder's tree. */
    juce::StringArray tree() const { return tree (snapshots); }

    /** Posts a command object made of the given members; the command's result. */
    int post (std::initializer_list<std::pair<const char*, juce::var>> members)
    {
        auto* command = new juce::DynamicObject();

        for (const auto& [name, value] : members)
            command->setProperty (name, value);

        return root().PostCommand (juce::JSON::toString (juce::var (command), true));
    }

    /** The hidden items in a folder: what a command put aside and left behind. */
    static juce::StringArray hiddenItems (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& item : folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".*"))
            names.add (item.getFileName());

        return names;
    }

    const juce::File snapshots = Rack_Utils::GetSnapshotsFolder (false);
};
