/*
 * Checks launching the meter application: from the tools folder, from an installed desktop entry,
 * and the alert shown when neither works. The fixture gives each test a temporary home, a private
 * XDG_DATA_DIRS and scripted prompts that record alerts. Programs are small shell scripts that
 * leave their arguments in a file, which the test waits for and compares.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "platform/desktop/DesktopEntry.h"
#include "platform/desktop/DesktopIntegration.h"
#include "platform/paths/Paths.h"
#include "platform/prompt/ScriptedPromptService.h"

#include "MessagePump.h"
#include "ScopedScriptedPrompts.h"
#include "TempHome.h"
#include "TestPrinters.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

class MeterApplicationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the search for desktop entries into the temporary home, so an entry installed on
        // the machine cannot change the result. The old value is copied, since setenv may
        // invalidate the pointer, and nullopt keeps "unset" apart from "empty" for TearDown.
        const char* dirs = std::getenv ("XDG_DATA_DIRS");
        savedDataDirs = dirs != nullptr ? std::optional<std::string> (dirs) : std::nullopt;
        ::setenv ("XDG_DATA_DIRS", temp.getHome().getChildFile ("system-share").getFullPathName().toRawUTF8(), 1);
        scriptedPrompts.emplace();
        prompts = &**scriptedPrompts;
    }

    void TearDown() override
    {
        scriptedPrompts.reset();

        if (savedDataDirs)
            ::setenv ("XDG_DATA_DIRS", savedDataDirs->c_str(), 1);
        else
            ::unsetenv ("XDG_DATA_DIRS");
    }

    /** A program that writes its arguments, one a line, into the file "started". */
    juce::File writeProgram (const juce::File& file)
    {
        EXPECT_TRUE (file.getParentDirectory().createDirectory());
        // The script writes to a temporary name and then renames it, so waitForStart cannot see a
        // half-written file. The "\n" line ending matters: JUCE writes "\r\n" by default, which
        // would break the interpreter line.
        EXPECT_TRUE (file.replaceWithText ("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$HOME/started.tmp\"\n"
                                           "mv \"$HOME/started.tmp\" \"$HOME/started\"\n",
                                           false, false, "\n"));
        EXPECT_TRUE (file.setExecutePermission (true));
        return file;
    }

    // Pumps messages until the script's file appears, then returns one string per argument. The
    // trailing newline is trimmed because it would add an empty string; no arguments give an empty
    // array.
    juce::StringArray waitForStart()
    {
        const auto started = temp.getHome().getChildFile ("started");
        EXPECT_TRUE (pumpMessagesUntil ([&started] { return started.existsAsFile(); }));
        return juce::StringArray::fromLines (started.loadFileAsString().trimEnd());
    }

    TempHome temp;
    // Points into scriptedPrompts, so it is valid only from SetUp until TearDown resets that.
    ScriptedPromptService* prompts = nullptr;
    std::optional<ScopedScriptedPrompts> scriptedPrompts;
    std::optional<std::string> savedDataDirs;
};

TEST_F (MeterApplicationTest, StartsTheProgramInTheToolsFolderWithoutAShell)
{
    const auto program = writeProgram (Paths::getToolsFolder().getChildFile ("Gaugewell & Control Panel.app"));
    EXPECT_EQ (program.getParentDirectory(), temp.getHome().getChildFile (".local/share/Fluxon Tools"));

    EXPECT_TRUE (DesktopIntegration::launchMeterApplication());
    // A shell would split this path at its spaces and at the "&"; the script starting with no
    // arguments shows the path was passed whole.
    EXPECT_EQ (waitForStart(), juce::StringArray());
    EXPECT_TRUE (testAccess (*prompts).getRecords().empty());
}

TEST_F (MeterApplicationTest, FallsBackToTheInstalledDesktopEntry)
{
    // The space in the program's name makes the quoting in the Exec line necessary.
    const auto program = writeProgram (temp.getHome().getChildFile ("opt/gauge well"));
    const auto entries = temp.getHome().getChildFile ("system-share/applications");
    ASSERT_TRUE (entries.createDirectory());
    ASSERT_TRUE (entries.getChildFile ("com.brenmoor.gaugewell.desktop")
                     .replaceWithText ("[Desktop Entry]\nType=Application\nExec="
                                           + DesktopEntry::quoteExecArgument (program.getFullPathName())
                                           + " --panel \"two words\" %U\n",
                                       false, false, "\n"));

    EXPECT_TRUE (DesktopIntegration::launchMeterApplication());
    // The quoted "two words" arrives as one argument, and %U is dropped because there are no URLs
    // to pass.
    EXPECT_EQ (waitForStart(), juce::StringArray ({ "--panel", "two words" }));
}

TEST_F (MeterApplicationTest, FailureShowsTheAlert)
{
    // prepare sets up one failure and returns the file whose path the alert must name.
    struct Case
    {
        const char* what;
        std::function<juce::File()> prepare;
    };

    const auto tools = [] { return Paths::getToolsFolder().getChildFile ("Gaugewell & Control Panel.app"); };
    // The order matters, as the cases share one home: the second leaves a file in the tools folder
    // without execute permission, and the third deletes it so that the desktop entry is reached.
    const Case cases[] = {
        { "nothing installed", tools },
        { "not executable",
          [&tools]
          {
              tools().getParentDirectory().createDirectory();
              tools().replaceWithText ("#!/bin/sh\n", false, false, "\n");
              return tools();
          } },
        { "entry without Exec",
          [this, &tools]
          {
              tools().deleteFile();
              const auto entry =
                  temp.getHome().getChildFile ("system-share/applications/com.brenmoor.gaugewell.desktop");
              entry.getParentDirectory().createDirectory();
              entry.replaceWithText ("[Desktop Entry]\nType=Application\n");
              return entry;
          } },
    };

    for (const auto& c : cases)
    {
        const auto path = c.prepare();
        // Records pile up over the cases, so each one checks that exactly one was added.
        const auto before = testAccess (*prompts).getRecords().size();
        EXPECT_FALSE (DesktopIntegration::launchMeterApplication()) << c.what;
        ASSERT_EQ (testAccess (*prompts).getRecords().size(), before + 1) << c.what;

        const auto& alert = testAccess (*prompts).getRecords().back();
        EXPECT_EQ (alert.title, "Unable to launch Gaugewell");
        EXPECT_EQ (alert.message,
                   "There was an error when attempting to launch the Gaugewell (" + path.getFullPathName() + ").");
        EXPECT_EQ (alert.buttons, juce::StringArray ("OK"));
    }

    EXPECT_FALSE (temp.getHome().getChildFile ("started").exists());
}
