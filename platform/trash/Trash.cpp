#include "Trash.h"

#include <cerrno>
#include <gio/gio.h>
#include <sys/stat.h>

juce::Result Trash::moveToTrash (const juce::File& item)
{
    const auto path = item.getFullPathName();

    if (path.isEmpty())
        return juce::Result::fail ("No item to move to the Trash");

    // lstat rather than exists(): a link whose target is gone is still an item to remove.
    struct stat info
    {
    };

    if (::lstat (path.toRawUTF8(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR))
        return juce::Result::ok();

    GFile* file = g_file_new_for_path (path.toRawUTF8());
    GError* error = nullptr;
    const bool trashed = g_file_trash (file, nullptr, &error);
    g_object_unref (file);

    if (trashed)
        return juce::Result::ok();

    const auto message = juce::String::fromUTF8 (error != nullptr ? error->message : "unknown error");

    if (error != nullptr)
        g_error_free (error);

    return juce::Result::fail ("Cannot move " + path + " to the Trash: " + message);
}
