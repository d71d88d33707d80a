#include "platform/files/RegularFileReader.h"

#include "TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using Outcome = RegularFileReader::Outcome;

class RegularFileReaderTest : public ::testing::Test
{
protected:
    juce::File item (const char* name) const { return home.getHome().getChildFile (name); }

    TempHome home;
};

// Whatever stands at the path, the read ends at once: only a regular file is opened, and the problem names the file.
TEST_F (RegularFileReaderTest, OnlyRegularFilesAreReadAndEveryRefusalNamesTheFile)
{
    ASSERT_TRUE (item ("folder").createDirectory());
    ASSERT_EQ (::mkfifo (item ("fifo").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (item ("zero"), true));
    ASSERT_TRUE (item ("fifo").createSymbolicLink (item ("link to fifo"), true));
    ASSERT_TRUE (item ("gone").createSymbolicLink (item ("dangling"), true));

    const struct
    {
        const char* name;
        Outcome outcome;
        const char* says;
    } cases[] = {
        { "folder", Outcome::notRegular, "is not a regular file (a folder)" },
        { "fifo", Outcome::notRegular, "is not a regular file (a FIFO)" },
        { "zero", Outcome::notRegular, "is not a regular file (a link to a character device)" },
        { "link to fifo", Outcome::notRegular, "is not a regular file (a link to a FIFO)" },
        { "dangling", Outcome::missing, "does not exist" },
        { "missing", Outcome::missing, "does not exist" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto result = RegularFileReader::read (item (c.name), RegularFileReader::Kind::session);
        EXPECT_EQ (result.outcome, c.outcome);
        EXPECT_EQ (result.problem, "session " + item (c.name).getFullPathName() + " " + c.says);
        EXPECT_EQ (result.bytes.getSize(), 0u);
    }
}

// The limit counts the bytes read: a file at the limit is read whole, one byte more is refused, and what the file
// reports as its size plays no part (a /proc file reports 0 and holds text).
TEST_F (RegularFileReaderTest, FilesAreReadUpToTheLimitByTheBytesActuallyRead)
{
    const auto file = item ("ten.txt");
    ASSERT_TRUE (file.replaceWithText ("0123456789"));

    const auto whole = RegularFileReader::read (file, 10);
    ASSERT_TRUE (whole.wasRead());
    EXPECT_EQ (whole.text(), "0123456789");
    EXPECT_TRUE (whole.problem.isEmpty());

    const auto over = RegularFileReader::read (file, 9);
    EXPECT_EQ (over.outcome, Outcome::tooLarge);
    EXPECT_EQ (over.problem, "file " + file.getFullPathName() + " is larger than 9 bytes");

    const auto reportedEmpty = RegularFileReader::read (juce::File ("/proc/self/status"), 1 << 20);
    ASSERT_TRUE (reportedEmpty.wasRead());
    EXPECT_TRUE (reportedEmpty.text().contains ("Pid:"));
    EXPECT_EQ (RegularFileReader::read (juce::File ("/proc/self/status"), 16).outcome, Outcome::tooLarge);

    // Text skips a byte-order mark and replaces bytes that are no UTF-8.
    ASSERT_TRUE (file.replaceWithData ("\xef\xbb\xbfok\xff", 6));
    EXPECT_EQ (RegularFileReader::read (file, 10).text(), juce::String::fromUTF8 ("ok\xef\xbf\xbd"));

    // An empty file is read, with nothing in it.
    ASSERT_TRUE (file.deleteFile() && file.create().wasOk());
    const auto empty = RegularFileReader::read (file, 10);
    EXPECT_TRUE (empty.wasRead());
    EXPECT_EQ (empty.bytes.getSize(), 0u);
}

TEST_F (RegularFileReaderTest, AFileThatCannotBeOpenedIsToldApartFromAMissingOne)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file permissions do not bind the superuser";

    const auto file = item ("private.txt");
    ASSERT_TRUE (file.replaceWithText ("secret"));
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0), 0);

    const auto result = RegularFileReader::read (file, RegularFileReader::Kind::settings);
    EXPECT_EQ (result.outcome, Outcome::cannotOpen);
    EXPECT_EQ (result.problem, "settings file " + file.getFullPathName() + " cannot be opened: Permission denied");
}
