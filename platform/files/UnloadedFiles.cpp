/*
 * Keeps a process-wide set of full paths whose files must not be overwritten yet. remember and
 * forget edit the set; setAsideBeforeSave consults it ahead of a save and renames a listed file
 * out of the way. One lock guards the set and stays held during the rename, so two saves cannot
 * both move the same file.
 */
#include "UnloadedFiles.h"

#include "platform/files/MoveJournal.h"
#include "platform/files/SettingsFile.h"
#include "platform/log/ProgramLog.h"

#include <mutex>
#include <set>

namespace
{
struct Remembered
{
    std::mutex lock;
    std::set<juce::String> paths;
};

Remembered& remembered()
{
    static Remembered instance;
    return instance;
}
} // namespace

void UnloadedFiles::remember (const juce::File& file)
{
    auto& files = remembered();
    const std::lock_guard<std::mutex> guard (files.lock);
    files.paths.insert (file.getFullPathName());
}

void UnloadedFiles::forget (const juce::File& file)
{
    auto& files = remembered();
    const std::lock_guard<std::mutex> guard (files.lock);
    files.paths.erase (file.getFullPathName());
}

juce::Result UnloadedFiles::setAsideBeforeSave (const juce::File& file)
{
    auto& files = remembered();
    const std::lock_guard<std::mutex> guard (files.lock);
    const auto found = files.paths.find (file.getFullPathName());

    if (found == files.paths.end())
        return juce::Result::ok();

    // With the file gone, or a folder in its place, there is nothing to keep, so the entry is
    // dropped.
    if (! MoveJournal::itemExists (file) || file.isDirectory())
    {
        files.paths.erase (found);
        return juce::Result::ok();
    }

    const auto aside = SettingsFile::asideFileFor (file);

    // On failure the entry stays, so the next save is refused too until the rename works.
    if (const auto moved = MoveJournal::renameWithoutReplacing (file, aside); moved.failed())
        return juce::Result::fail ("cannot save " + file.getFullPathName()
                                   + ": the file there was not loaded and cannot be kept aside ("
                                   + moved.getErrorMessage() + ")");

    files.paths.erase (found);
    ProgramLog::error ("ERROR: " + file.getFullPathName() + " was not loaded; kept as " + aside.getFullPathName()
                       + " before it is replaced");
    return juce::Result::ok();
}
