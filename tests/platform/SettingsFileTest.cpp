/*
 * Checks how settings files are opened, read and protected from loss. Content that does not parse
 * is moved aside under a new name and defaults take its place, while a file that cannot be read at
 * the moment stays where it is and is not overwritten. The typed readers accept only text in the
 * exact form expected and otherwise report the file, the key and the text on stderr. Most tests
 * therefore capture stderr around a single call and compare the message word for word.
 */
#include "platform/files/SettingsFile.h"

#include "platform/paths/Paths.h"

#include "DescriptorSqueeze.h"
#include "FifoFeeder.h"
#include "MalformedNumbers.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

namespace
{
// Builds well-formed XML of a chosen depth: 2 gives "<a><a></a></a>". Both halves are reserved up
// front, three bytes for each opening tag and four for each closing one, so 100000 levels do not
// reallocate as they grow.
juce::String nested (int depth)
{
    juce::String open, close;
    open.preallocateBytes ((size_t) depth * 3);
    close.preallocateBytes ((size_t) depth * 4);

    for (int i = 0; i < depth; ++i)
    {
        open << "<a>";
        close << "</a>";
    }

    return open + close;
}

juce::String properties (const juce::String& values)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + values + "</PROPERTIES>\n";
}

// Puts XML text into an attribute, so the file around it stays well formed and shallow however
// deep the text is. Only the angle brackets are escaped; text with a double quote or an ampersand
// would need more.
juce::String escapedValue (const juce::String& xmlText)
{
    return "<VALUE name=\"deep\" val=\"" + xmlText.replace ("<", "&lt;").replace (">", "&gt;") + "\"/>";
}

// The exact bytes (replaceWithText would write CR LF, replaceWithData deletes the file for no bytes).
bool write (const juce::File& file, const juce::String& text)
{
    // getNumBytesAsUTF8 leaves out the terminating null, so no extra byte lands in the file.
    return text.isEmpty() ? file.create().wasOk() : file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::PropertiesFile::Options xmlOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // For juce::PropertiesFile zero means that a changed value is saved at once, without a timer.
    // The tests need no message loop for saving, and an unwanted write would show immediately.
    options.millisecondsBeforeSaving = 0;
    return options;
}
} // namespace

class SettingsFileTest : public ::testing::Test
{
protected:
    // Declared before file, so the temporary home is in place when the settings path is worked
    // out.
    TempHome home;
    juce::File file = Paths::getSettingsFile ("QX Network");
};

TEST_F (SettingsFileTest, FilesThatDoNotParseAreKeptAsideAndDefaultsAreUsed)
{
    // Not all of these are broken XML. In the second case the outer document is sound and only the
    // XML inside its value is too deep; in the fourth the root element is not PROPERTIES, so its
    // "stored" value must not be used either.
    const std::pair<const char*, juce::String> cases[] = {
        { "nested 100000 deep", properties (nested (100000)) },
        { "a value holding deeply nested XML", properties (escapedValue (nested (1000))) },
        { "not XML", "networkID=1234\n" },
        { "another root element", "<SETTINGS><VALUE name=\"key\" val=\"stored\"/></SETTINGS>" },
        { "empty", "" },
    };

    for (const auto& [what, content] : cases)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (write (file, content));

        testing::internal::CaptureStderr();
        const auto opened = SettingsFile::open (file, xmlOptions());
        const auto log = juce::String (testing::internal::GetCapturedStderr());

        EXPECT_EQ (opened->getValue ("key", "default"), "default");
        EXPECT_FALSE (file.exists());

        const auto aside = file.getSiblingFile ("QX Network.ini.unreadable");
        // Compared inside EXPECT_TRUE, so a failure does not print both texts; the deepest case
        // alone holds over 700,000 characters.
        EXPECT_TRUE (aside.loadFileAsString() == content) << "kept unchanged under another name";
        EXPECT_EQ (log.trim(), "ERROR: settings file " + file.getFullPathName() + " does not parse; kept as "
                                   + aside.getFullPathName() + ", defaults used");

        // Setting the file aside must leave the returned object usable: it saves to the original
        // path, and a second open reads the value back from there.
        opened->setValue ("key", "saved");
        EXPECT_TRUE (opened->saveIfNeeded());
        EXPECT_EQ (SettingsFile::open (file, xmlOptions())->getValue ("key"), "saved")
            << "the defaults are written to the usual place";

        // Both files go before the next case. An aside file left here would keep its name taken,
        // and the next one would have to get another name than the one expected above.
        aside.deleteFile();
        file.deleteFile();
    }
}

TEST_F (SettingsFileTest, ReadableFilesAreReadInPlace)
{
    // Three shapes of value: plain text in an attribute, XML as a child element, and text that is
    // no XML. xmlValue returns an element for the second and null for the third, as it does for a
    // key that is absent.
    ASSERT_TRUE (write (file, properties ("<VALUE name=\"key\" val=\"stored\"/>"
                                          "<VALUE name=\"tree\"><ITEMS count=\"2\"/></VALUE>"
                                          "<VALUE name=\"plain\" val=\"text\"/>")));

    const auto opened = SettingsFile::open (file, xmlOptions());
    EXPECT_EQ (opened->getValue ("key"), "stored");

    const auto tree = SettingsFile::xmlValue (*opened, "tree");
    ASSERT_NE (tree, nullptr);
    EXPECT_EQ (tree->getIntAttribute ("count"), 2);
    EXPECT_EQ (SettingsFile::xmlValue (*opened, "plain"), nullptr);
    EXPECT_EQ (SettingsFile::xmlValue (*opened, "missing"), nullptr);

    const auto read = SettingsFile::read (file);
    ASSERT_NE (read, nullptr);
    EXPECT_TRUE (read->hasTagName ("PROPERTIES"));
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1) << "nothing set aside";

    // Reading a missing file returns null and does not create it.
    EXPECT_EQ (SettingsFile::read (Paths::getSettingsFile ("Missing")), nullptr);
    EXPECT_FALSE (Paths::getSettingsFile ("Missing").exists());
}

TEST_F (SettingsFileTest, EarlierAsideFilesAreNotOverwritten)
{
    // Each read moves the bad file away, so the next write starts with a free path, and each round
    // has to find an aside name not used before.
    for (const auto& content : { "first", "second", "third" })
    {
        ASSERT_TRUE (write (file, content));
        testing::internal::CaptureStderr();
        EXPECT_EQ (SettingsFile::read (file), nullptr);
        // Fetching the text also ends the capture; GoogleTest allows one stderr capture at a time,
        // so the next round could not start without it.
        testing::internal::GetCapturedStderr();
    }

    juce::StringArray kept;

    for (const auto& aside : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.unreadable"))
        kept.add (aside.loadFileAsString());

    // A directory listing comes in no fixed order, so the contents are sorted before they are
    // compared.
    kept.sort (false);
    EXPECT_EQ (kept, juce::StringArray ({ "first", "second", "third" }));
}

// A settings file that is there but cannot be read now is not a corrupt one: it stays as it is, unread and never
// written over by the defaults used meanwhile, and the next read takes its values. Out of descriptors, the file
// cannot be opened; a FIFO or a folder is never opened at all.
TEST_F (SettingsFileTest, AFileThatCannotBeReadNowIsKeptAndNeverWrittenOver)
{
    const auto stored = properties ("<VALUE name=\"key\" val=\"stored\"/>");
    ASSERT_TRUE (write (file, stored));

    {
        // The sanitizer checks the type of an object it has not seen through descriptors of its own: one is made
        // first, while there are descriptors.
        SettingsFile::open (Paths::getSettingsFile ("Seen"), xmlOptions());
        // The capture needs a descriptor of its own, so it starts before the squeeze takes them.
        testing::internal::CaptureStderr();
        DescriptorSqueeze squeeze (8);
        auto opened = SettingsFile::open (file, xmlOptions());
        // Descriptors are freed before the value is set and the object destroyed, the two moments
        // at which a PropertiesFile saves. A write could now succeed, so the unchanged file below
        // shows that none was made.
        squeeze.releaseAll();
        opened->setValue ("key", "default");
        opened.reset();
        const juce::String said (testing::internal::GetCapturedStderr());
        EXPECT_TRUE (said.startsWith ("ERROR: settings file " + file.getFullPathName() + " cannot be opened: "))
            << said;
        EXPECT_TRUE (said.contains ("kept as it is, defaults used for now")) << said;
    }

    EXPECT_EQ (file.loadFileAsString(), stored) << "kept, and not written over";
    EXPECT_FALSE (file.getSiblingFile ("QX Network.ini.unreadable").exists());
    EXPECT_EQ (SettingsFile::open (file, xmlOptions())->getValue ("key"), "stored") << "read once it can be";

    const auto fifo = Paths::getSettingsFile ("QX Pipe");
    const auto folder = Paths::getSettingsFile ("QX Folder");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (folder.createDirectory());
    // Offers the FIFO's reader valid settings, so an open for reading would be noticed through
    // fedAnyReader instead of blocking the test.
    const FifoFeeder feeder ({ fifo }, stored);

    for (const auto& [item, kind] : { std::pair (fifo, "a FIFO"), std::pair (folder, "a folder") })
    {
        testing::internal::CaptureStderr();
        // The opened object is a temporary, destroyed at the end of this statement, so any message
        // from saving is captured too. The exact comparison below then proves that there was just
        // the one.
        SettingsFile::open (item, xmlOptions())->setValue ("key", "default");
        EXPECT_EQ (juce::String (testing::internal::GetCapturedStderr()),
                   "ERROR: settings file " + item.getFullPathName() + " is not a regular file (" + kind
                       + "); kept as it is, defaults used for now\n");
    }

    struct stat info
    {
    };
    // lstat examines the path without opening it or following a link, so it cannot block on the
    // FIFO, and it would notice a regular file written in its place.
    EXPECT_TRUE (::lstat (fifo.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode));
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_FALSE (feeder.fedAnyReader());
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.unreadable").size(), 0);
}

// A stored number is a whole JSON number or it is not used, with the file, the key and the text named; every number
// the file itself writes reads back the same.
TEST_F (SettingsFileTest, NumbersAreReadWholeOrNotAtAll)
{
    auto opened = SettingsFile::open (file, xmlOptions());

    for (const auto* text : malformedIntegers())
    {
        opened->setValue ("n", text);
        testing::internal::CaptureStderr();
        EXPECT_FALSE (SettingsFile::intValue (*opened, "n")) << text;
        EXPECT_EQ (testing::internal::GetCapturedStderr(),
                   ("ERROR: " + file.getFullPathName() + ": setting n holds \"" + text
                    + "\", which is no whole number within 32 bits; it is not used\n")
                       .toStdString());
    }

    for (const auto* text : kMalformedNumbers)
    {
        opened->setValue ("n", text);
        testing::internal::CaptureStderr();
        EXPECT_FALSE (SettingsFile::doubleValue (*opened, "n")) << text;
        EXPECT_EQ (testing::internal::GetCapturedStderr(), ("ERROR: " + file.getFullPathName() + ": setting n holds \""
                                                            + text + "\", which is no number; it is not used\n")
                                                               .toStdString());
    }

    EXPECT_FALSE (SettingsFile::intValue (*opened, "missing"));
    EXPECT_FALSE (SettingsFile::doubleValue (*opened, "missing"));

    // Zero and both ends of the 32-bit range. The lowest value is written as a subtraction because
    // 2147483648 does not fit an int.
    for (const int value : { 0, -12, 2147483647, -2147483647 - 1 })
    {
        opened->setValue ("n", value);
        EXPECT_EQ (SettingsFile::intValue (*opened, "n"), value);
    }

    // The comparison is exact, so the stored text must carry enough digits to give back the very
    // same double, for small, large and negative values alike.
    for (const double value : { 0.4, -0.5, 1.0e-5, 123456.789, 1.0e20, -3.0 })
    {
        opened->setValue ("n", value);
        EXPECT_EQ (SettingsFile::doubleValue (*opened, "n"), value) << opened->getValue ("n");
    }
}

// A switch reads only as the file writes one, 1 or 0; any other text is named and not used, so the caller's default
// holds instead of the framework's reading ("2" and "1abc" on, "true" off).
TEST_F (SettingsFileTest, SwitchesReadOnlyAsTheFileWritesThem)
{
    auto opened = SettingsFile::open (file, xmlOptions());

    for (const bool value : { true, false })
    {
        opened->setValue ("s", value);
        EXPECT_EQ (SettingsFile::boolValue (*opened, "s"), value);
    }

    auto texts = malformedIntegers();
    // Some of these are sound numbers that intValue would accept, such as "2" and "-1", and "01"
    // and "1.0" even equal one. The text itself must match, not its numeric value.
    texts.insert (texts.end(), { "2", "-1", "true", "false", "yes", "on", "", "1.0", "01" });

    for (const auto* text : texts)
    {
        opened->setValue ("s", text);
        testing::internal::CaptureStderr();
        EXPECT_FALSE (SettingsFile::boolValue (*opened, "s")) << text;
        EXPECT_EQ (testing::internal::GetCapturedStderr(), ("ERROR: " + file.getFullPathName() + ": setting s holds \""
                                                            + text + "\", which is neither 1 nor 0; it is not used\n")
                                                               .toStdString());
    }

    // An absent key is normal and stays silent; only a value that is present and malformed is
    // reported.
    testing::internal::CaptureStderr();
    EXPECT_FALSE (SettingsFile::boolValue (*opened, "missing"));
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "");
}
