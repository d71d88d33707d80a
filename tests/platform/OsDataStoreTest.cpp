/*
 * Exercises a store of unsigned 32-bit values that lie in a text file as lines of the form key
 * path|name=value. The tests work from both ends: they set and get values through the calls, and
 * they write the file by hand or look at its text and its identity on disk. That works because a
 * get reflects the file as it is at that moment, unless a held value in memory stands in front of
 * it. Failures come back as result codes, and a failed get leaves the caller's variable as it was.
 */
#include "platform/osdata/OsDataStore.h"

#include "platform/paths/Paths.h"

#include "MalformedNumbers.h"
#include "TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace
{
const char* const key = "Software\\Brenmoor\\Fluxon\\Vexa-2 Settings";

// Folds every failure into an empty optional, so a test that cares which error it was calls
// OsDataGetVal itself. The preset 4711 makes a write by a failed read visible.
std::optional<std::uint32_t> read (const char* keyPath, const char* name)
{
    std::uint32_t value = 4711;
    const auto result = QX::OsDataGetVal (keyPath, name, &value, 0);

    if (result != QX::osDataNoError)
    {
        EXPECT_EQ (value, 4711u) << "a failed read leaves the value alone";
        return std::nullopt;
    }

    return value;
}

/** The file's inode and change time: a rewrite through a temporary file and a rename changes both. */
std::pair<ino_t, std::int64_t> identity (const juce::File& file)
{
    // The struct keyword is needed because stat is also the name of the function.
    struct stat info
    {
    };

    // A file that cannot be examined gives a pair of zeros, and two such pairs compare equal. The
    // callers therefore take an identity only after a set has succeeded.
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return {};

    // Seconds and nanoseconds become one count, so 2 s and 5 ns give 2000000005 and two rewrites
    // within the same second can still be told apart.
    return { info.st_ino, (std::int64_t) info.st_ctim.tv_sec * 1000000000 + info.st_ctim.tv_nsec };
}
} // namespace

class OsDataStoreTest : public ::testing::Test
{
protected:
    // Has to stay above file: members are initialised in this order, and the path must be worked
    // out with the temporary home in place.
    TempHome temp;
    juce::File file = Paths::getOsDataStoreFile();
};

TEST_F (OsDataStoreTest, MissingValuesReadAsFailures)
{
    std::uint32_t value = 0;
    EXPECT_EQ (QX::OsDataGetVal (key, "ChainingEnabled", &value, 0), QX::osDataNotFound);
    // A get must not create the store.
    EXPECT_FALSE (file.exists());

    // Zero is stored on purpose, since only the result code tells a stored zero from a missing
    // value.
    ASSERT_EQ (QX::OsDataSetVal (key, "ChainingEnabled", 0, 0), QX::osDataNoError);
    EXPECT_EQ (read (key, "ChainingEnabled"), 0u);
    EXPECT_FALSE (read (key, "UseSystemThread").has_value());
    EXPECT_FALSE (read ("Software\\Brenmoor\\Fluxon\\Vexa Quenlix", "ChainingEnabled").has_value())
        << "values are kept per key path";
}

// A stored text that is no whole number within 32 bits counts as missing, so the caller keeps its default, and the
// text is named; never a prefix of it, never a wrapped number.
TEST_F (OsDataStoreTest, ValuesThatAreNoWholeNumberAreNamedAndCountAsMissing)
{
    std::vector<juce::String> texts;

    for (const auto* text : malformedIntegers())
        texts.push_back (text);

    // 4294967296 is one past the largest value and would wrap to 0, and -1 would wrap to
    // 4294967295.
    for (const auto* text : { "4294967296", "-1", "1.0", "" })
        texts.push_back (text);

    for (const auto& text : texts)
    {
        // Each round replaces the whole file, so the text under test is its only line.
        ASSERT_TRUE (file.replaceWithText (juce::String (key) + "|Headroom=" + text + "\n"));
        testing::internal::CaptureStderr();
        EXPECT_FALSE (read (key, "Headroom").has_value()) << text;
        // The whole captured output is compared, so one read must give exactly one message. The
        // key's backslashes are doubled in the message, while the file holds them single.
        EXPECT_EQ (testing::internal::GetCapturedStderr(),
                   ("ERROR: " + file.getFullPathName() + ": " + juce::String (key).replace ("\\", "\\\\")
                    + "|Headroom holds \"" + text
                    + "\", which is no whole number from 0 to 4294967295; it is not used\n")
                       .toStdString());
    }

    // What the store writes reads back, blanks around it allowed.
    for (const std::uint32_t value : { 0u, 7u, 4294967295u })
    {
        // On the first pass the file still holds the last malformed line, so a set must also
        // succeed over a value that cannot be read.
        ASSERT_EQ (QX::OsDataSetVal (key, "Headroom", value, 0), QX::osDataNoError);
        EXPECT_EQ (read (key, "Headroom"), value);
    }

    ASSERT_TRUE (file.replaceWithText (juce::String (key) + "|Headroom= 12 \n"));
    EXPECT_EQ (read (key, "Headroom"), 12u);
}

TEST_F (OsDataStoreTest, SetsReplaceValuesAndKeepTheRestOfTheFile)
{
    // The start has a comment, a value of another key, the same value on two lines and a line that
    // holds no number. The sets below may change only the doubled one and add a new one.
    ASSERT_TRUE (file.replaceWithText ("# kept comment\n"
                                       "Other\\Key|Name=17\n"
                                       "Software\\Brenmoor\\Fluxon\\Vexa-2 Settings|AssumeMaxLoad=1\n"
                                       "Software\\Brenmoor\\Fluxon\\Vexa-2 Settings|AssumeMaxLoad=1\n"
                                       "Software\\Brenmoor\\Fluxon\\Vexa-2 Settings|Broken=twelve\n"));
    EXPECT_EQ (read ("Other\\Key", "Name"), 17u);
    EXPECT_FALSE (read (key, "Broken").has_value()) << "a value that is not a number counts as missing";

    ASSERT_EQ (QX::OsDataSetVal (key, "AssumeMaxLoad", 0, 0), QX::osDataNoError);
    // The largest value shows that numbers are written unsigned; as a signed number it would be
    // -1, which the store refuses to read.
    ASSERT_EQ (QX::OsDataSetVal (key, "BandwidthPercentHeadroom", 4294967295u, 0), QX::osDataNoError);

    EXPECT_EQ (read (key, "AssumeMaxLoad"), 0u);
    EXPECT_EQ (read (key, "BandwidthPercentHeadroom"), 4294967295u);
    EXPECT_EQ (read ("Other\\Key", "Name"), 17u);

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("# kept comment"));
    EXPECT_TRUE (text.contains ("Broken=twelve"));
    // First and last position agree only if the name occurs once, so the set has merged the two
    // lines into one. The read above already showed that the name is there.
    EXPECT_EQ (text.indexOf ("AssumeMaxLoad"), text.lastIndexOf ("AssumeMaxLoad")) << "one line per value";
}

TEST_F (OsDataStoreTest, EveryGetSeesHandEditsAtOnce)
{
    ASSERT_EQ (QX::OsDataSetVal (key, "UseSystemThread", 1, 0), QX::osDataNoError);
    // The edit goes past the store's own calls, so a remembered value would still answer 1.
    ASSERT_TRUE (file.replaceWithText (file.loadFileAsString().replace ("UseSystemThread=1", "UseSystemThread=0")));
    EXPECT_EQ (read (key, "UseSystemThread"), 0u);
}

TEST_F (OsDataStoreTest, RefusesNamesItCannotHoldAndAStoreItCannotRead)
{
    // In a line, | ends the key path, = ends the name and a line end ends the value. A key path or
    // name holding one of them could not be found again, so both arguments are refused alike.
    for (const auto* bad : { "", "a|b", "a=b", "a\nb" })
    {
        EXPECT_EQ (QX::OsDataSetVal (key, bad, 1, 0), QX::osDataBadArgument) << bad;
        EXPECT_EQ (QX::OsDataSetVal (bad, "Name", 1, 0), QX::osDataBadArgument) << bad;
    }

    EXPECT_EQ (QX::OsDataGetVal (key, "Name", nullptr, 0), QX::osDataBadArgument);
    EXPECT_EQ (QX::OsDataGetVal (nullptr, "Name", nullptr, 0), QX::osDataBadArgument);
    // The refused calls above must not have left a file behind.
    EXPECT_FALSE (file.exists());

    // Something that exists at the store's place but cannot be read is not replaced.
    ASSERT_TRUE (file.createDirectory());
    // Its survival shows at the end that the failed set removed nothing from the directory.
    ASSERT_TRUE (file.getChildFile ("keep").create());
    EXPECT_EQ (QX::OsDataSetVal (key, "UseSystemThread", 1, 0), QX::osDataCannotWrite);
    EXPECT_FALSE (read (key, "UseSystemThread").has_value());
    EXPECT_TRUE (file.getChildFile ("keep").existsAsFile());
}

TEST_F (OsDataStoreTest, ASetOfTheStoredValueWritesNothing)
{
    ASSERT_EQ (QX::OsDataSetVal (key, "UseSystemThread", 1, 0), QX::osDataNoError);
    const auto written = identity (file);

    ASSERT_EQ (QX::OsDataSetVal (key, "UseSystemThread", 1, 0), QX::osDataNoError);
    // The text would be the same after a rewrite, so only the identity can show that the file was
    // left alone.
    EXPECT_EQ (identity (file), written);

    ASSERT_EQ (QX::OsDataSetVal (key, "UseSystemThread", 0, 0), QX::osDataNoError);
    EXPECT_NE (identity (file), written);
    EXPECT_EQ (read (key, "UseSystemThread"), 0u);

    // Two lines of the value, even of the same number, are put right by a set.
    ASSERT_TRUE (file.appendText (juce::String (key) + "|UseSystemThread=0\n"));
    // The number is already stored, yet this set may not be skipped as the earlier one was:
    // skipping is right only when the value stands on a single line.
    ASSERT_EQ (QX::OsDataSetVal (key, "UseSystemThread", 0, 0), QX::osDataNoError);
    const auto text = file.loadFileAsString();
    EXPECT_EQ (text.indexOf ("UseSystemThread"), text.lastIndexOf ("UseSystemThread"));
}

TEST_F (OsDataStoreTest, AHeldValueAnswersFromMemoryUntilTheHoldEnds)
{
    ASSERT_EQ (QX::OsDataSetVal (key, "PluginBarDisabled", 0, 0), QX::osDataNoError);
    const auto written = identity (file);
    {
        // The hold lasts as long as this object, and it covers just this one name under this key.
        const QX::OsDataHeldValue outer (key, "PluginBarDisabled", 1);
        EXPECT_EQ (read (key, "PluginBarDisabled"), 1u);
        EXPECT_FALSE (read (key, "ChainingEnabled").has_value()) << "other values are read from the file";
        {
            const QX::OsDataHeldValue inner (key, "PluginBarDisabled", 0);
            EXPECT_EQ (read (key, "PluginBarDisabled"), 0u) << "the latest hold answers";
        }
        // The end of the inner hold uncovers the outer one, not the 0 in the file.
        EXPECT_EQ (read (key, "PluginBarDisabled"), 1u);
        EXPECT_EQ (identity (file), written) << "a hold writes nothing";
        EXPECT_TRUE (file.loadFileAsString().contains ("PluginBarDisabled=0"));

        // A set meanwhile is stored, and answers once the hold ends.
        ASSERT_EQ (QX::OsDataSetVal (key, "PluginBarDisabled", 5, 0), QX::osDataNoError);
        EXPECT_EQ (read (key, "PluginBarDisabled"), 1u);
    }
    // Neither the held 1 nor the 0 from before the hold: ending a hold puts nothing back, it only
    // lets the file answer again.
    EXPECT_EQ (read (key, "PluginBarDisabled"), 5u);

    // A hold of a value the store cannot name holds nothing.
    const QX::OsDataHeldValue bad (key, "a|b", 1);
    EXPECT_EQ (read (key, "PluginBarDisabled"), 5u);
}
