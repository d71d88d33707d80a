/*
 * Formats and takes apart numbered names, and turns the names clients send into folders.
 * GetExportFolder looks a volume name up in the list that GetVolumes builds anew on each call, so
 * the name itself is compared and does not become part of a path. No state is kept here between
 * calls; Paths decides where the folders lie and which names are plain.
 */
#include "platform/paths/Rack_Utils.h"

#include "platform/paths/Paths.h"

#include <algorithm>
#include <limits>

namespace Rack_Utils
{
juce::String FormatNumberedName (int number, const juce::String& title)
{
    juce::String text;

    // Each of the two tests adds one zero: 7 passes both and becomes "007", 42 passes only the
    // first and becomes "042", 123 stays as it is.
    if (number <= 99)
        text << "0";

    if (number <= 9)
        text << "0";

    return text + juce::String (number) + " - " + title;
}

int NextNumber (const juce::Array<int>& taken)
{
    if (taken.isEmpty())
        return 0;

    // The limit is tested before the addition, because highest + 1 would overflow at the largest
    // int. Gaps are not filled: { 0, 5 } gives 6. A list of negative numbers such as { -5, -3 }
    // gives -2, which jmax lifts to 0.
    if (const int highest = *std::max_element (taken.begin(), taken.end()); highest < std::numeric_limits<int>::max())
        return juce::jmax (0, highest + 1);

    int free = 0;

    while (taken.contains (free))
        ++free;

    return free;
}

juce::String TitleOfNumberedName (const juce::String& name)
{
    juce::String number, title;
    SplitNumberedName (name, number, title, false);
    return title;
}

bool SplitNumberedName (const juce::String& name, juce::String& number, juce::String& title, bool keepSeparator)
{
    const juce::String separator (" - ");
    const auto at = name.indexOf (separator);

    if (at < 0)
    {
        title = name;
        return false;
    }

    const auto prefix = name.substring (0, at);

    // getIntValue gives 0 for "000" as well as for "Intro", so the second test is what tells a
    // zero number from plain text.
    if (prefix.getIntValue() == 0 && ! prefix.containsOnly ("0"))
        return false;

    number = keepSeparator ? prefix + separator : prefix;
    // Only the first separator counts: "003 - Verse - Loud" gives "003" and "Verse - Loud".
    title = name.substring (at + separator.length());
    return true;
}

bool SplitFolderAndName (const juce::String& path, juce::String& folder, juce::String& name)
{
    const auto slash = path.indexOfChar ('/');

    if (slash < 0 || path.lastIndexOfChar ('/') != slash)
        return false;

    folder = path.substring (0, slash);
    name = path.substring (slash + 1);
    return true;
}

juce::File GetSnapshotsFolder (bool create)
{
    const auto folder = Paths::getSnapshotsFolder();

    if (create && ! folder.isDirectory())
        folder.createDirectory();

    return folder;
}

//==============================================================================
std::vector<Volume> GetVolumes()
{
    const auto documents = Paths::getDocumentsFolder();
    // The user volume goes in first, so its name is taken before any mounted volume is looked at.
    std::vector<Volume> volumes { { documents.getFileName(), documents } };

    const auto isTaken = [&volumes] (const juce::String& name)
    { return std::any_of (volumes.begin(), volumes.end(), [&name] (const Volume& v) { return v.name == name; }); };

    const auto roots = Paths::getVolumeRoots();

    for (const auto& mounted : Paths::getMountedVolumes())
    {
        if (Paths::isOnUserVolume (mounted))
            continue;

        const auto path = mounted.getFullPathName();
        auto name = mounted.getFileName();

        // The added "/" keeps the root "/media/u" from matching "/media/u2/STICK". A volume below
        // no root keeps its own file name.
        for (const auto& root : roots)
            if (path.startsWith (root + "/"))
                name = path.substring (root.length() + 1);

        if (Paths::isPlainRelativePath (name) && ! isTaken (name))
            volumes.push_back ({ name, mounted });
    }

    return volumes;
}

juce::File GetExportFolder (const juce::String& volume, const juce::String& setName)
{
    // Tested before getChildFile, which would follow ".." or an absolute path out of the export
    // folder.
    if (setName.isNotEmpty() && ! Paths::isPlainName (setName))
        return {};

    for (const auto& candidate : GetVolumes())
    {
        if (candidate.name != volume)
            continue;

        const auto folder = Paths::getExportedSnapshotsFolder (candidate.folder);
        return setName.isEmpty() ? folder : folder.getChildFile (setName);
    }

    return {};
}

bool IsOnUserVolume (const juce::File& path)
{
    return Paths::isOnUserVolume (path);
}

bool IsLockedLocation (const juce::File& path)
{
    auto item = path;

    while (item.getFullPathName().isNotEmpty() && ! item.exists())
    {
        const auto parent = item.getParentDirectory();

        // The parent of the root directory is the root itself, so without this test the climb
        // might not end.
        if (parent == item)
            break;

        item = parent;
    }

    // An empty File skips the loop, does not exist and so does not count as locked.
    return item.exists() && ! item.hasWriteAccess();
}
} // namespace Rack_Utils
