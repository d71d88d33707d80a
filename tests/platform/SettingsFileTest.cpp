#include "platform/files/SettingsFile.h"

#include "platform/paths/Paths.h"

#include "TempHome.h"

#include <gtest/gtest.h>

namespace
{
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

juce::String escapedValue (const juce::String& xmlText)
{
    return "<VALUE name=\"deep\" val=\"" + xmlText.replace ("<", "&lt;").replace (">", "&gt;") + "\"/>";
}

// The exact bytes (replaceWithText would write CR LF, replaceWithData deletes the file for no bytes).
bool write (const juce::File& file, const juce::String& text)
{
    return text.isEmpty() ? file.create().wasOk() : file.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

juce::PropertiesFile::Options xmlOptions()
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 0;
    return options;
}
} // namespace

class SettingsFileTest : public ::testing::Test
{
protected:
    TempHome home;
    juce::File file = Paths::getSettingsFile ("QX Network");
};

TEST_F (SettingsFileTest, FilesThatDoNotParseAreKeptAsideAndDefaultsAreUsed)
{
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

        testing::internal::CaptureStdout();
        const auto opened = SettingsFile::open (file, xmlOptions());
        const auto log = juce::String (testing::internal::GetCapturedStdout());

        EXPECT_EQ (opened->getValue ("key", "default"), "default");
        EXPECT_FALSE (file.exists());

        const auto aside = file.getSiblingFile ("QX Network.ini.unreadable");
        EXPECT_TRUE (aside.loadFileAsString() == content) << "kept unchanged under another name";
        EXPECT_EQ (log.trim(), "ERROR: settings file " + file.getFullPathName() + " does not parse; kept as "
                                   + aside.getFullPathName() + ", defaults used");

        opened->setValue ("key", "saved");
        EXPECT_TRUE (opened->saveIfNeeded());
        EXPECT_EQ (SettingsFile::open (file, xmlOptions())->getValue ("key"), "saved")
            << "the defaults are written to the usual place";

        aside.deleteFile();
        file.deleteFile();
    }
}

TEST_F (SettingsFileTest, ReadableFilesAreReadInPlace)
{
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

    EXPECT_EQ (SettingsFile::read (Paths::getSettingsFile ("Missing")), nullptr);
    EXPECT_FALSE (Paths::getSettingsFile ("Missing").exists());
}

TEST_F (SettingsFileTest, EarlierAsideFilesAreNotOverwritten)
{
    for (const auto& content : { "first", "second", "third" })
    {
        ASSERT_TRUE (write (file, content));
        testing::internal::CaptureStdout();
        EXPECT_EQ (SettingsFile::read (file), nullptr);
        testing::internal::GetCapturedStdout();
    }

    juce::StringArray kept;

    for (const auto& aside : file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*.unreadable"))
        kept.add (aside.loadFileAsString());

    kept.sort (false);
    EXPECT_EQ (kept, juce::StringArray ({ "first", "second", "third" }));
}
