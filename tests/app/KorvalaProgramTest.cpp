#include "MessagePump.h"
#include "TempHome.h"

#include "engine/SessionFileManager.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <string>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
/** One run of the built program without a display, its output going to a log file. */
class ProgramRun
{
public:
    ProgramRun (const juce::StringArray& arguments, const juce::File& logFile, const juce::File& folder = {})
        : log (logFile)
    {
        std::vector<std::string> words { KORVALA_PROGRAM };

        for (const auto& argument : arguments)
            words.push_back (argument.toStdString());

        std::vector<char*> argv;

        for (auto& word : words)
            argv.push_back (word.data());

        argv.push_back (nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, 1, log.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC,
                                          0600);
        posix_spawn_file_actions_adddup2 (&actions, 1, 2);

        if (folder != juce::File())
            posix_spawn_file_actions_addchdir_np (&actions, folder.getFullPathName().toRawUTF8());

        if (posix_spawn (&pid, KORVALA_PROGRAM, &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;

        posix_spawn_file_actions_destroy (&actions);
    }

    ~ProgramRun()
    {
        if (pid > 0 && ! hasEnded())
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, nullptr, 0);
        }
    }

    bool hasEnded()
    {
        if (exitStatus < 0 && pid > 0)
        {
            int status = 0;

            if (::waitpid (pid, &status, WNOHANG) == pid)
                exitStatus = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        }

        return exitStatus >= 0;
    }

    /** The exit code once the program has ended within the time; -1 when it still runs. */
    int waitForExit (int timeoutMs = 20000)
    {
        pumpMessagesUntil ([this] { return hasEnded(); }, timeoutMs);
        return exitStatus;
    }

    juce::String output() const { return log.loadFileAsString(); }

    bool waitForOutput (const juce::String& text, int timeoutMs = 20000) const
    {
        return pumpMessagesUntil ([&] { return output().contains (text); }, timeoutMs);
    }

    bool started() const { return pid > 0; }

private:
    juce::File log;
    pid_t pid = -1;
    int exitStatus = -1;
};

/** A fresh home (the program's runtime folder, settings and sessions are in it), no display, no system bus, and
    one simulated unit whose driver calls go to a log file. */
class KorvalaProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* display = std::getenv ("DISPLAY"))
            previousDisplay = display;

        ::unsetenv ("DISPLAY");
        if (const char* bus = std::getenv ("DBUS_SYSTEM_BUS_ADDRESS"))
            previousSystemBus = bus;

        ::setenv ("DBUS_SYSTEM_BUS_ADDRESS",
                  ("unix:path=" + home.getHome().getChildFile ("no-bus").getFullPathName()).toRawUTF8(), 1);
        ::setenv ("KORVALA_SIMULATION_LOG", simulationLog.getFullPathName().toRawUTF8(), 1);
        ASSERT_TRUE (Paths::getSettingsFile ("QX Mixer Engine")
                         .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                                           "<VALUE name=\"MsecToWaitOnHWConnect\" val=\"20\"/></PROPERTIES>\n"));
    }

    void TearDown() override
    {
        if (previousDisplay.isNotEmpty())
            ::setenv ("DISPLAY", previousDisplay.toRawUTF8(), 1);

        if (previousSystemBus.has_value())
            ::setenv ("DBUS_SYSTEM_BUS_ADDRESS", previousSystemBus->c_str(), 1);
        else
            ::unsetenv ("DBUS_SYSTEM_BUS_ADDRESS");
    }

    juce::File logFile (const juce::String& name) const { return home.getHome().getChildFile (name + ".log"); }

    /** Starts the first instance and waits until its mixer has taken over the unit. */
    std::unique_ptr<ProgramRun> startFirst (const juce::StringArray& arguments = {})
    {
        auto first = std::make_unique<ProgramRun> (arguments, logFile ("first"));
        EXPECT_TRUE (first->waitForOutput ("Korvala started"));
        EXPECT_TRUE (
            pumpMessagesUntil ([this] { return simulationLog.loadFileAsString().contains ("(32768, "); }, 20000));
        return first;
    }

    /** A later launch (in a working folder of its own, when given): it must hand its arguments over and end. */
    void launchAgain (const juce::StringArray& arguments, const juce::File& folder = {})
    {
        ProgramRun later (arguments, logFile ("later"), folder);
        ASSERT_EQ (later.waitForExit(), 0) << later.output();
        EXPECT_TRUE (later.output().contains ("already running")) << later.output();
        EXPECT_FALSE (later.output().contains ("Korvala started"));
    }

    TempHome home;
    juce::File simulationLog = home.getHome().getChildFile ("simulation.log");
    juce::String previousDisplay;
    std::optional<std::string> previousSystemBus;
};
} // namespace

TEST_F (KorvalaProgramTest, LaterLaunchesHandTheirCommandLineToTheRunningInstance)
{
    auto first = startFirst();
    ASSERT_TRUE (first->started());

    // The hardware test runs in the running instance, which writes the report.
    const auto report = home.getHome().getChildFile ("my report.txt");
    launchAgain ({ "-test", "GetParams", report.getFullPathName() });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return report.loadFileAsString().startsWith ("gain1 "); }));

    // A plain later launch asks for the mixer window; a silent one does not.
    launchAgain ({ "-silent" });
    launchAgain ({});
    // The program runs without a display here, so the window it asks for cannot be shown and it says so.
    const juce::String noWindow ("The mixer window cannot be shown");
    EXPECT_TRUE (first->waitForOutput (noWindow));
    EXPECT_EQ (first->output().indexOf (noWindow), first->output().lastIndexOf (noWindow));

    const auto entry = Paths::getAutostartFolder().getChildFile ("Korvala.desktop");
    launchAgain ({ "-ADDLOGIN" });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return entry.existsAsFile(); }));
    launchAgain ({ "-removelogin" });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! entry.exists(); }));

    // "-quit" ends the running instance, which still stops its engine in order.
    launchAgain ({ "-quit" });
    EXPECT_EQ (first->waitForExit(), 0);
    EXPECT_TRUE (first->output().contains ("Korvala stopped")) << first->output();
    EXPECT_TRUE (Paths::getDefaultSessionsFolder().getChildFile ("Default.vexamix").existsAsFile());

    // With no instance running, the next launch is the running instance itself.
    auto next = startFirst ({ "-silent" });
    EXPECT_FALSE (next->hasEnded());

    // A session named relative to the later launch's own folder is found by the running instance.
    const auto folder = home.getHome().getChildFile ("My Sessions");
    const auto live = folder.getChildFile ("Live Set.vexamix");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (Paths::getDefaultSessionsFolder().getChildFile ("Default.vexamix").copyFileTo (live));
    launchAgain ({ "Live Set.vexamix" }, folder);

    launchAgain ({ "-quit" });
    EXPECT_EQ (next->waitForExit(), 0);
    EXPECT_TRUE (SessionFileManager::GetLastUsedSessionFile().loadFileAsString().contains (live.getFullPathName()));
}

TEST_F (KorvalaProgramTest, FirstLaunchOptionsEndTheRunBeforeTheEngineStarts)
{
    const auto entry = Paths::getAutostartFolder().getChildFile ("Korvala.desktop");
    ProgramRun addLogin ({ "-addlogin" }, logFile ("add"));
    ASSERT_EQ (addLogin.waitForExit(), 0) << addLogin.output();
    EXPECT_TRUE (entry.existsAsFile());
    EXPECT_TRUE (entry.loadFileAsString().contains (KORVALA_PROGRAM));
    EXPECT_FALSE (simulationLog.exists()) << "the engine never started";

    // A first-launch hardware test runs once the mixer has the unit, then ends the run in order.
    const auto report = home.getHome().getChildFile ("first report.txt");
    ProgramRun test ({ "-test", "GetParams", report.getFullPathName() }, logFile ("test"));
    ASSERT_EQ (test.waitForExit(), 0) << test.output();
    EXPECT_TRUE (report.loadFileAsString().startsWith ("gain1 "));
    EXPECT_TRUE (test.output().contains ("Korvala stopped"));
}
