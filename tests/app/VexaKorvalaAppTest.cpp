/*
 * Drives the whole application object through launches, quits, sessions, client commands, hot keys
 * and sleep, against a simulated unit in a temporary home directory. The fixture prepares
 * settings, simulation and hot-key source before it builds a TestApp, whose overrides count quit
 * and window requests instead of acting on them. Most tests call launch(), which pumps messages
 * until the mixer is online, then act through the application's own entry points and read the
 * results from counters, session files or the mixer tree. Two prompt services stand in for the
 * user, one answering from a script and the other keeping questions open. The application, mixer
 * server and settings are process-wide, so the order of set-up and tear-down matters.
 */
#include "tests/app/AppTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "MessagePump.h"
#include "SessionLoads.h"
#include "TempHome.h"

#include "app/VexaKorvalaApp.h"

#include "mixer/plugins/MixerPluginManager.h"
#include "model/CMxBase.h"
#include "model/GlobalSettings.h"
#include "engine/MixerServer.h"
#include "engine/MixerServerUpdateTimer.h"
#include "engine/MixerSessionLoading.h"
#include "platform/desktop/HotKeySource.h"
#include "platform/paths/Paths.h"
#include "platform/prompt/ScriptedPromptService.h"
#include "platform/simulation/SimulationScenarioSource.h"
#include "platform/vexa2/Vexa2Simulation.h"
#include "remote/servers/CMxNtwk_Server.h"
#include "sdk/tcat/host/tools/pal_notify/simulation.h"
#include "ui/binding/MixerBlockComponent.h"
#include "ui/binding/MixerSetValuePropertyAction.h"
#include "ui/look/VexaLookAndFeel.h"
#include "platform/services/ScopedInstall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>
#include <vector>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
/** Hot keys pressed by the test. */
class TestHotKeySource : public HotKeySource
{
public:
    // Holding the callback is what counts as listening: stop() drops it, and press() returns false
    // from then on. Tests use that return value to see whether the application registered its hot
    // keys.
    void start (std::function<void (int)> callback) override { onPress = std::move (callback); }
    void stop() override { onPress = nullptr; }

    /** False when nothing listens. */
    bool press (int id)
    {
        if (! onPress)
            return false;

        // The callback runs synchronously on the calling thread, so its effect on the mixer can be
        // checked on the next line.
        onPress (id);
        return true;
    }

private:
    std::function<void (int)> onPress;
};

/** The application with its quit and its windows observed instead of carried out. */
class TestApp : public VexaKorvalaApp
{
public:
    TestApp()
        : VexaKorvalaApp (0, 0)
    {
    }

    // These counts only grow. Tests that loop over cases on one application set them back to zero
    // before each case.
    int quitRequests = 0, mixerWindowRequests = 0, settingsWindowRequests = 0;
    // Answers hasWindowOnScreen(). A quit that cannot save asks the user when this is true and
    // goes straight on to fail when it is false, so set it before the quit is requested.
    bool windowOnScreen = false;

    void showMixerWindow() override { ++mixerWindowRequests; }
    void showSettingsWindow() override { ++settingsWindowRequests; }

protected:
    // Because the request is only counted, the process and its message loop live on after a quit,
    // and the test can inspect what the quit left behind.
    void requestQuit() override { ++quitRequests; }
    bool hasWindowOnScreen() const override { return windowOnScreen; }
};

/** Answers questions from a script, running some work before each answer (as a user would, freeing the disk). */
class QuestionsWithWork : public ScriptedPromptService
{
public:
    // May be empty, in which case the question is simply answered from the script.
    std::function<void()> beforeAnswer;

protected:
    void runQuestion (Icon icon, const juce::String& title, const juce::String& message,
                      const juce::StringArray& buttons, ReplyPtr reply) override
    {
        // The work has to come before the base class is called, since that call gives the scripted
        // answer: a Retry must already find the obstacle gone.
        if (beforeAnswer)
            beforeAnswer();

        ScriptedPromptService::runQuestion (icon, title, message, buttons, std::move (reply));
    }
};

/** Keeps each question open until the test answers it, as a window does. */
class HeldQuestions : public ScriptedPromptService
{
public:
    // One entry for each question asked, in order. Calling answer() on an entry with a button
    // index, counted from 0, closes that question.
    std::vector<ReplyPtr> replies;

protected:
    // The base version is deliberately not called, as it would answer from the script. Storing the
    // reply and returning at once is what leaves the question pending.
    void runQuestion (Icon, const juce::String&, const juce::String&, const juce::StringArray&, ReplyPtr reply) override
    {
        replies.push_back (std::move (reply));
    }
};

// Only the address of this function matters. JUCE takes a non-null creator to mean that the
// process is a standalone application, so returning null here does no harm as long as nobody
// creates an application through it.
juce::JUCEApplicationBase* noApplication()
{
    return nullptr;
}
} // namespace

/** A fresh home with one simulated unit, the application object and a hot-key source the test presses. */
class VexaKorvalaAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The framework expects application objects only in a program; this binary plays one.
        previousCreator = juce::JUCEApplicationBase::createInstance;
        juce::JUCEApplicationBase::createInstance = &noApplication;

        // Settings have to be on disk before the application starts. A failed assertion here ends
        // SetUp early, but GoogleTest still calls TearDown, which is why that checks for a missing
        // application.
        ASSERT_TRUE (Paths::getSettingsFile ("QX Mixer Engine")
                         .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>"
                                           "<VALUE name=\"MsecToWaitOnHWConnect\" val=\"20\"/></PROPERTIES>\n"));
        SimulationScenarioSource::reload();
        Vexa2Simulation::reset();
        tcat::dice::simulation::get().reset();
        // Dropped after the settings file is written, so that an instance left by an earlier test
        // cannot carry its values into this one.
        GlobalSettings::deleteInstance();

        // Sleep and wake never reach the machine's own system bus from a test.
        VexaSleepApp::TestAccess::setBusAddress ("unix:path="
                                                 + home.getHome().getChildFile ("no-bus").getFullPathName());

        // The address is taken before the pointer is moved away, as the test needs it later to
        // press keys.
        auto source = std::make_unique<TestHotKeySource>();
        hotKeys = source.get();
        VexaHotKeysApp::TestAccess::setSource (std::move (source));

        app = std::make_unique<TestApp>();
    }

    void TearDown() override
    {
        // The pointer is null when a test has already shut down and reset its application, or when
        // SetUp stopped early.
        if (app != nullptr)
            app->shutdown();

        app.reset();
        // Work still queued after the application is gone is pumped out here, before the sources
        // and settings it might use are taken away. The result is ignored, so running into the
        // limit is not a failure.
        pumpMessagesUntil ([] { return MixerServer::GetNumQueuedWork() == 0; }, 1000);
        VexaHotKeysApp::TestAccess::setSource (nullptr);
        VexaSleepApp::TestAccess::setBusAddress ({});
        GlobalSettings::deleteInstance();
        tcat::dice::simulation::get().reset();
        SimulationScenarioSource::reload();
        // Restored last, so that the clean-up above still runs with the process counted as an
        // application.
        juce::JUCEApplicationBase::createInstance = previousCreator;
    }

    /** Starts the application and waits until the mixer has taken over the simulated unit. */
    void launch (const juce::StringArray& arguments = {})
    {
        // The assertions below leave only this helper when they fail. The calling test carries on
        // with the failure recorded, so it should not take a running mixer for granted after one.
        app->initialise (arguments);
        ASSERT_TRUE (MixerServer::IsRunning());
        ASSERT_TRUE (pumpMessagesUntil (
            []
            {
                // The mixer child may not exist yet while the engine starts, hence the null check.
                // Being online is not enough either: the connection must also have finished before
                // a test changes anything.
                auto* mixer = MixerServer::GetRoot()->FindChild (kMixer, 0);
                return mixer != nullptr && mixer->GetBoolValue (kPropDeviceOnline)
                       && ! MixerServer::IsConnectingToHardware();
            }));
        // Leaves the queue empty, so that tests start from a settled model and can count the work
        // they queue themselves.
        pumpMessagesUntil ([] { return MixerServer::GetNumQueuedWork() == 0; }, 1000);
    }

    /** A later launch's arguments, delivered as the instance channel delivers them. */
    void launchAgain (const juce::StringArray& arguments)
    {
        // The arguments may queue work, so the queue is pumped empty before the caller looks at
        // the outcome.
        app->handleLaterLaunch (arguments);
        pumpMessagesUntil ([] { return MixerServer::GetNumQueuedWork() == 0; }, 1000);
    }

    // Gives the first output of the first mixer whose I/O type is 6, or null when there is none.
    // It needs a running mixer, so call it after launch().
    static CMxBase* monitorOutput()
    {
        auto* mixer = MixerServer::GetRoot()->FindChild (kMixer, 0);

        for (int i = 0; i < mixer->NumChildrenOfType (kOutput); ++i)
            if (auto* output = static_cast<CMxBase*> (mixer->FindChild (kOutput, i));
                output->GetIntValue (kPropIOType) == 6)
                return output;

        return nullptr;
    }

    /** A session file of the running mixer with a mixer window state in it. */
    juce::File writeSession (const juce::String& name, const juce::String& tab)
    {
        // The tab text is put into the XML as it stands, so pass only text that needs no escaping.
        const auto state = juce::parseXML ("<korvala_window tab=\"" + tab + "\"/>");
        // The state goes through the application first because saving the session collects it from
        // there. As a side effect the application keeps this tab after the call, so the last
        // session written decides what keptTab() gives.
        app->LoadClientData (nullptr, *state);
        const auto file = home.getHome().getChildFile (name + ".vexamix");
        // An EXPECT is used because GoogleTest's ASSERT macros work only in functions that return
        // void.
        EXPECT_TRUE (VexaKorvalaApp::getSessionFileManager()->SaveSessionToFile (file));
        return file;
    }

    // Reads back the window state the application would put into a session. SaveClientData()
    // returns null when nothing is kept, which shows as "(none)".
    juce::String keptTab()
    {
        const auto state = app->SaveClientData (nullptr);
        return state != nullptr ? state->getStringAttribute ("tab") : "(none)";
    }

    // Declared first, so the temporary home exists before SetUp writes into it and is destroyed
    // after the application.
    TempHome home;
    // Not owned: the source itself was handed over in SetUp, and this pointer must not be used
    // once TearDown replaces it.
    TestHotKeySource* hotKeys = nullptr;
    std::unique_ptr<TestApp> app;
    juce::JUCEApplicationBase::CreateInstanceFunction previousCreator = nullptr;
};

// Each option a first launch handles ends the run without the mixer server, and says what it did; a login item
// that cannot be written makes the run's status 1.
TEST_F (VexaKorvalaAppTest, HandledFirstLaunchOptionsEndTheRunWithoutTheMixerServerAndSayWhatTheyDid)
{
    const auto entry = VexaAppLoginItem::getEntryFile();

    // The rows share one home and depend on their order. The first creates the login item, the
    // next three expect it still there, the fifth removes it, and the sixth finds nothing left to
    // remove.
    const struct
    {
        juce::StringArray arguments;
        bool entryAfter;
        juce::String said;
    } cases[] = {
        { { "-addlogin" }, true, "***** Korvala starts at login: " + entry.getFullPathName() + "\n" },
        { { "-quit" }, true, "***** Korvala was not running: there is nothing to quit\n" },
        { { "-CONFIG" }, true, "" },
        { { "-newsesion" }, true, "" },
        { { "-silent", "-removelogin" },
          false,
          "***** Korvala no longer starts at login: removed " + entry.getFullPathName() + "\n" },
        { { "-removelogin" }, false, "***** Korvala did not start at login: there was no login item to remove\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        // Resetting first destroys the old application before the new one is constructed; plain
        // assignment would have both alive for a moment.
        app.reset();
        app = std::make_unique<TestApp>();
        // Capturing surrounds only initialise(), so the text compared below is what the launch
        // itself printed.
        testing::internal::CaptureStdout();
        app->initialise (c.arguments);
        const juce::String said (testing::internal::GetCapturedStdout());

        // The number of requests is left open on purpose: the run has to ask for its end, but may
        // do so more than once.
        EXPECT_GE (app->quitRequests, 1);
        EXPECT_FALSE (MixerServer::IsRunning());
        EXPECT_EQ (VexaKorvalaApp::getCommandManager(), nullptr);
        EXPECT_EQ (entry.existsAsFile(), c.entryAfter);
        EXPECT_TRUE (said.contains (c.said)) << said;
        EXPECT_EQ (app->getApplicationReturnValue(), 0);
        app->shutdown();
    }

    // The plug-in manager made for "-addlogin" refreshed the known plug-ins and is gone again.
    EXPECT_TRUE (MixerPluginManager::GetCacheFile().existsAsFile());

    // Where the entry cannot be written (a file stands where its folder would be), the run says so and fails.
    ASSERT_TRUE (entry.getParentDirectory().replaceWithText ("not a folder"));
    // A fresh application is needed because the return value belongs to the application object,
    // and the rows above have to end with 0.
    app.reset();
    app = std::make_unique<TestApp>();
    testing::internal::CaptureStderr();
    app->initialise (juce::StringArray { "-addlogin" });
    const juce::String errors (testing::internal::GetCapturedStderr());
    EXPECT_TRUE (errors.contains ("ERROR: cannot write the login item " + entry.getFullPathName())) << errors;
    EXPECT_EQ (app->getApplicationReturnValue(), 1);
    EXPECT_FALSE (MixerServer::IsRunning());
    app->shutdown();
}

TEST_F (VexaKorvalaAppTest, PlainFirstLaunchRunsTheEngineWithTheApplicationsObjectsAndShowsNoWindow)
{
    launch();

    EXPECT_EQ (app->quitRequests, 0);
    EXPECT_EQ (app->mixerWindowRequests, 0);
    EXPECT_TRUE (testAccess (*app).isSilent());
    ASSERT_NE (VexaKorvalaApp::getUndoManager(), nullptr);
    EXPECT_EQ (MixerServer::GetUndoManager(), VexaKorvalaApp::getUndoManager());
    EXPECT_EQ (MixerBlockComponent::getUndoManager(), VexaKorvalaApp::getUndoManager());
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), VexaKorvalaApp::getLookAndFeel());
    EXPECT_NE (VexaKorvalaApp::getCommandManager(), nullptr);
    EXPECT_EQ (VexaKorvalaApp::getSessionFileManager()->GetDefaultMixerTypeId(), 3);

    // The settings file "Tolvane" saves every change at once.
    VexaKorvalaApp::getSettings()->setValue ("KorvalaWindowXPosition", 120);
    // The file is read right after the change without pumping messages, so a delayed save would
    // fail here.
    EXPECT_TRUE (Paths::getSettingsFile ("Tolvane").loadFileAsString().contains ("KorvalaWindowXPosition"));

    // Does the orderly shutdown before it returns, as no question is needed. The checks that
    // follow therefore see the engine already stopped although shutdown() has not been called.
    app->systemRequestedQuit();

    EXPECT_EQ (app->quitRequests, 1);
    EXPECT_TRUE (app->isShuttingDown());
    EXPECT_FALSE (MixerServer::IsRunning());
    EXPECT_EQ (MixerBlockComponent::getUndoManager(), VexaKorvalaApp::getUndoManager())
        << "the undo manager stays installed with the program's services until the end";
    EXPECT_EQ (VexaKorvalaApp::getLookAndFeel(), nullptr);
    EXPECT_EQ (VexaKorvalaApp::getSettings(), nullptr);
    EXPECT_EQ (MixerServer::GetUndoManager(), nullptr);
    // With the application's own look gone, JUCE must be back on a look of its own; a default
    // still pointing at the deleted object would be dangling.
    EXPECT_NE (dynamic_cast<juce::LookAndFeel_V4*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
    EXPECT_TRUE (SessionFileManager::GetLastUsedSessionFile().existsAsFile());
    EXPECT_TRUE (Paths::getDefaultSessionsFolder().getChildFile ("Default.vexamix").existsAsFile());

    // A second quit request (another signal) does not run the shutdown again.
    app->systemRequestedQuit();
    EXPECT_EQ (app->quitRequests, 2);

    // The second stage of the ending: the quit kept the undo manager alive, and this call releases
    // it and removes it from the block components.
    app->shutdown();
    EXPECT_EQ (VexaKorvalaApp::getUndoManager(), nullptr);
    EXPECT_EQ (MixerBlockComponent::getUndoManager(), nullptr);
}

// A quit that cannot write the sessions says so on standard error, naming the file and why, and ends with status
// 1; with a window on screen it asks first, and Retry writes them once the way is clear.
TEST_F (VexaKorvalaAppTest, AQuitThatCannotSaveTheSessionSaysSoAsksAndEndsWithAFailure)
{
    const auto lastUsed = SessionFileManager::GetLastUsedSessionFile();
    launch();
    // A folder with the session file's name makes the save fail whatever the user's rights are. It
    // is created after the launch, so that start-up is not affected.
    ASSERT_TRUE (lastUsed.createDirectory());

    testing::internal::CaptureStderr();
    // No window is on screen here, so nobody is asked and the failure goes to standard error and
    // the return value.
    app->systemRequestedQuit();
    const juce::String said (testing::internal::GetCapturedStderr());
    EXPECT_TRUE (said.contains ("ERROR: cannot save " + lastUsed.getFullPathName() + ": a folder has that name"))
        << said;
    EXPECT_TRUE (said.contains ("ERROR: the session was not saved at quit")) << said;
    EXPECT_EQ (app->getApplicationReturnValue(), 1);

    const auto defaultSession = Paths::getDefaultSessionFile();

    for (const int answer : { 0, 1 })
    {
        SCOPED_TRACE (answer == 0 ? "Retry" : "Quit Without Saving");
        app->shutdown();
        app.reset();
        // Clears what the previous run left: the folder that blocked the last-used session, or the
        // files written by the round before.
        ASSERT_TRUE (lastUsed.deleteRecursively() && defaultSession.deleteRecursively());
        app = std::make_unique<TestApp>();
        app->windowOnScreen = true;
        launch();
        // This time the default session is blocked and the last-used one is free, so the message
        // must name the default session's path.
        ASSERT_TRUE (defaultSession.createDirectory());

        auto questions = std::make_unique<QuestionsWithWork>();
        auto* asked = questions.get();
        // The answer is an index into the buttons checked below: 0 is Retry and 1 is Quit Without
        // Saving.
        testAccess (*asked).answerQuestion (answer);
        // The folder is removed in both rounds, so only the answer makes the difference. With 0
        // the save is repeated and the file appears; with 1 the path stays empty although it could
        // now be written.
        asked->beforeAnswer = [&] { defaultSession.deleteRecursively(); };
        // Lives until the end of the round, so the service is in place for the quit and the
        // records can still be read through the raw pointer afterwards.
        const ScopedInstall installed (&PromptService::install, std::move (questions));

        testing::internal::CaptureStderr();
        app->systemRequestedQuit();
        testing::internal::GetCapturedStderr();

        // Exactly one record also shows that the Retry succeeded, since another failed save would
        // have asked again.
        ASSERT_EQ (testAccess (*asked).getRecords().size(), 1u);
        EXPECT_EQ (testAccess (*asked).getRecords()[0].title, "The Session Could Not Be Saved");
        EXPECT_TRUE (testAccess (*asked).getRecords()[0].message.contains (defaultSession.getFullPathName()));
        EXPECT_EQ (testAccess (*asked).getRecords()[0].buttons, juce::StringArray ({ "Retry", "Quit Without Saving" }));
        EXPECT_EQ (defaultSession.existsAsFile(), answer == 0);
        EXPECT_EQ (app->getApplicationReturnValue(), answer == 0 ? 0 : 1);
        // Holds for both answers: failing to write one session does not keep the other from being
        // written.
        EXPECT_TRUE (lastUsed.existsAsFile());
    }
}

// The question of a quit that cannot save returns at once and the program runs on while it is open; Retry writes the
// sessions and quits then, and a second quit meanwhile closes it as Quit Without Saving.
TEST_F (VexaKorvalaAppTest, AQuitQuestionWaitsWithoutALoopAndTheQuitGoesOnOnceAnswered)
{
    const auto defaultSession = Paths::getDefaultSessionFile();

    for (const bool retry : { true, false })
    {
        SCOPED_TRACE (retry ? "Retry" : "a second quit");
        app = std::make_unique<TestApp>();
        // Without a window the failed save would not ask at all, and there would be no question to
        // hold.
        app->windowOnScreen = true;
        launch();
        ASSERT_TRUE (defaultSession.deleteRecursively() && defaultSession.createDirectory());

        auto questions = std::make_unique<HeldQuestions>();
        auto* held = questions.get();
        const ScopedInstall installed (&PromptService::install, std::move (questions));

        testing::internal::CaptureStderr();
        app->systemRequestedQuit();
        // The quit call has already returned with its reply stored, which shows that it does not
        // run a nested loop waiting for the user.
        ASSERT_EQ (held->replies.size(), 1u);
        EXPECT_EQ (app->quitRequests, 0);
        EXPECT_TRUE (MixerServer::IsRunning()) << "the engine runs on while the question is open";

        // Cleared in both rounds, so a session file can appear only if the quit tries the save
        // again.
        ASSERT_TRUE (defaultSession.deleteRecursively());

        if (retry)
            held->replies[0]->answer (0);
        else
            app->systemRequestedQuit();

        testing::internal::GetCapturedStderr();
        EXPECT_EQ (held->replies.size(), 1u) << "asked once";
        EXPECT_FALSE (PromptService::isShowingPrompt());
        EXPECT_FALSE (MixerServer::IsRunning());
        EXPECT_GE (app->quitRequests, 1);
        // Retry gives a file and status 0; the second quit gives no file and status 1, although
        // the path was free by then.
        EXPECT_EQ (defaultSession.existsAsFile(), retry);
        EXPECT_EQ (app->getApplicationReturnValue(), retry ? 0 : 1);

        app->shutdown();
        app.reset();
    }
}

// A quit asked for by SIGTERM that waits for the user (the sessions could not be saved) serves the peers meanwhile,
// as a quit asked for from the keyboard does: a connected peer's set is answered and a new peer is taken.
TEST_F (VexaKorvalaAppTest, AQuitBySignalWaitingForItsQuestionStillServesPeers)
{
    // Needed for the question: the quit has to find a window on screen when its save fails.
    app->windowOnScreen = true;
    launch();
    const auto defaultSession = Paths::getDefaultSessionFile();
    ASSERT_TRUE (defaultSession.deleteRecursively() && defaultSession.createDirectory());

    auto questions = std::make_unique<HeldQuestions>();
    auto* held = questions.get();
    const ScopedInstall installed (&PromptService::install, std::move (questions));

    sockaddr_in address {};
    address.sin_family = AF_INET;
    // The port is asked of the running server, so this has to follow launch(). Port and address go
    // into the structure in network byte order.
    address.sin_port = htons ((uint16_t) CMxNtwk_Server::getStartedInProcess()->getPort());
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);

    // Uses EXPECT because the lambda returns the socket. The caller owns the descriptor and closes
    // it at the end of the test.
    const auto connectPeer = [&]
    {
        const int peer = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        EXPECT_EQ (::connect (peer, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        return peer;
    };

    // What the peer hears, up to the text expected; the message loop runs meanwhile.
    const auto heardBy = [] (int peer, const juce::String& expected)
    {
        // Collects text over several reads, since an answer may arrive in pieces. On a timeout it
        // returns what has come so far, so callers check the result again.
        juce::String heard;
        pumpMessagesUntil (
            [&]
            {
                char bytes[256];
                // Must not block: this condition runs on the thread that pumps the messages, and a
                // blocking read would stop the very loop that is meant to run meanwhile.
                const auto got = ::recv (peer, bytes, sizeof (bytes), MSG_DONTWAIT);

                if (got > 0)
                    heard += juce::String (juce::CharPointer_UTF8 (bytes), (size_t) got).replaceCharacter (0, ' ');

                return heard.contains (expected);
            });
        return heard;
    };

    const int early = connectPeer();
    // The 8 bytes are the seven characters of the text and its terminating zero.
    ASSERT_EQ (::send (early, "QX Ping", 8, 0), 8);
    // The answer proves that this peer was taken on before the quit begins, in contrast to the
    // later one.
    ASSERT_TRUE (heardBy (early, "QX Pong").contains ("QX Pong"));

    testing::internal::CaptureStderr();
    // The signal only asks for the quit; the save and its question follow once the message loop
    // runs, hence the pumping on the next line.
    ASSERT_EQ (::raise (SIGTERM), 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return held->replies.size() == 1; }));
    EXPECT_TRUE (MixerServer::IsRunning());

    // As an array its size includes the terminating zero: 19 characters make 20 bytes, and the
    // zero is sent along with the text.
    const char set[] = "set /Tempo/value 97";
    ASSERT_EQ (::send (early, set, sizeof (set), 0), (ssize_t) sizeof (set));
    EXPECT_TRUE (heardBy (early, "97").contains ("/Tempo/value"));

    // Connects while the question is open. Reading 97 shows both that new peers are accepted and
    // that the early peer's set reached the model.
    const int later = connectPeer();
    const char get[] = "get /Tempo/value";
    ASSERT_EQ (::send (later, get, sizeof (get), 0), (ssize_t) sizeof (get));
    EXPECT_TRUE (heardBy (later, "97").contains ("/Tempo/value"));

    // Button 1 is Quit Without Saving, so the quit goes on even though the session's path is still
    // blocked by the folder.
    held->replies[0]->answer (1);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE (MixerServer::IsRunning());
    EXPECT_GE (app->quitRequests, 1);

    ::close (early);
    ::close (later);
    app->shutdown();
    app.reset();
}

// A quit is served before work held behind a question: a signal that comes while held work is let go ends the run
// with the session saved, and what still waits is dropped unrun.
TEST_F (VexaKorvalaAppTest, AQuitComesBeforeHeldWorkAndSavesTheSessionFirst)
{
    launch();
    // A tempo set just before the quit, searched for in the saved file at the end to show that
    // late changes are kept.
    ASSERT_EQ (MixerServer::GetRoot()->SetFloatValue (kPropTempo, 77.0f, 0), kMxSuccess);

    auto questions = std::make_unique<HeldQuestions>();
    auto* held = questions.get();
    const ScopedInstall installed (&PromptService::install, std::move (questions));
    // While this question is open the model does not count as free, which is what makes the work
    // below pile up instead of running.
    PromptService::get().askQuestion (PromptService::Icon::info, "Question", "open", { "OK" }, [] (int) {});
    ASSERT_EQ (held->replies.size(), 1u);

    // With at least 2 ms for each piece, the whole queue takes 400 ms or more, long enough for the
    // quit to overtake it visibly.
    constexpr int kHeld = 200;
    int ran = 0;

    for (int i = 0; i < kHeld; ++i)
        MixerServer::RunWhenModelIsFree (
            [&ran]
            {
                // The first asks for the quit; each takes its time, as a recall does.
                if (ran++ == 0)
                    ::raise (SIGTERM);

                // Spins instead of pumping messages, so that a piece of work keeps the thread busy
                // without letting the quit in halfway through it.
                for (const auto until = juce::Time::getMillisecondCounterHiRes() + 2.0;
                     juce::Time::getMillisecondCounterHiRes() < until;)
                {
                }
            });

    // Equality shows that not one piece has run yet. It relies on launch() having left the queue
    // empty.
    ASSERT_EQ (MixerServer::GetNumQueuedWork(), kHeld);
    // Closing the question releases the held work; the first piece to run raises the signal.
    held->replies[0]->answer (0);
    ASSERT_TRUE (pumpMessagesUntil ([] { return ! MixerServer::IsRunning(); }));
    // The limit is 100 of the 200 pieces. Some may run before the signal is noticed, so the test
    // does not insist on a single one.
    EXPECT_LT (ran, kHeld / 2) << "the quit waited for the held work";

    const auto kept = SessionFileManager::GetLastUsedSessionFile().loadFileAsString();
    // The value is looked for only in the 80 characters from the property's name on, so a 77
    // elsewhere in the file does not count.
    const auto tempoAt = kept.indexOf ("\"kPropTempo\"");
    EXPECT_TRUE (kept.substring (tempoAt, tempoAt + 80).contains (">77<")) << kept.substring (tempoAt, tempoAt + 80);
    app->shutdown();
    app.reset();
}

// The sessions are on disk before the first peer's connection ends: closing many peers takes its time, and a
// shutdown cut short meanwhile must not lose the last changes.
TEST_F (VexaKorvalaAppTest, AQuitWritesTheSessionsBeforeItClosesAnyPeer)
{
    launch();
    const juce::File sessions[] = { SessionFileManager::GetLastUsedSessionFile(), Paths::getDefaultSessionFile() };

    // Deleted after the launch, so that finding the files later means that this quit wrote them.
    for (const auto& session : sessions)
        ASSERT_TRUE (session.deleteFile());

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons ((uint16_t) CMxNtwk_Server::getStartedInProcess()->getPort());
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    // Holds the sockets in the form poll() wants. The watcher thread uses this storage, so it must
    // not change or be freed before the join.
    std::vector<pollfd> peers;

    for (int i = 0; i < 40; ++i)
    {
        const int peer = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ASSERT_EQ (::connect (peer, reinterpret_cast<sockaddr*> (&address), sizeof (address)), 0);
        ASSERT_EQ (::send (peer, "QX Ping", 8, 0), 8);
        // A closed connection also counts as readable, so POLLIN is enough to notice the end of a
        // peer.
        peers.push_back ({ peer, POLLIN, 0 });
    }

    // Every peer has been taken on once it is answered.
    for (auto& peer : peers)
    {
        // Besides confirming the connection, reading the answer takes it out of the socket. An
        // unread one would wake the watcher before any peer was closed.
        juce::String heard;
        ASSERT_TRUE (pumpMessagesUntil (
            [&]
            {
                char bytes[64];
                const auto got = ::recv (peer.fd, bytes, sizeof (bytes), MSG_DONTWAIT);

                if (got > 0)
                    heard += juce::String (bytes, (size_t) got);

                return heard.contains ("QX Pong");
            }));
    }

    // The starting value stays when poll() times out or fails, so a run in which no end was seen
    // fails the final check instead of passing.
    enum Seen
    {
        nothing,
        endBeforeSessions,
        endAfterSessions
    };

    // Atomic because the watcher thread writes it and the test thread reads it.
    std::atomic<int> seen { nothing };
    // Watches from a second thread because the quit occupies this one. It starts before the quit
    // and gives up after 120000 ms, so the join below cannot wait forever.
    std::thread watcher (
        [&]
        {
            if (::poll (peers.data(), (nfds_t) peers.size(), 120000) <= 0)
                return;

            // Both files are checked the moment the first of the 40 peers becomes readable; one
            // missing file is enough to count as too early.
            const bool written = sessions[0].existsAsFile() && sessions[1].existsAsFile();
            seen = written ? endAfterSessions : endBeforeSessions;
        });

    app->systemRequestedQuit();
    // Joined before the result is read and before the sockets are closed, since closing them
    // earlier would disturb the poll.
    watcher.join();

    EXPECT_EQ (seen, endAfterSessions);

    for (const auto& peer : peers)
        ::close (peer.fd);
}

TEST_F (VexaKorvalaAppTest, FirstLaunchCommandsThatNeedTheMixerRunOnceItHasTakenOverTheUnit)
{
    // The space in the name checks that a path passed as one argument stays one argument.
    const auto report = home.getHome().getChildFile ("my report.txt");
    // Calls initialise() directly because this run ends by itself: launch() would wait for a mixer
    // that may already be gone again.
    app->initialise (juce::StringArray { "-test", "GetParams", report.getFullPathName() });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return app->quitRequests > 0; }));
    EXPECT_TRUE (report.loadFileAsString().startsWith ("gain1 "));
    EXPECT_TRUE (app->isShuttingDown()) << "a carried-out test ends the first launch in order";
    app->shutdown();

    // A session named on the first command line replaces the start-up session.
    app.reset();
    app = std::make_unique<TestApp>();
    // This run exists only to produce the session file; the next application is the one under
    // test.
    launch();
    const auto session = writeSession ("Named Session", "2");
    app->systemRequestedQuit();
    app->shutdown();

    app.reset();
    app = std::make_unique<TestApp>();
    launch ({ session.getFullPathName() });
    EXPECT_EQ (VexaKorvalaApp::getSessionFileManager()->GetSessionFile(), session);
    // The tab comes from the file, as the application that wrote it has been destroyed.
    EXPECT_EQ (keptTab(), "2");
    EXPECT_EQ (app->quitRequests, 0);
}

// The servers take clients once the session named at the first launch is in place: a client's early sets are
// neither replaced by it nor half kept.
TEST_F (VexaKorvalaAppTest, ClientsAreServedOnceTheSessionNamedAtTheFirstLaunchIsInPlace)
{
    launch();
    const auto session = writeSession ("Named Session", "2");

    // The start-up session (the last-used one) is another.
    writeSession ("Other Session", "1");
    app->systemRequestedQuit();
    app->shutdown();
    app.reset();

    app = std::make_unique<TestApp>();
    // launch() is avoided here because it pumps until the mixer has settled, which could pass the
    // moment the server starts to listen.
    app->initialise (juce::StringArray { session.getFullPathName() });
    juce::File sessionWhenServed;
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            const auto* server = CMxNtwk_Server::getStartedInProcess();

            if (server == nullptr || ! server->isListening())
                return false;

            // Taken in the first check that finds the server listening. Returning true ends the
            // pumping, so a session loaded later cannot overwrite the value.
            sessionWhenServed = VexaKorvalaApp::getSessionFileManager()->GetSessionFile();
            return true;
        }));
    EXPECT_EQ (sessionWhenServed, session);
}

TEST_F (VexaKorvalaAppTest, LaterLaunchesShowTheMixerWindowUnlessTheyAreSilentOrHandled)
{
    launch();
    const auto session = writeSession ("Later", "1");
    // Cleared so that the device call looked for below has to come from one of these launches and
    // not from start-up.
    Vexa2Simulation::clearCallLog();

    struct Case
    {
        juce::StringArray arguments;
        int windows, settings;
    };

    // The rows run against one program. The one naming the session stands last, so that its file
    // is still the current session after the loop.
    const Case cases[] = {
        { {}, 1, 0 },
        { { "-silent" }, 0, 0 },
        { { "-unknown", "/no/such/file.vexamix" }, 1, 0 },
        { { "-config" }, 0, 1 },
        { { "-test", "SetLEDMode", "3" }, 0, 0 },
        { { "-test", "NoSuchCommand" }, 0, 0 },
        { { session.getFullPathName() }, 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        app->mixerWindowRequests = app->settingsWindowRequests = 0;
        launchAgain (c.arguments);

        EXPECT_EQ (app->mixerWindowRequests, c.windows);
        EXPECT_EQ (app->settingsWindowRequests, c.settings);
        EXPECT_EQ (app->quitRequests, 0);
    }

    // The last argument is the 3 from the "-test SetLEDMode 3" row, showing that the command
    // reached the unit although no window was shown.
    EXPECT_TRUE (Vexa2Simulation::getCallLog().contains ("SetDeviceParam(32768, 29, 3)"));
    EXPECT_EQ (VexaKorvalaApp::getSessionFileManager()->GetSessionFile(), session);
    EXPECT_FALSE (testAccess (*app).isSilent()) << "a later launch clears the silent flag";

    launchAgain ({ "-newsesion" });
    // An empty file means that the new session has no place on disk yet.
    EXPECT_EQ (VexaKorvalaApp::getSessionFileManager()->GetSessionFile(), juce::File());

    // A login item a later launch could not write is that launch's failure, not the running program's.
    ASSERT_TRUE (Paths::getAutostartFolder().replaceWithText ("not a folder"));
    launchAgain ({ "-addlogin" });
    EXPECT_EQ (app->getApplicationReturnValue(), 0);

    // "-quit" from a later launch ends the loop; the shutdown that follows still stops the engine in order.
    launchAgain ({ "-quit" });
    EXPECT_EQ (app->quitRequests, 1);
    app->shutdown();
    EXPECT_FALSE (MixerServer::IsRunning());
    EXPECT_TRUE (SessionFileManager::GetLastUsedSessionFile().existsAsFile());
    EXPECT_EQ (app->getApplicationReturnValue(), 0) << "the session was saved";
}

TEST_F (VexaKorvalaAppTest, ApplicationCommandsFromClientsRunOnlyWhenAddressedToTheApplication)
{
    launch();
    auto* root = MixerServer::GetRoot();

    struct Case
    {
        uint64_t value;
        int windows, settings;
    };

    // The low digits choose the command and the high ones the addressee. 0x5000 opens the mixer
    // window under 0x00020000, but the same 0x5000 does nothing under 0x00020100 or 0x00010000.
    const Case cases[] = {
        { 0x0002000000005000, 1, 0 }, { 0x0002010000005000, 0, 0 }, { 0x0001000000005000, 0, 0 },
        { 0x0002000000004000, 0, 1 }, { 0x0002000000007000, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((juce::int64) c.value));
        app->mixerWindowRequests = app->settingsWindowRequests = 0;
        // The checks follow without pumping messages, so the command has to be carried out within
        // the set itself.
        ASSERT_EQ (root->SetInt64Value (kPropAppCommand, (int64_t) c.value, 0), kMxSuccess);

        EXPECT_EQ (app->mixerWindowRequests, c.windows);
        EXPECT_EQ (app->settingsWindowRequests, c.settings);
    }

    EXPECT_TRUE (VexaAppLoginItem::getEntryFile().existsAsFile()) << "0x7000 adds the login item";

    // The same command through the command manager, as menus and key presses invoke it.
    app->mixerWindowRequests = 0;
    app->invokeShowMixerWindow();
    EXPECT_EQ (app->mixerWindowRequests, 1);

    // The rack's debug page reaches the mixer window through the rack's base.
    static_cast<Rack_Application_Base&> (*app).ShowMixerWindow();
    EXPECT_EQ (app->mixerWindowRequests, 2);
}

TEST_F (VexaKorvalaAppTest, HotKeysMuteAndStepTheFirstUnitsMonitorLevelWithinItsRange)
{
    launch();
    auto* monitor = monitorOutput();
    ASSERT_NE (monitor, nullptr);

    // Read instead of assumed, so the test only relies on key 0 inverting the state.
    const bool muted = monitor->GetBoolValue (kPropMute);
    ASSERT_TRUE (hotKeys->press (0));
    EXPECT_EQ (monitor->GetBoolValue (kPropMute), ! muted);

    // Keys 1 and 2 move the level by 0.05 and stop at the ends of the range: 0.98 + 0.05 would be
    // 1.03 and becomes 1.0, 0.02 - 0.05 would be negative and becomes 0.0. Key 7 has no action and
    // leaves 0.5 alone.
    const struct
    {
        float before;
        int key;
        float after;
    } steps[] = { { 0.98f, 1, 1.0f }, { 0.5f, 1, 0.55f }, { 0.02f, 2, 0.0f }, { 0.5f, 2, 0.45f }, { 0.5f, 7, 0.5f } };

    for (const auto& step : steps)
    {
        EXPECT_EQ (monitor->SetFloatValue (kPropCRMonitorLevelTapered, step.before, 0), kMxSuccess);
        hotKeys->press (step.key);
        // Compared with a tolerance because sums such as 0.5 + 0.05 are not exact in floating
        // point.
        EXPECT_NEAR (monitor->GetFloatValue (kPropCRMonitorLevelTapered), step.after, 1e-5f)
            << step.before << " key " << step.key;
    }

    app->systemRequestedQuit();
    EXPECT_FALSE (hotKeys->press (0)) << "the shutdown removes the hot keys";
}

TEST_F (VexaKorvalaAppTest, HotKeysStayOffWhenTheSettingsSaySo)
{
    // The fixture has already constructed the application at this point, so the test also relies
    // on the setting being read during the launch and not in the constructor.
    ASSERT_TRUE (Paths::getSettingsFile ("Tolvane").replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"EnableGlobalHotkeys\" val=\"0\"/>"
        "</PROPERTIES>\n"));
    launch();

    EXPECT_FALSE (hotKeys->press (0));
}

TEST_F (VexaKorvalaAppTest, MixerWindowStateTravelsWithSessionsWhileThereIsNoWindow)
{
    launch();
    EXPECT_EQ (app->SaveClientData (nullptr), nullptr) << "nothing kept yet";

    // Writing the second session leaves tab 2 kept. Getting 1 back after loading the first
    // therefore proves that the value came from the file.
    const auto first = writeSession ("First", "1");
    writeSession ("Second", "2");
    EXPECT_TRUE (first.loadFileAsString().contains ("Korvala_Application"));

    ASSERT_EQ (SessionLoads::session (*VexaKorvalaApp::getSessionFileManager(), first, false), 0);
    EXPECT_EQ (keptTab(), "1");

    // The kept state handed back unchanged stays kept, and goes into the last-used session.
    const auto kept = app->SaveClientData (nullptr);
    app->LoadClientData (nullptr, *kept);
    EXPECT_EQ (keptTab(), "1");
    ASSERT_TRUE (VexaKorvalaApp::getSessionFileManager()->SaveLastUsedSession());
    EXPECT_TRUE (SessionFileManager::GetLastUsedSessionFile().loadFileAsString().contains ("tab=\"1\""));
}

TEST_F (VexaKorvalaAppTest, TheSessionsWrittenAtAQuitKeepTheMixerWindowsState)
{
    launch();
    const auto state = juce::parseXML ("<korvala_window version=\"0\" tab=\"1\"/>");
    app->LoadClientData (nullptr, *state);

    // Called without a quit request before it, so this also covers shutdown() having to write the
    // sessions itself.
    app->shutdown();
    app.reset();

    for (const auto& file : { Paths::getDefaultSessionsFolder().getChildFile ("Default.vexamix"),
                              SessionFileManager::GetLastUsedSessionFile() })
    {
        const auto saved = juce::parseXML (file);
        ASSERT_NE (saved, nullptr) << file.getFullPathName();
        const auto* tree = saved->getChildByName ("mixer_tree");
        ASSERT_NE (tree, nullptr) << file.getFullPathName();
        // Client data sits under the mixer tree in an element found by its id attribute, with the
        // window state as its child. A missing element ends up as null and is reported with the
        // file's name.
        const auto* data = tree->getChildByAttribute ("id", "Korvala_Application");
        const auto* window = data != nullptr ? data->getChildByName ("korvala_window") : nullptr;
        ASSERT_NE (window, nullptr) << file.getFullPathName() << " holds no window state";
        EXPECT_EQ (window->getStringAttribute ("tab"), "1") << file.getFullPathName();
    }
}

TEST_F (VexaKorvalaAppTest, SleepStopsTheEngineTimersAndWakeRestartsThem)
{
    launch();
    ASSERT_TRUE (MixerServer::GetUpdateTimer()->areTimersRunning());

    app->systemWillSleep();
    EXPECT_FALSE (MixerServer::GetUpdateTimer()->areTimersRunning());

    // Stopping is checked at once, but the restart is awaited with messages pumping, since it may
    // come some time after this call returns.
    app->systemDidWake();
    EXPECT_TRUE (pumpMessagesUntil ([] { return MixerServer::GetUpdateTimer()->areTimersRunning(); }));
}

TEST_F (VexaKorvalaAppTest, UndoAndRedoAreOfferedOnlyWhenThereIsSomethingToUndoOrRedo)
{
    launch();
    auto* manager = VexaKorvalaApp::getCommandManager();
    auto* monitor = monitorOutput();
    ASSERT_NE (monitor, nullptr);
    // Asks the application afresh on each call, as a menu would before it is shown. JUCE marks a
    // command that cannot be used with the isDisabled flag.
    auto isActive = [&] (juce::CommandID id)
    {
        juce::ApplicationCommandInfo info (id);
        app->getCommandInfo (id, info);
        return (info.flags & juce::ApplicationCommandInfo::isDisabled) == 0;
    };

    // Starts from an empty history, so that whatever the launch may have recorded cannot enable
    // undo.
    VexaKorvalaApp::getUndoManager()->clearUndoHistory();
    EXPECT_FALSE (isActive (0x3000));
    EXPECT_FALSE (isActive (0x3001));
    // A disabled command is refused, not run without effect. The false argument makes the call
    // synchronous, so its result is known at once.
    EXPECT_FALSE (manager->invokeDirectly (0x3000, false));

    // An edit through the undo manager the blocks use.
    const bool muted = monitor->GetBoolValue (kPropMute);
    // A new transaction makes the edit a step of its own, undone by a single command.
    VexaKorvalaApp::getUndoManager()->beginNewTransaction();
    // JUCE's undo manager takes ownership of the action, so the plain new is not a leak. The
    // action carries both the new and the old value, which undo needs.
    VexaKorvalaApp::getUndoManager()->perform (
        new MixerSetBoolPropertyAction (monitor->GetObjectId(), kPropMute, ! muted, muted));
    EXPECT_TRUE (isActive (0x3000));

    EXPECT_TRUE (manager->invokeDirectly (0x3000, false));
    EXPECT_EQ (monitor->GetBoolValue (kPropMute), muted);
    EXPECT_TRUE (isActive (0x3001));
    EXPECT_TRUE (manager->invokeDirectly (0x3001, false));
    EXPECT_EQ (monitor->GetBoolValue (kPropMute), ! muted);
}

// Keys invoke commands at once, and a target that answers false is asked again: a cancelled question must not.
TEST_F (VexaKorvalaAppTest, ASessionCommandTheUserCancelsAsksOnce)
{
    launch();
    auto scripted = std::make_unique<ScriptedPromptService>();
    // Taken before the pointer is moved into the installer; usable as long as the service stays
    // installed in this test.
    auto& prompts = *scripted;
    const ScopedInstall installed (&PromptService::install, std::move (scripted));
    auto* manager = VexaKorvalaApp::getCommandManager();
    auto* mixer = MixerServer::GetRoot()->FindChild (kMixer, 0);

    for (const auto command : { 0x2104, 0x2100 })
    {
        // Only unsaved changes make these commands ask, so the flag is set again for each of them.
        MixerServer::SetSessionDirty (true);
        // Records add up over both commands, so the check compares with the count before the
        // command instead of with 1.
        const auto asked = testAccess (prompts).getRecords().size();
        // Two answers are queued though one should be used: if the command asked again, the second
        // would answer it and the count would rise by 2 instead of leaving the test stuck.
        testAccess (prompts).answerQuestion (2);
        testAccess (prompts).answerQuestion (2);

        // The command has to report success even though the user cancelled, as a false would send
        // it round again.
        EXPECT_TRUE (manager->invoke (juce::ApplicationCommandTarget::InvocationInfo (command), false));
        EXPECT_EQ (testAccess (prompts).getRecords().size(), asked + 1) << std::hex << command;
        EXPECT_TRUE (MixerServer::IsSessionDirty());
        EXPECT_EQ (MixerServer::GetRoot()->FindChild (kMixer, 0), mixer) << "the session stays";
    }
}
