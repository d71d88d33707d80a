/*
 * Walks the volumes and the set folders in each one's export folder, and flattens them into a
 * single list for remote clients. The same folder listing serves both the sets and other callers.
 */
#include "mixer/objects/SnapshotVolumes.h"

#include "platform/paths/Paths.h"
#include "platform/paths/Rack_Utils.h"

#include <filesystem>

juce::Array<juce::File> SnapshotVolumes::FoldersIn (const juce::File& folder)
{
    juce::Array<juce::File> folders;
    std::error_code error;

    // With the error code given, a folder that is missing or cannot be opened gives an empty list
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator (folder.getFullPathName().toStdString(), error))
        if (entry.is_directory (error) && ! entry.is_symlink (error) && entry.path().filename().c_str()[0] != '.')
            folders.add (juce::File (juce::String::fromUTF8 (entry.path().c_str())));

    folders.sort();
    return folders;
}

juce::Array<juce::var> SnapshotVolumes::Describe()
{
    juce::Array<juce::var> entries;

    for (const auto& volume : Rack_Utils::GetVolumes())
    {
        const auto exportFolder = Rack_Utils::GetExportFolder (volume.name, {});
        const bool user = Rack_Utils::IsOnUserVolume (volume.folder);
        const bool removable = Paths::isOnRemovableDrive (volume.folder);
        const bool locked = Rack_Utils::IsLockedLocation (exportFolder);

        // Makes a fresh object per call, so entries never share properties. A null set leaves
        // "folder" out, which is how a reader tells the volume's own entry from its sets.
        const auto entry = [&] (const juce::String* set)
        {
            auto* object = new juce::DynamicObject();
            object->setProperty ("volume", volume.name);

            if (set != nullptr)
                object->setProperty ("folder", *set);

            object->setProperty ("user", user);
            object->setProperty ("removable", removable);
            object->setProperty ("locked", locked);
            return juce::var (object);
        };

        entries.add (entry (nullptr));

        for (const auto& set : FoldersIn (exportFolder))
        {
            const auto name = set.getFileName();
            entries.add (entry (&name));
        }
    }

    return entries;
}
