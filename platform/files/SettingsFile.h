#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** The one way the program reads its settings files and caches (properties files in the config folder).

    The framework's properties file parses its XML without a depth limit, so every settings file is first read
    through BoundedDocument. A file that is there but does not parse as a properties document (too deep, not XML,
    another root element, a value holding XML text nested too deeply, larger than maxBytes) is renamed aside, to "<name>.unreadable" beside it (numbered when
    that exists), with one "ERROR:" line naming both files; the caller then finds no file and uses its defaults.
    Thread-safe: settings are read on connection threads too.
*/
class SettingsFile
{
public:
    /** Largest settings file read; a larger one is set aside unread. */
    static constexpr juce::int64 maxBytes = 16 * 1024 * 1024;

    /** The <PROPERTIES> element of a settings file; nullptr when the file is missing or was set aside. */
    static std::unique_ptr<juce::XmlElement> read (const juce::File& file);

    /** A properties file over the given file, opened once the file is known to parse (or set aside). */
    static std::unique_ptr<juce::PropertiesFile> open (const juce::File& file,
                                                       const juce::PropertiesFile::Options& options);

    /** The XML stored under a key of a properties file, parsed with the same depth limit; nullptr when the key is
        missing or its text does not parse. */
    static std::unique_ptr<juce::XmlElement> xmlValue (const juce::PropertySet& properties, juce::StringRef key);

    /** Where a file that does not parse is kept: the first of "<name>.unreadable", "<name> (2).unreadable"...
        that does not exist. */
    static juce::File asideFileFor (const juce::File& file);
};
