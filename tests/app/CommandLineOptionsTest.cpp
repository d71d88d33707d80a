#include "TempHome.h"

#include "app/CommandLineOptions.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

TEST (CommandLineOptionsTest, HelpAndVersionEndTheRunAndUnknownArgumentsAreNamed)
{
    TempHome temp;
    const auto folder = temp.getHome();
    ASSERT_TRUE (folder.getChildFile ("Live Set.vexamix").replaceWithText ("<x/>"));
    ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("x"));

    const struct
    {
        juce::StringArray arguments;
        bool help, version;
        juce::StringArray ignoredWords;
    } cases[] = {
        { {}, false, false, {} },
        { { "--help" }, true, false, {} },
        { { "-h", "-silent" }, true, false, {} },
        { { "--VERSION" }, false, true, {} },
        { { "-Silent", "-QUIT", "-config", "-newsesion", "-addlogin", "-removelogin" }, false, false, {} },
        { { "Live Set.vexamix", folder.getChildFile ("Live Set.vexamix").getFullPathName() }, false, false, {} },
        // The words of a hardware test are its own, whatever they look like.
        { { "-test", "GetParams", "--help", "~/out.txt" }, false, false, {} },
        { { "-newsession", "--verbose" }, false, false, { "-newsession", "--verbose" } },
        { { "Missing.vexamix", "notes.txt", "typo" }, false, false, { "Missing.vexamix", "notes.txt", "typo" } },
        { { "-silent", "-test" }, false, false, { "-test" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        const auto reading = CommandLineOptions::read (c.arguments, folder);
        EXPECT_EQ (reading.help, c.help);
        EXPECT_EQ (reading.version, c.version);
        ASSERT_EQ (reading.ignored.size(), c.ignoredWords.size()) << reading.ignored.joinIntoString ("\n");

        for (int i = 0; i < c.ignoredWords.size(); ++i)
        {
            EXPECT_TRUE (reading.ignored[i].startsWith ("WARNING: ")) << reading.ignored[i];
            EXPECT_TRUE (reading.ignored[i].contains (c.ignoredWords[i].quoted())) << reading.ignored[i];
        }

        // What is ignored goes no further: the run acts on the rest, in its order.
        auto kept = c.arguments;

        for (const auto& word : c.ignoredWords)
            kept.removeString (word);

        EXPECT_EQ (reading.kept, kept);
    }

    // Why a session named is ignored: a folder by that name is said to be a folder.
    ASSERT_TRUE (folder.getChildFile ("Old Sets.vexamix").createDirectory());
    const auto reading = CommandLineOptions::read ({ "Old Sets.vexamix", "Missing.vexamix" }, folder);
    ASSERT_EQ (reading.ignored.size(), 2);
    EXPECT_TRUE (reading.ignored[0].endsWith ("ignored: it is a folder")) << reading.ignored[0];
    EXPECT_TRUE (reading.ignored[1].endsWith ("ignored: there is no such file")) << reading.ignored[1];
}

TEST (CommandLineOptionsTest, TheUsageNamesTheProgramAsStartedItsFoldersAndItsEnvironment)
{
    TempHome temp;
    const auto usage = CommandLineOptions::usage ("korvala");
    EXPECT_TRUE (usage.startsWith ("Usage: korvala [OPTION...]")) << usage;
    EXPECT_TRUE (usage.contains ("\n       korvala -test COMMAND")) << usage;

    for (const auto& folder :
         { Paths::getConfigFolder(), Paths::getDefaultSessionsFolder(), Paths::getSnapshotsFolder(),
           Paths::getMakerSupportFolder(), Paths::getAutostartFolder() })
        EXPECT_TRUE (usage.contains (" " + folder.getFullPathName() + "\n")) << folder.getFullPathName();

    for (const auto* variable : { "KORVALA_SIMULATION ", "KORVALA_SIMULATION_LOG", "GDK_SCALE", "XDG_CONFIG_HOME" })
        EXPECT_TRUE (usage.contains (variable)) << variable;
}
