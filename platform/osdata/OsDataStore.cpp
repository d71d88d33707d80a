#include "OsDataStore.h"

#include "platform/paths/Paths.h"
#include "platform/text/StringFromUTF8.h"

#include <mutex>

namespace
{
std::mutex& getStoreLock()
{
    static std::mutex lock;
    return lock;
}

/** The start of the line that holds one value ("key path|value name="), or empty when the names cannot be held. */
juce::String linePrefix (const char* keyPath, const char* valueName)
{
    if (keyPath == nullptr || valueName == nullptr)
        return {};

    const auto key = juce::String::fromUTF8 (keyPath);
    const auto name = juce::String::fromUTF8 (valueName);
    const auto holdable = [] (const juce::String& text)
    { return text.isNotEmpty() && ! text.containsAnyOf ("|=\r\n"); };

    return holdable (key) && holdable (name) ? key + "|" + name + "=" : juce::String();
}

/** Reads a whole decimal number that fits 32 bits. */
std::optional<std::uint32_t> parseValue (const juce::String& text)
{
    const auto trimmed = text.trim();

    if (trimmed.isEmpty() || trimmed.length() > 10 || ! trimmed.containsOnly ("0123456789"))
        return std::nullopt;

    const auto number = trimmed.getLargeIntValue();
    return number <= 0xFFFFFFFFLL ? std::optional<std::uint32_t> ((std::uint32_t) number) : std::nullopt;
}
} // namespace

std::int32_t QX::OsDataGetVal (const char* keyPath, const char* valueName, std::uint32_t* value, std::int32_t)
{
    const auto prefix = linePrefix (keyPath, valueName);

    if (prefix.isEmpty() || value == nullptr)
        return osDataBadArgument;

    const std::lock_guard<std::mutex> guard (getStoreLock());
    juce::StringArray lines;
    Paths::getOsDataStoreFile().readLines (lines);

    for (const auto& line : lines)
    {
        if (line.startsWith (prefix))
        {
            const auto number = parseValue (line.substring (prefix.length()));

            if (! number.has_value())
                return osDataNotFound;

            *value = *number;
            return osDataNoError;
        }
    }

    return osDataNotFound;
}

std::int32_t QX::OsDataSetVal (const char* keyPath, const char* valueName, std::uint32_t value, std::int32_t)
{
    const auto prefix = linePrefix (keyPath, valueName);

    if (prefix.isEmpty())
        return osDataBadArgument;

    const std::lock_guard<std::mutex> guard (getStoreLock());
    const auto file = Paths::getOsDataStoreFile();
    juce::StringArray lines;

    if (file.exists())
    {
        // A store that exists but cannot be read is left alone rather than replaced by one value.
        juce::FileInputStream stream (file);

        if (! stream.openedOk())
            return osDataCannotWrite;

        lines.addLines (StringFromUTF8Stream (stream));
    }
    else
    {
        lines.add ("# Driver settings: one value per line, \"key path|value name=value\".");
    }

    const auto newLine = prefix + juce::String ((juce::uint64) value);
    bool replaced = false;

    for (int i = lines.size(); --i >= 0;)
    {
        if (lines[i].startsWith (prefix))
        {
            if (replaced)
                lines.remove (i);
            else
                lines.set (i, newLine);

            replaced = true;
        }
    }

    if (! replaced)
        lines.add (newLine);

    lines.removeEmptyStrings();

    // Written beside the store and renamed over it, so a failed write leaves the old store whole.
    const juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream stream (temporary.getFile());

        if (! stream.openedOk() || ! stream.writeText (lines.joinIntoString ("\n") + "\n", false, false, nullptr))
            return osDataCannotWrite;

        stream.flush();

        if (stream.getStatus().failed())
            return osDataCannotWrite;
    }

    return temporary.overwriteTargetFileWithTemporary() ? osDataNoError : osDataCannotWrite;
}
