#include "OsDataStore.h"

#include "platform/files/FileSaves.h"
#include "platform/paths/Paths.h"
#include "platform/files/RegularFileReader.h"
#include "platform/log/ProgramLog.h"
#include "platform/text/NumberText.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace
{
std::mutex& getStoreLock()
{
    static std::mutex lock;
    return lock;
}

/** Values held in memory, by line prefix: the holds of each in the order they began (under the store lock). */
std::map<std::string, std::vector<std::pair<const void*, std::uint32_t>>>& getHeldValues()
{
    static std::map<std::string, std::vector<std::pair<const void*, std::uint32_t>>> held;
    return held;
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

/** Reads a whole number (NumberText) that fits 32 bits without sign; a text that is none is named on the standard
    error, and the value counts as missing. */
std::optional<std::uint32_t> parseValue (const juce::String& line, const juce::String& prefix)
{
    const auto text = line.substring (prefix.length());

    if (const auto number = NumberText::parseIntegerWithin (text.trim(), 0, 0xFFFFFFFFLL))
        return (std::uint32_t) *number;

    ProgramLog::error ("ERROR: " + Paths::getOsDataStoreFile().getFullPathName() + ": " + prefix.dropLastCharacters (1)
                       + " holds \"" + text + "\", which is no whole number from 0 to 4294967295; it is not used");
    return std::nullopt;
}
} // namespace

std::int32_t QX::OsDataGetVal (const char* keyPath, const char* valueName, std::uint32_t* value, std::int32_t)
{
    const auto prefix = linePrefix (keyPath, valueName);

    if (prefix.isEmpty() || value == nullptr)
        return osDataBadArgument;

    const std::lock_guard<std::mutex> guard (getStoreLock());

    if (const auto held = getHeldValues().find (prefix.toStdString()); held != getHeldValues().end())
    {
        *value = held->second.back().second;
        return osDataNoError;
    }

    const auto read = RegularFileReader::read (Paths::getOsDataStoreFile(), RegularFileReader::Kind::settings);
    read.reportRefusal();
    const auto lines = juce::StringArray::fromLines (read.text());

    for (const auto& line : lines)
    {
        if (line.startsWith (prefix))
        {
            const auto number = parseValue (line, prefix);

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

    if (const auto read = RegularFileReader::read (file, RegularFileReader::Kind::settings);
        read.outcome != RegularFileReader::Outcome::missing)
    {
        // A store that exists but cannot be read is left alone rather than replaced by one value.
        if (read.reportRefusal())
            return osDataCannotWrite;

        lines.addLines (read.text());
    }
    else
    {
        lines.add ("# Driver settings: one value per line, \"key path|value name=value\".");
    }

    const auto newLine = prefix + juce::String ((juce::uint64) value);

    // The file already says so: rewriting it would change nothing but cost a write and a rename.
    if (lines.contains (newLine))
    {
        int matching = 0;

        for (const auto& line : lines)
            matching += line.startsWith (prefix) ? 1 : 0;

        if (matching == 1)
            return osDataNoError;
    }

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
    const auto text = lines.joinIntoString ("\n") + "\n";
    return FileSaves::replaceWithData (file, text.toRawUTF8(), text.getNumBytesAsUTF8()).wasOk() ? osDataNoError
                                                                                                 : osDataCannotWrite;
}

QX::OsDataHeldValue::OsDataHeldValue (const char* keyPath, const char* valueName, std::uint32_t value)
    : name (linePrefix (keyPath, valueName).toStdString())
{
    if (name.empty())
        return;

    const std::lock_guard<std::mutex> guard (getStoreLock());
    getHeldValues()[name].emplace_back (this, value);
}

QX::OsDataHeldValue::~OsDataHeldValue()
{
    if (name.empty())
        return;

    const std::lock_guard<std::mutex> guard (getStoreLock());
    auto& all = getHeldValues();
    const auto found = all.find (name);

    if (found == all.end())
        return;

    auto& holds = found->second;
    holds.erase (std::remove_if (holds.begin(), holds.end(), [this] (const auto& hold) { return hold.first == this; }),
                 holds.end());

    if (holds.empty())
        all.erase (found);
}
