#include "SettingsFile.h"

#include "platform/text/BoundedDocument.h"
#include "platform/text/StringFromUTF8.h"

#include <iostream>
#include <mutex>

namespace
{
std::mutex& readLock()
{
    static std::mutex lock;
    return lock;
}

std::unique_ptr<juce::XmlElement> parseProperties (const juce::File& file)
{
    if (file.getSize() > SettingsFile::maxBytes)
        return nullptr;

    const auto text = StringFromUTF8File (file);

    // Measured first so that a refusal gives the one line below and no other.
    if (BoundedDocument::xmlNesting (text) > BoundedDocument::maxNesting)
        return nullptr;

    auto xml = BoundedDocument::parseXml (text);

    if (xml == nullptr || ! xml->hasTagName ("PROPERTIES"))
        return nullptr;

    // The framework parses every value again as XML when it saves the file, so values count as nesting too.
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (BoundedDocument::xmlNesting (value->getStringAttribute ("val")) > BoundedDocument::maxNesting)
            return nullptr;

    return xml;
}
} // namespace

juce::File SettingsFile::asideFileFor (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling (false);
}

std::unique_ptr<juce::XmlElement> SettingsFile::read (const juce::File& file)
{
    const std::lock_guard<std::mutex> guard (readLock());

    if (! file.existsAsFile())
        return nullptr;

    if (auto xml = parseProperties (file))
        return xml;

    const auto aside = asideFileFor (file);

    if (file.moveFileTo (aside))
        std::cout << "ERROR: settings file " << file.getFullPathName() << " does not parse; kept as "
                  << aside.getFullPathName() << ", defaults used" << std::endl;
    else
        std::cout << "ERROR: settings file " << file.getFullPathName()
                  << " does not parse and cannot be set aside; defaults used" << std::endl;

    return nullptr;
}

std::unique_ptr<juce::PropertiesFile> SettingsFile::open (const juce::File& file,
                                                          const juce::PropertiesFile::Options& options)
{
    if (read (file) == nullptr && file.existsAsFile())
        return std::make_unique<juce::PropertiesFile> (juce::File(), options);

    return std::make_unique<juce::PropertiesFile> (file, options);
}

std::unique_ptr<juce::XmlElement> SettingsFile::xmlValue (const juce::PropertySet& properties, juce::StringRef key)
{
    return BoundedDocument::parseXml (properties.getValue (key));
}
