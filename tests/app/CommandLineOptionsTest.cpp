#include "TempHome.h"

#include "app/CommandLineOptions.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
juce::String text (const std::string& line)
{
    return juce::String::fromUTF8 (line.data(), (int) line.size());
}
} // namespace

TEST (CommandLineOptionsTest, HelpAndVersionEndTheRunAndUnknownArgumentsAreNamed)
{
    TempHome temp;
    const auto folder = temp.getHome();
    const auto live = folder.getChildFile ("Live Set.vexamix");
    ASSERT_TRUE (live.replaceWithText ("<x/>"));
    ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("x"));

    const struct
    {
        juce::StringArray arguments;
        bool help, version;
        juce::StringArray ignoredWords;
        juce::StringArray kept;
    } cases[] = {
        { {}, false, false, {}, {} },
        { { "--help" }, true, false, {}, { "--help" } },
        { { "-h", "-silent" }, true, false, {}, { "-h", "-silent" } },
        { { "--VERSION" }, false, true, {}, { "--VERSION" } },
        { { "-Silent", "-QUIT", "-config", "-newsesion", "-addlogin", "-removelogin" },
          false,
          false,
          {},
          { "-Silent", "-QUIT", "-config", "-newsesion", "-addlogin", "-removelogin" } },
        // A session file goes on as its full path, found from the launching folder.
        { { "Live Set.vexamix", live.getFullPathName() },
          false,
          false,
          {},
          { live.getFullPathName(), live.getFullPathName() } },
        // The words of a hardware test are its own, whatever they look like.
        { { "-test", "GetParams", "--help", "~/out.txt" },
          false,
          false,
          {},
          { "-test", "GetParams", "--help", "~/out.txt" } },
        { { "-newsession", "--verbose" }, false, false, { "-newsession", "--verbose" }, {} },
        { { "Missing.vexamix", "notes.txt", "typo" }, false, false, { "Missing.vexamix", "notes.txt", "typo" }, {} },
        { { "-silent", "-test" }, false, false, { "-test" }, { "-silent" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto reading = CommandLineOptions::read (c.arguments, folder);
        EXPECT_EQ (reading.help, c.help);
        EXPECT_EQ (reading.version, c.version);
        EXPECT_EQ (reading.refused, "");
        ASSERT_EQ ((int) reading.ignored.size(), c.ignoredWords.size());

        for (int i = 0; i < c.ignoredWords.size(); ++i)
        {
            EXPECT_TRUE (text (reading.ignored[(size_t) i]).startsWith ("WARNING: ")) << reading.ignored[(size_t) i];
            EXPECT_TRUE (text (reading.ignored[(size_t) i]).contains (c.ignoredWords[i].quoted()))
                << reading.ignored[(size_t) i];
        }

        // What is ignored goes no further: the run acts on the rest, in its order.
        EXPECT_EQ (reading.kept, c.kept);
    }

    // Why a session named is ignored: a folder by that name is said to be a folder.
    ASSERT_TRUE (folder.getChildFile ("Old Sets.vexamix").createDirectory());
    const auto reading = CommandLineOptions::read (juce::StringArray { "Old Sets.vexamix", "Missing.vexamix" }, folder);
    ASSERT_EQ (reading.ignored.size(), 2u);
    EXPECT_TRUE (text (reading.ignored[0]).endsWith ("ignored: it is a folder")) << reading.ignored[0];
    EXPECT_TRUE (text (reading.ignored[1]).endsWith ("ignored: there is no such file")) << reading.ignored[1];
}

// Each argument is one name, whatever it holds: blanks, tabs, quotation marks and apostrophes never split or cut
// it, and a file named alike by a piece of it is never taken in its place. A name that is not UTF-8 cannot be
// opened, and says so rather than "no such file".
TEST (CommandLineOptionsTest, EachArgumentNamesItsOwnFileWhateverItHolds)
{
    TempHome temp;
    const auto folder = temp.getHome();

    for (const auto* name : { "tab\tname.vexamix", "name.vexamix", "a\"b c.vexamix", "Bob's.vexamix", "b c.vexamix" })
        ASSERT_TRUE (folder.getChildFile (name).replaceWithText ("<x/>")) << name;

    const std::string latin1Name = "K\xe5nal.vexamix";
    {
        const auto path = folder.getFullPathName().toStdString() + "/" + latin1Name;
        std::FILE* file = std::fopen (path.c_str(), "w");
        ASSERT_NE (file, nullptr);
        std::fclose (file);
    }

    const auto reading =
        CommandLineOptions::read (std::vector<std::string> { "tab\tname.vexamix", "a\"b c.vexamix", "Bob's.vexamix",
                                                             "-silent", latin1Name, "Gone\xff.vexamix" },
                                  folder);

    EXPECT_EQ (reading.kept, (juce::StringArray { folder.getChildFile ("tab\tname.vexamix").getFullPathName(),
                                                  folder.getChildFile ("a\"b c.vexamix").getFullPathName(),
                                                  folder.getChildFile ("Bob's.vexamix").getFullPathName(),
                                                  juce::String ("-silent") }));
    ASSERT_EQ (reading.ignored.size(), 2u);
    EXPECT_EQ (reading.ignored[0], "WARNING: \"" + latin1Name
                                       + "\" ignored: its name is not UTF-8 text, and Korvala opens only files named "
                                         "in UTF-8");
    EXPECT_EQ (reading.ignored[1], "WARNING: \"Gone\xff.vexamix\" ignored: there is no such file");

    // A hardware test with a word that is not text is refused whole.
    const auto test = CommandLineOptions::read (std::vector<std::string> { "-test", "GetParams", "/tmp/\xff" }, folder);
    EXPECT_TRUE (test.kept.isEmpty());
    EXPECT_TRUE (test.refused.startsWith ("ERROR: the hardware test was not carried out")) << test.refused;
}

// A hardware test that names no test command could never be carried out: it is refused before anything starts,
// with the commands there are.
TEST (CommandLineOptionsTest, ALineWithoutATestCommandIsRefusedBeforeTheRunStarts)
{
    TempHome temp;

    for (const auto& line :
         { juce::StringArray { "-test", "Blink" }, juce::StringArray { "-TEST", "getparamsx", "/a" } })
    {
        const auto reading = CommandLineOptions::read (line, temp.getHome());
        EXPECT_TRUE (reading.kept.isEmpty());
        EXPECT_TRUE (reading.refused.startsWith ("ERROR: the hardware test " + line.joinIntoString (" ").quoted()
                                                 + " was not carried out: " + line[1].quoted()
                                                 + " is not a test command (Clock, "))
            << reading.refused;

        testing::internal::CaptureStderr();
        EXPECT_EQ (CommandLineOptions::answer ("korvala", reading), 1);
        EXPECT_EQ (testing::internal::GetCapturedStderr(), reading.refused.toStdString() + "\n");
    }

    const juce::StringArray known { "-test", "getparams", "/tmp/report.txt" };
    const auto reading = CommandLineOptions::read (known, temp.getHome());
    EXPECT_EQ (reading.kept, known);
    EXPECT_EQ (CommandLineOptions::answer ("korvala", reading), -1);
}

TEST (CommandLineOptionsTest, TheUsageNamesTheProgramAsStartedItsFoldersAndItsEnvironmentAndCreatesNone)
{
    TempHome temp;
    const auto everything = [&temp]
    { return temp.getHome().findChildFiles (juce::File::findFilesAndDirectories, true); };
    const auto before = everything();
    const auto usage = CommandLineOptions::usage ("korvala");
    EXPECT_TRUE (usage.startsWith ("Usage: korvala [OPTION...]")) << usage;
    EXPECT_TRUE (usage.contains ("\n       korvala -test COMMAND")) << usage;

    // Naming the folders makes none of them.
    EXPECT_EQ (everything(), before) << everything().getLast().getFullPathName();

    for (const auto& folder :
         { Paths::getConfigFolder(), Paths::getDefaultSessionsFolder(), Paths::getSnapshotsFolder(),
           Paths::getMakerSupportFolder(), Paths::getAutostartFolder() })
        EXPECT_TRUE (usage.contains (" " + folder.getFullPathName() + "\n")) << folder.getFullPathName();

    // Every variable the program reads.
    for (const auto* variable :
         { "KORVALA_SIMULATION ", "KORVALA_SIMULATION_LOG", "GDK_SCALE", "DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
           "XDG_RUNTIME_DIR", "HOME", "USER", "XDG_DATA_DIRS" })
        EXPECT_TRUE (usage.contains (variable)) << variable;
}
