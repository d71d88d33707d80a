/*
 * Reads a settings document under size and depth limits, hands its values to the framework as a
 * juce::PropertiesFile, and turns stored text into typed values. read either returns the parsed
 * root element, moves the file aside, or leaves it and reports that through keptUnread. open
 * copies the parsed values into a BoundedPropertiesFile and chooses from read's answer whether
 * that object may write; an empty target means its changes stay in memory. The object then
 * rewrites the whole document through FileSaves.
 */
#include "SettingsFile.h"

#include "platform/files/FileSaves.h"
#include "platform/text/BoundedDocument.h"
#include "platform/text/NumberText.h"
#include "platform/log/ProgramLog.h"

#include <limits>
#include <mutex>

namespace
{
// Held for the whole of read, so when two threads meet the same corrupt file, one renames it and
// the other then finds it missing.
std::mutex& readLock()
{
    static std::mutex lock;
    return lock;
}

// Null stands for every refusal alike, and read answers it by moving the file aside, so a check
// added here sends more files aside.
std::unique_ptr<juce::XmlElement> parseProperties (const juce::String& text)
{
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

/** A properties file whose values came through SettingsFile::read: made over no file, so the framework never
    reads one, and written back to its file in the framework's own XML layout. */
class BoundedPropertiesFile final : public juce::PropertiesFile
{
public:
    // The base is given an empty file, so its getFile() names nothing; source keeps the real path
    // for pathOf. With doNotSave the target is empty too, which turns every write into a no-op.
    BoundedPropertiesFile (const juce::File& source, const juce::File& target, const Options& options,
                           const juce::XmlElement* content)
        : juce::PropertiesFile (juce::File(), options)
        , source (source)
        , target (options.doNotSave ? juce::File() : target)
        , savesAtOnce (options.millisecondsBeforeSaving == 0)
    {
        if (content == nullptr)
            return;

        // Values go straight into the underlying array rather than through setValue, so
        // propertyChanged does not run and loading neither marks the object unsaved nor starts a
        // write. Nameless values are skipped, and a later value replaces an earlier one of the
        // same name. A child element becomes one line of XML text without a header, which write
        // can turn back into an element.
        for (auto* value : content->getChildWithTagNameIterator ("VALUE"))
            if (const auto name = value->getStringAttribute ("name"); name.isNotEmpty())
                getAllProperties().set (name, value->getFirstChildElement() != nullptr
                                                  ? value->getFirstChildElement()->toString (
                                                      juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                  : value->getStringAttribute ("val"));
    }

    ~BoundedPropertiesFile() override
    {
        if (unsaved)
            write();
    }

    /** The file the values were read from, also when it is never written. */
    const juce::File source;

protected:
    // Replaces the base's handling, so the framework's save timer never starts. A delay other than
    // 0 is not waited out: the change stays unsaved until the destructor writes it.
    void propertyChanged() override
    {
        sendChangeMessage();
        unsaved = true;

        if (savesAtOnce)
            write();
    }

private:
    void write()
    {
        // Cleared before the attempt, so a failed save is logged once and tried again only after
        // another change.
        unsaved = false;

        if (target == juce::File())
            return;

        juce::XmlElement document ("PROPERTIES");

        {
            // Keys and values are matched by index, so no setter may change them during the loop.
            // The lock is re-entrant, which matters when a setter already holding it led here
            // through propertyChanged.
            const juce::ScopedLock lock (getLock());
            const auto& values = getAllProperties();

            for (int i = 0; i < values.size(); ++i)
            {
                auto* element = document.createNewChildElement ("VALUE");
                // Text that begins with a less-than sign but does not parse as XML is stored in
                // val like plain text, so it is not lost.
                const auto& text = values.getAllValues()[i];
                element->setAttribute ("name", values.getAllKeys()[i]);

                // As the framework stores them: a value that is XML is kept as an element.
                if (auto xml = text.trimStart().startsWithChar ('<') ? BoundedDocument::parseXml (text) : nullptr)
                    element->addChildElement (xml.release());
                else
                    element->setAttribute ("val", text);
            }
        }

        if (const auto written = FileSaves::replaceWithXml (target, document); written.failed())
            ProgramLog::error ("ERROR: " + written.getErrorMessage());
    }

    const juce::File target;
    const bool savesAtOnce;
    bool unsaved = false;
};
} // namespace

// The suffix follows the full name, extension included: "a.xml" gives "a.xml.unreadable". The name
// is only free at the time of the call; nothing reserves it.
juce::File SettingsFile::asideFileFor (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".unreadable").getNonexistentSibling (false);
}

std::unique_ptr<juce::XmlElement> SettingsFile::read (const juce::File& file, bool* keptUnread)
{
    const std::lock_guard<std::mutex> guard (readLock());

    // Only the branch for files that cannot be read now sets this to true. A failed rename at the
    // end leaves it false, which is why open also checks whether the file still exists.
    if (keptUnread != nullptr)
        *keptUnread = false;

    const auto read = RegularFileReader::read (file, maxBytes, "settings file");

    if (read.outcome == RegularFileReader::Outcome::missing)
        return nullptr;

    // Only a file read in full can be corrupt; one that cannot be read now is kept for a later try.
    if (read.outcome == RegularFileReader::Outcome::notRegular
        || read.outcome == RegularFileReader::Outcome::cannotOpen)
    {
        ProgramLog::error ("ERROR: " + read.problem + "; kept as it is, defaults used for now");

        if (keptUnread != nullptr)
            *keptUnread = true;

        return nullptr;
    }

    // A file over the limit skips this parse and goes aside through the same rename as text that
    // does not parse.
    if (read.wasRead())
        if (auto xml = parseProperties (read.text()))
            return xml;

    const auto aside = asideFileFor (file);

    if (file.moveFileTo (aside))
        ProgramLog::error ("ERROR: settings file " + file.getFullPathName() + " does not parse; kept as "
                           + aside.getFullPathName() + ", defaults used");
    else
        ProgramLog::error ("ERROR: settings file " + file.getFullPathName()
                           + " does not parse and cannot be set aside; defaults used");

    return nullptr;
}

std::unique_ptr<juce::PropertiesFile> SettingsFile::open (const juce::File& file,
                                                          const juce::PropertiesFile::Options& options)
{
    bool keptUnread = false;
    // A parsed or missing file may be written. So may one just set aside, because its old path is
    // free again. A file kept unread, or one whose rename failed and which therefore still exists,
    // gets an empty target.
    const auto content = read (file, &keptUnread);

    // A file that does not parse and could not be set aside is not written over either.
    const bool writable = ! keptUnread && (content != nullptr || ! file.exists());
    // The constructor copies the values, so content may go when this returns.
    return std::make_unique<BoundedPropertiesFile> (file, writable ? file : juce::File(), options, content.get());
}

juce::String SettingsFile::pathOf (const juce::PropertiesFile& file)
{
    if (const auto* bounded = dynamic_cast<const BoundedPropertiesFile*> (&file))
        return bounded->source.getFullPathName();

    return file.getFile().getFullPathName();
}

// The range is checked before the cast, so 2147483647 is returned while 2147483648 is logged and
// refused instead of wrapping to a negative number.
std::optional<int> SettingsFile::intValue (const juce::PropertiesFile& file, juce::StringRef key)
{
    if (! file.containsKey (key))
        return std::nullopt;

    const auto text = file.getValue (key);
    const auto number = NumberText::parseInteger (text.trim());

    if (number && *number >= std::numeric_limits<int>::min() && *number <= std::numeric_limits<int>::max())
        return (int) *number;

    ProgramLog::error ("ERROR: " + pathOf (file) + ": setting " + juce::String (key) + " holds \"" + text
                       + "\", which is no whole number within 32 bits; it is not used");
    return std::nullopt;
}

// Blanks around the number are ignored, but the error line quotes the text untrimmed, as it is
// stored.
std::optional<double> SettingsFile::doubleValue (const juce::PropertiesFile& file, juce::StringRef key)
{
    if (! file.containsKey (key))
        return std::nullopt;

    const auto text = file.getValue (key);

    if (const auto number = NumberText::parse (text.trim()))
        return number;

    ProgramLog::error ("ERROR: " + pathOf (file) + ": setting " + juce::String (key) + " holds \"" + text
                       + "\", which is no number; it is not used");
    return std::nullopt;
}

// A stored "0" gives an optional that holds false, which is not an empty one: callers must look at
// the value, not only at whether there is one.
std::optional<bool> SettingsFile::boolValue (const juce::PropertiesFile& file, juce::StringRef key)
{
    if (! file.containsKey (key))
        return std::nullopt;

    const auto text = file.getValue (key);

    if (text.trim() == "1" || text.trim() == "0")
        return text.trim() == "1";

    ProgramLog::error ("ERROR: " + pathOf (file) + ": setting " + juce::String (key) + " holds \"" + text
                       + "\", which is neither 1 nor 0; it is not used");
    return std::nullopt;
}

// Logs nothing, unlike the typed getters, so a caller cannot tell a missing key from text that
// does not parse.
std::unique_ptr<juce::XmlElement> SettingsFile::xmlValue (const juce::PropertySet& properties, juce::StringRef key)
{
    return BoundedDocument::parseXml (properties.getValue (key));
}
