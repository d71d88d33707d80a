#pragma once

#include "platform/files/RegularFileReader.h"

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>
#include <optional>

/** The one way the program reads its settings files and caches (properties files in the config folder).

    Every settings file is read through RegularFileReader and parsed through BoundedDocument (the framework's
    properties file would parse its XML without a depth limit, and open a FIFO with a blocking open). A file that
    was read in full and does not parse as a properties document (too deep, not XML, another root element, a value
    holding XML text nested too deeply, larger than maxBytes) is renamed aside, to "<name>.unreadable" beside it
    (numbered when that exists), with one "ERROR:" line naming both files; the caller then finds no file and uses
    its defaults. A file that is there but cannot be read now (out of descriptors, no permission, not a regular
    file) is not a corrupt one: it stays as it is, one "ERROR:" line names it, and the caller uses its defaults
    without ever writing over it; the next read tries again. Thread-safe: settings are read on connection threads
    too.
*/
class SettingsFile
{
public:
    /** Largest settings file read; a larger one is set aside unread. */
    static constexpr juce::int64 maxBytes = RegularFileReader::limitOf (RegularFileReader::Kind::settings);

    /** The <PROPERTIES> element of a settings file; nullptr when the file is missing, was set aside or cannot be
        read now. keptUnread (when given) tells the last case: the file is there and must not be replaced. */
    static std::unique_ptr<juce::XmlElement> read (const juce::File& file, bool* keptUnread = nullptr);

    /** A properties file holding the values of the file (read as read() reads it). The framework never opens the
        file itself: values are written back through FileSaves, at each change when the options save at once
        (millisecondsBeforeSaving 0), otherwise when the object goes. Over a file that could not be read, changes
        stay in memory and are never written. A save that fails says so on standard error. */
    static std::unique_ptr<juce::PropertiesFile> open (const juce::File& file,
                                                       const juce::PropertiesFile::Options& options);

    /** The XML stored under a key of a properties file, parsed with the same depth limit; nullptr when the key is
        missing or its text does not parse. */
    static std::unique_ptr<juce::XmlElement> xmlValue (const juce::PropertySet& properties, juce::StringRef key);

    /** The path of the file a properties file holds: the one open read it from, also when it is never written. */
    static juce::String pathOf (const juce::PropertiesFile& file);

    /** The integer stored under a key of a properties file, a whole JSON integer (NumberText) within 32 bits;
        nothing when the key is missing, and nothing with one "ERROR:" line naming the file, the key and the text
        when that text is no such number. The caller then keeps the value it has. */
    static std::optional<int> intValue (const juce::PropertiesFile& file, juce::StringRef key);

    /** The number stored under a key of a properties file, a whole JSON number (NumberText) within the range of
        double; nothing when the key is missing, and nothing with one "ERROR:" line as intValue has it otherwise. */
    static std::optional<double> doubleValue (const juce::PropertiesFile& file, juce::StringRef key);

    /** The switch stored under a key of a properties file: "1" or "0", as the file writes a bool; nothing when the
        key is missing, and nothing with one "ERROR:" line as intValue has it for any other text ("true", "yes",
        "2", "1abc"), so the caller uses its default rather than a value the text was never written for. */
    static std::optional<bool> boolValue (const juce::PropertiesFile& file, juce::StringRef key);

    /** Where a file that does not parse is kept: the first of "<name>.unreadable", "<name> (2).unreadable"...
        that does not exist. */
    static juce::File asideFileFor (const juce::File& file);
};
