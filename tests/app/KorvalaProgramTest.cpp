#include "FifoFeeder.h"
#include "MessagePump.h"
#include "ProgramRun.h"
#include "TempHome.h"

#include "engine/SessionFileManager.h"
#include "platform/paths/Paths.h"

#include <gtest/gtest.h>

#include <optional>
#include <sys/stat.h>
#include <string>

namespace
{
/** A fresh home (the program's runtime folder, settings and sessions are in it), no display, no system bus, and
    one simulated unit whose driver calls go to a log file. */
class KorvalaProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (const char* display = std::getenv ("DISPLAY"))
            previousDisplay = display;

        // A name no server answers: with none at all X would try display 0, which may be another test's.
        ::setenv ("DISPLAY", ":none", 1);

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

    /** Starts the first instance (in a working folder of its own, when given) and waits until its mixer has taken
        over the unit. */
    std::unique_ptr<ProgramRun> startFirst (const juce::StringArray& arguments = {}, const juce::File& folder = {})
    {
        // The log of an earlier run would answer before this one has taken over the unit.
        simulationLog.deleteFile();
        auto first = std::make_unique<ProgramRun> (arguments, logFile ("first"), folder);
        EXPECT_TRUE (first->waitForOutput ("Korvala started"));
        EXPECT_TRUE (
            pumpMessagesUntil ([this] { return simulationLog.loadFileAsString().contains ("(32768, "); }, 120000));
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

    // A login item's later launch waits for the running instance to say what it did.
    const auto entry = Paths::getAutostartFolder().getChildFile ("com.brenmoor.korvala.desktop");
    launchAgain ({ "-ADDLOGIN" });
    EXPECT_TRUE (entry.existsAsFile());
    EXPECT_TRUE (
        logFile ("later").loadFileAsString().contains ("***** Korvala starts at login: " + entry.getFullPathName()));
    launchAgain ({ "-removelogin" });
    EXPECT_FALSE (entry.exists());
    EXPECT_TRUE (logFile ("later").loadFileAsString().contains ("***** Korvala no longer starts at login"));

    // "-quit" ends the running instance, which still stops its engine in order.
    launchAgain ({ "-quit" });
    EXPECT_EQ (first->waitForExit(), 0) << first->output();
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
    EXPECT_EQ (next->waitForExit(), 0) << next->output();
    EXPECT_TRUE (SessionFileManager::GetLastUsedSessionFile().loadFileAsString().contains (live.getFullPathName()));
}

// What the program cannot read or write is named, never passed over: a FIFO as the last-used session (the start
// goes on without opening it), a session named at the first launch that is missing, one a later launch names that
// is a FIFO (the running program goes on), and a quit that cannot write its session, which ends with status 1, as
// does the later launch that asked for it.
TEST_F (KorvalaProgramTest, FilesThatCannotBeReadOrWrittenAreNamedAndAFailedQuitEndsWithAFailure)
{
    const auto lastUsed = SessionFileManager::GetLastUsedSessionFile();
    const auto pipe = home.getHome().getChildFile ("Pipe.vexamix");
    const auto missing = home.getHome().getChildFile ("Missing.vexamix");

    for (const auto& fifo : { lastUsed, pipe })
        ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const FifoFeeder feeder ({ lastUsed, pipe }, "<vexa_mixer_session/>");
    auto first = startFirst ({ missing.getFullPathName() });
    ASSERT_TRUE (first->started());
    EXPECT_TRUE (
        first->waitForOutput ("ERROR: session " + lastUsed.getFullPathName() + " is not a regular file (a FIFO)"))
        << first->output();
    EXPECT_TRUE (first->output().contains ("WARNING: session file \"" + missing.getFullPathName()
                                           + "\" ignored: there is no such file"))
        << first->output();

    // A missing session a later launch names is said once, by that launch, and the running program never hears of
    // it.
    ProgramRun later ({ missing.getFullPathName() }, logFile ("missing"), {}, logFile ("missing errors"));
    ASSERT_EQ (later.waitForExit(), 0) << later.output();
    EXPECT_TRUE (later.errors().contains ("WARNING: session file")) << later.errors();

    launchAgain ({ pipe.getFullPathName() });
    EXPECT_TRUE (first->waitForOutput ("ERROR: session " + pipe.getFullPathName() + " is not a regular file (a FIFO)"))
        << first->output();
    EXPECT_FALSE (feeder.fedAnyReader());

    // The later launch that asked for the quit ends with the same failure, and says why.
    ASSERT_TRUE (lastUsed.deleteFile() && lastUsed.createDirectory());
    ProgramRun quitter ({ "-quit" }, logFile ("later"));
    EXPECT_EQ (quitter.waitForExit(), 1) << quitter.output();
    EXPECT_TRUE (
        quitter.output().contains ("ERROR: the running Korvala has quit with status 1: the session was not saved"))
        << quitter.output();
    EXPECT_EQ (first->waitForExit(), 1);
    EXPECT_FALSE (first->output().contains (missing.getFullPathName() + " does not exist")) << first->output();
    EXPECT_TRUE (
        first->output().contains ("ERROR: cannot save " + lastUsed.getFullPathName() + ": a folder has that name"))
        << first->output();
}

TEST_F (KorvalaProgramTest, FirstLaunchOptionsEndTheRunBeforeTheEngineStartsAndSayWhatTheyDid)
{
    // A first -quit writes nothing but the lock that tells later launches it runs: the settings folder holds only
    // the engine settings the test wrote, and no other folder of the program is made.
    const auto written = [this]
    {
        const auto runtime = Paths::getRuntimeFolderLocation();
        juce::StringArray names;

        for (const auto& item : home.getHome().findChildFiles (juce::File::findFilesAndDirectories, true))
            if (! item.getFileName().endsWith (".log") && item != runtime && ! item.isAChildOf (runtime))
                names.add (item.getRelativePathFrom (home.getHome()));

        names.sort (false);
        return names.joinIntoString (", ");
    };
    const auto before = written();
    ProgramRun quit ({ "-quit" }, logFile ("quit"));
    ASSERT_EQ (quit.waitForExit(), 0) << quit.output();
    EXPECT_EQ (written(), before);

    // An entry of the user's own that starts the program is the user's: the program's own come and go beside it.
    const auto entry = Paths::getAutostartFolder().getChildFile ("com.brenmoor.korvala.desktop");
    const auto own = Paths::getAutostartFolder().getChildFile ("my-mixer.desktop");
    ASSERT_TRUE (Paths::getAutostartFolder().createDirectory());
    ASSERT_TRUE (
        own.replaceWithText ("[Desktop Entry]\nType=Application\nName=My mixer\nExec=" KORVALA_PROGRAM " -silent\n"));
    ProgramRun addLogin ({ "-addlogin" }, logFile ("add"));
    ASSERT_EQ (addLogin.waitForExit(), 0) << addLogin.output();
    EXPECT_TRUE (entry.existsAsFile());
    EXPECT_TRUE (entry.loadFileAsString().contains (KORVALA_PROGRAM));
    EXPECT_TRUE (addLogin.output().contains ("***** Korvala starts at login: " + entry.getFullPathName()));
    EXPECT_FALSE (simulationLog.exists()) << "the engine never started";

    const struct
    {
        const char* option;
        int status;
        const char* said;
    } cases[] = {
        { "-removelogin", 0, "***** Korvala no longer starts at login: removed " },
        { "-quit", 0, "***** Korvala was not running: there is nothing to quit" },
        { "-removelogin", 0, "***** Korvala did not start at login: there was no login item to remove" },
    };

    for (const auto& c : cases)
    {
        ProgramRun run ({ c.option }, logFile ("option"));
        EXPECT_EQ (run.waitForExit(), c.status) << run.output();
        EXPECT_TRUE (run.output().contains (c.said)) << run.output();
    }

    EXPECT_FALSE (entry.exists());
    EXPECT_TRUE (own.existsAsFile());
    ASSERT_TRUE (Paths::getAutostartFolder().deleteRecursively());

    // A login item that cannot be written (a file stands where its folder would be) is a failure.
    ASSERT_TRUE (Paths::getAutostartFolder().replaceWithText ("not a folder"));
    ProgramRun unwritable ({ "-addlogin" }, logFile ("unwritable"), {}, logFile ("unwritable errors"));
    EXPECT_EQ (unwritable.waitForExit(), 1) << unwritable.output();
    EXPECT_TRUE (unwritable.errors().contains ("ERROR: cannot write the login item " + entry.getFullPathName()))
        << unwritable.errors();
    ASSERT_TRUE (Paths::getAutostartFolder().deleteFile());

    // A first-launch hardware test runs once the mixer has the unit, then ends the run in order.
    const auto report = home.getHome().getChildFile ("first report.txt");
    ProgramRun test ({ "-test", "GetParams", report.getFullPathName() }, logFile ("test"));
    ASSERT_EQ (test.waitForExit(), 0) << test.output();
    EXPECT_TRUE (report.loadFileAsString().startsWith ("gain1 "));
    EXPECT_TRUE (test.output().contains ("Korvala stopped"));
}

TEST_F (KorvalaProgramTest, HelpAndVersionAnswerAtOnceAndUnknownArgumentsAreNamedOnTheStandardError)
{
    // A running instance is never asked: each launch answers for itself.
    auto running = startFirst ({ "-silent" });

    ProgramRun help ({ "--help" }, logFile ("help"), {}, logFile ("help errors"));
    ASSERT_EQ (help.waitForExit(), 0) << help.output();
    EXPECT_TRUE (help.output().startsWith ("Usage: Korvala")) << help.output();

    for (const auto* option : { "-silent", "-quit", "-newsesion", "-addlogin", "-test COMMAND", "--version" })
        EXPECT_TRUE (help.output().contains (option)) << option;

    EXPECT_EQ (help.errors(), "");

    ProgramRun version ({ "--version" }, logFile ("version"), {}, logFile ("version errors"));
    ASSERT_EQ (version.waitForExit(), 0);
    EXPECT_EQ (version.output(), "Korvala " KORVALA_PROJECT_VERSION "\n");

    // An answer that cannot be written is a failure, said on the standard error.
    for (const auto* option : { "--version", "--help" })
    {
        ProgramRun full ({ option }, juce::File ("/dev/full"), {}, logFile ("full errors"));
        EXPECT_EQ (full.waitForExit(), 1) << option;
        EXPECT_TRUE (full.errors().startsWith ("ERROR: cannot write to the standard output")) << full.errors();
    }

    // An argument the program does not know is named, then ignored: the rest still goes to the running instance.
    ProgramRun later ({ "-newsession", "-silent" }, logFile ("later"), {}, logFile ("later errors"));
    ASSERT_EQ (later.waitForExit(), 0);
    EXPECT_TRUE (later.errors().contains ("WARNING: unknown option \"-newsession\"")) << later.errors();
    EXPECT_TRUE (later.output().contains ("already running: the command line went to it, without the arguments "
                                          "ignored"))
        << later.output();

    // With every argument ignored, nothing of the line went: the running instance is asked only to show itself.
    ProgramRun ignored ({ "-newsession" }, logFile ("ignored"), {}, logFile ("ignored errors"));
    ASSERT_EQ (ignored.waitForExit(), 0);
    EXPECT_TRUE (ignored.output().contains ("already running: no argument went to it (each was ignored)"))
        << ignored.output();

    launchAgain ({ "-quit" });
    EXPECT_EQ (running->waitForExit(), 0);
    EXPECT_FALSE (running->output().contains ("Usage:")) << "the running instance never saw --help";
}

TEST_F (KorvalaProgramTest, ErrorsGoToTheStandardErrorAndTracesToTheStandardOutput)
{
    // A settings file that does not parse is an error the program reports and survives.
    ASSERT_TRUE (Paths::getSettingsFile ("Tolvane").replaceWithText ("<PROPERTIES><VALUE"));

    ProgramRun run ({ "-silent" }, logFile ("run"), {}, logFile ("run errors"));
    ASSERT_TRUE (run.waitForOutput ("Korvala started"));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return simulationLog.loadFileAsString().contains ("(32768, "); }, 120000));
    launchAgain ({ "-quit" });
    ASSERT_EQ (run.waitForExit(), 0);

    EXPECT_TRUE (run.output().contains ("***** Korvala stopped"));
    EXPECT_FALSE (run.output().contains ("ERROR")) << run.output();
    EXPECT_TRUE (run.errors().contains ("ERROR: settings file")) << run.errors();
    EXPECT_FALSE (run.errors().contains ("*****")) << run.errors();
}

TEST_F (KorvalaProgramTest, AHardwareTestNotCarriedOutSaysWhyAndTheStatusSaysWhetherItRan)
{
    // A line that names no test command is refused before anything starts, at a first launch as at a later one.
    ProgramRun first ({ "-test", "Blink" }, logFile ("first"), {}, logFile ("first errors"));
    ASSERT_EQ (first.waitForExit(), 1) << first.output();
    EXPECT_TRUE (first.errors().contains (
        "ERROR: the hardware test \"-test Blink\" was not carried out: \"Blink\" is not a test command"))
        << first.errors();
    EXPECT_FALSE (first.output().contains ("Korvala started")) << first.output();
    EXPECT_FALSE (simulationLog.exists()) << "the engine never started";

    // A later launch waits for the running instance to carry its test out, and its status says how that went.
    auto running = startFirst ({ "-silent" });
    ProgramRun failing ({ "-test", "GetParams", "report.txt" }, logFile ("failing"), {}, logFile ("failing errors"));
    ASSERT_EQ (failing.waitForExit(), 1) << failing.output();
    EXPECT_TRUE (failing.errors().contains ("not carried out: expected GetParams")) << failing.errors();

    const auto report = home.getHome().getChildFile ("report.txt");
    ProgramRun passing ({ "-test", "GetParams", report.getFullPathName() }, logFile ("passing"), {},
                        logFile ("passing errors"));
    ASSERT_EQ (passing.waitForExit(), 0) << passing.errors();
    EXPECT_TRUE (passing.output().contains ("was carried out")) << passing.output();
    EXPECT_TRUE (report.loadFileAsString().startsWith ("gain1 "));

    launchAgain ({ "-quit" });
    EXPECT_EQ (running->waitForExit(), 0);
    // A test line asks for no mixer window, carried out or not (without a display the program would say it cannot
    // show one).
    EXPECT_FALSE (running->output().contains ("The mixer window cannot be shown")) << running->output();
}

// Each argument names its own file, at a first launch and at later ones, whatever it holds: a tab, quotation marks,
// an apostrophe or letters beyond ASCII never split or change it, so a file named by a piece of it (beside it in
// the launching folder, or in the running program's) is never opened in its place. A relative name is found from the
// folder of the launch that gives it.
TEST_F (KorvalaProgramTest, EachArgumentOpensTheFileItNamesAtFirstAndLaterLaunches)
{
    // A session of this program, to copy under the names below.
    auto maker = startFirst ({ "-silent" });
    launchAgain ({ "-quit" });
    ASSERT_EQ (maker->waitForExit(), 0) << maker->output();
    const auto session = Paths::getDefaultSessionsFolder().getChildFile ("Default.vexamix");

    const auto running = home.getHome().getChildFile ("Running");
    const auto later = home.getHome().getChildFile ("Later");
    const juce::StringArray names { "tab\tname.vexamix",
                                    "name.vexamix",
                                    "a\"b c.vexamix",
                                    "b c.vexamix",
                                    "Bob's.vexamix",
                                    "Bob.vexamix",
                                    juce::String::fromUTF8 ("K\xc3\xa5nal.vexamix") };

    for (const auto& folder : { running, later })
        for (const auto& name : names)
            ASSERT_TRUE (folder.createDirectory() && session.copyFileTo (folder.getChildFile (name))) << name;

    // What the log says of a file it opened: a tab is written as "\t".
    const auto loaded = [] (const juce::File& file)
    { return "***** Session loaded: " + file.getFullPathName().replace ("\t", "\\t") + "\n"; };

    auto first = startFirst ({ "tab\tname.vexamix" }, running);
    EXPECT_TRUE (first->waitForOutput (loaded (running.getChildFile ("tab\tname.vexamix")))) << first->output();

    for (const auto& arguments :
         { juce::StringArray { "a\"b c.vexamix" }, juce::StringArray { "Bob's.vexamix", "-silent" },
           juce::StringArray { names[6] }, juce::StringArray { "tab\tname.vexamix" } })
    {
        launchAgain (arguments, later);
        EXPECT_TRUE (first->waitForOutput (loaded (later.getChildFile (arguments[0])))) << first->output();
    }

    launchAgain ({ "-quit" });
    ASSERT_EQ (first->waitForExit(), 0) << first->output();

    for (const auto& name : { "name.vexamix", "b c.vexamix", "Bob.vexamix" })
        for (const auto& folder : { running, later })
            EXPECT_FALSE (first->output().contains (folder.getChildFile (name).getFullPathName() + "\n")) << name;

    // The last session loaded is the one the program keeps as last used.
    const auto lastUsed = juce::parseXML (SessionFileManager::GetLastUsedSessionFile());
    ASSERT_NE (lastUsed, nullptr);
    juce::String kept;

    for (auto* element : lastUsed->getChildIterator())
        if (element->hasAttribute ("origSessionPath"))
            kept = element->getStringAttribute ("origSessionPath");

    EXPECT_EQ (kept, later.getChildFile ("tab\tname.vexamix").getFullPathName());
}
