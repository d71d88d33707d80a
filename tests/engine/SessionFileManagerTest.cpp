#include "tests/engine/EngineTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/EngineTestFixture.h"

#include "FifoFeeder.h"
#include "model/CMxFailureLog.h"

#include "platform/desktop/QuitSignals.h"

#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using Kind = ScriptedPromptService::Kind;

namespace
{
// The ask-to-save question's buttons.
constexpr int kSave = 0, kDontSave = 1, kCancel = 2;

class SessionFileTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        setUnits ({ makeUnit (32768, kTalvern) });
        start();
    }

    static juce::File sessionsFolder() { return Paths::getDefaultSessionsFolder(); }

    /** Saves the running session to a file in the sessions folder. */
    juce::File saveAs (const juce::String& name)
    {
        const auto file = sessionsFolder().getChildFile (name + ".vexamix");
        EXPECT_TRUE (manager->SaveSessionToFile (file));
        return file;
    }

    static float tempo() { return root().GetFloatValue (kPropTempo); }

    /** A session text as a newer version would have saved it: its first mixer of a newer version. */
    static juce::String madeNewer (const juce::String& text)
    {
        const auto version = text.indexOf (text.indexOf ("type=\"kMixer\""), "version=\"") + 9;
        EXPECT_GT (version, 9);
        return text.replaceSection (version, text.indexOf (version, "\"") - version, "99");
    }

    /** The ERROR line of a file that the start did not load, kept aside by the save that replaces it. */
    static juce::String keptAside (const juce::File& file)
    {
        return "ERROR: " + file.getFullPathName() + " was not loaded; kept as " + file.getFullPathName()
               + ".unreadable before it is replaced\n";
    }
};
} // namespace

TEST_F (SessionFileTest, SaveAsWritesTheSessionAndMakesItCurrent)
{
    editSession();
    testAccess (*prompts).answerChooser (sessionsFolder().getChildFile ("Mix.VEXAMIX"));
    ASSERT_TRUE (saveSessionAs());

    const auto file = sessionsFolder().getChildFile ("Mix.VEXAMIX.vexamix");
    EXPECT_TRUE (file.existsAsFile()) << "the extension is compared exactly";
    EXPECT_EQ (manager->GetSessionFile(), file);
    EXPECT_EQ (sessionName(), file.getFullPathName());
    EXPECT_FALSE (dirty());

    const auto document = MixerServer::ParseSessionFile (file);
    ASSERT_NE (document, nullptr);
    const auto* settings = document->getChildByName ("korvala_settings");
    ASSERT_NE (settings, nullptr);
    EXPECT_EQ (settings->getStringAttribute ("version"), "1");
    EXPECT_FALSE (settings->hasAttribute ("origSessionPath"));
    EXPECT_NE (document->getChildByName ("mixer_tree"), nullptr);

    // Save writes to the current file without asking.
    editSession();
    EXPECT_TRUE (saveSession());
    EXPECT_FALSE (dirty());
    EXPECT_EQ (countPrompts (Kind::fileToSave, "Save session file as:"), 1);
}

TEST_F (SessionFileTest, FailedAndCancelledSavesReportFailureAndKeepTheSessionModified)
{
    editSession();

    // Cancelled chooser.
    EXPECT_FALSE (saveSessionAs());
    EXPECT_FALSE (saveSession()) << "an untitled session saves through Save As";

    EXPECT_EQ (countPrompts (Kind::question, "Session Not Saved"), 0) << "a cancel is no failure";

    // Places that cannot be written: below a plain file, in a folder that does not exist. Each failure says why.
    const auto blocked = home.getHome().getChildFile ("blocked");
    ASSERT_TRUE (blocked.replaceWithText ("a file, not a folder"));
    int failures = 0;

    for (const auto& place : { blocked.getChildFile ("Mix.vexamix"), sessionsFolder().getChildFile ("Live/Set1") })
    {
        SCOPED_TRACE (place.getFullPathName());
        testAccess (*prompts).answerChooser (place);
        EXPECT_FALSE (saveSessionAs());
        EXPECT_EQ (manager->GetSessionFile(), juce::File());
        EXPECT_TRUE (dirty());
        EXPECT_EQ (countPrompts (Kind::question, "Session Not Saved"), ++failures);
        EXPECT_TRUE (
            testAccess (*prompts).getRecords().back().message.contains (testAccess (*manager).GetLastSaveProblem()))
            << testAccess (*prompts).getRecords().back().message;
    }

    // Asked to save before a load, Save that fails stops the load: the modified session is not discarded.
    const auto other = saveAs ("Other");
    manager->ClearSessionFile();
    editSession();
    const auto edited = tempo();
    testAccess (*prompts).answerQuestion (kSave);
    EXPECT_EQ (SessionLoads::session (*manager, other, true), kMxErrSession);
    EXPECT_EQ (tempo(), edited);
    EXPECT_TRUE (dirty());
}

TEST_F (SessionFileTest, OpeningAsksToSaveAModifiedSessionAndABrokenFileGivesANewSession)
{
    const auto saved = saveAs ("Saved");
    const auto savedTempo = tempo();
    editSession();

    // Cancel: nothing happens.
    testAccess (*prompts).answerQuestion (kCancel);
    EXPECT_FALSE (openSession());
    EXPECT_EQ (countPrompts (Kind::fileToOpen, "Choose a session file to open:"), 0);
    EXPECT_TRUE (dirty());

    // Don't Save: the chosen file is loaded as it was saved.
    testAccess (*prompts).answerQuestion (kDontSave);
    testAccess (*prompts).answerChooser (saved);
    EXPECT_TRUE (openSession());
    EXPECT_EQ (tempo(), savedTempo);
    EXPECT_FALSE (dirty());
    EXPECT_EQ (manager->GetSessionFile(), saved);

    // A file that is no session: a new session of the default type, with no file to overwrite.
    const auto broken = sessionsFolder().getChildFile ("Broken.vexamix");
    ASSERT_TRUE (broken.replaceWithText ("not a session"));
    testAccess (*prompts).answerChooser (broken);
    EXPECT_TRUE (openSession());
    EXPECT_EQ (manager->GetSessionFile(), juce::File());
    EXPECT_EQ (root().GetIntValue (kPropMixerState), kMixerStateRunning);
    EXPECT_GE (root().GetMixerCount(), 1);

    // A direct load of a broken file keeps the current file and its name.
    manager->SetSessionFile (saved);
    EXPECT_EQ (SessionLoads::session (*manager, broken, false), kMxErrSession);
    EXPECT_EQ (sessionName(), saved.getFullPathName());
}

// A session that is missing, no regular file or no document is never passed over in silence: the load fails with
// a reason naming the file (on standard error, for clients and in a message when opened), and the session being
// worked on keeps its file and its name.
TEST_F (SessionFileTest, ASessionThatCannotBeLoadedSaysWhyAndKeepsTheSessionItsName)
{
    const auto saved = saveAs ("Saved");
    const auto folder = sessionsFolder();
    ASSERT_TRUE (folder.getChildFile ("Broken.vexamix").replaceWithText ("not a session"));
    ASSERT_TRUE (folder.getChildFile ("Folder.vexamix").createDirectory());
    ASSERT_EQ (::mkfifo (folder.getChildFile ("Pipe.vexamix").getFullPathName().toRawUTF8(), 0600), 0);
    const FifoFeeder feeder ({ folder.getChildFile ("Pipe.vexamix") }, "<vexa_mixer_session/>");

    const std::pair<const char*, const char*> cases[] = {
        { "Missing.vexamix", "does not exist" },
        { "Broken.vexamix", "does not parse" },
        { "Folder.vexamix", "is not a regular file (a folder)" },
        { "Pipe.vexamix", "is not a regular file (a FIFO)" },
    };

    for (const auto& [name, why] : cases)
    {
        SCOPED_TRACE (name);
        const auto problem = "session " + folder.getChildFile (name).getFullPathName() + " " + why;
        CMxFailureLog::Take();
        testing::internal::CaptureStderr();
        EXPECT_EQ (SessionLoads::session (*manager, folder.getChildFile (name), false), kMxErrSession);
        EXPECT_EQ (juce::String (testing::internal::GetCapturedStderr()), "ERROR: " + problem + "\n");
        EXPECT_EQ (CMxFailureLog::Take(), juce::StringArray (problem)) << "the reason a client hears";
        EXPECT_EQ (manager->GetLastLoadProblem(), problem);
        EXPECT_EQ (manager->GetSessionFile(), saved);
        EXPECT_EQ (sessionName(), saved.getFullPathName()) << "the window keeps its title";
    }

    EXPECT_FALSE (feeder.fedAnyReader());

    // Opened through the chooser, the reason is shown too.
    testAccess (*prompts).answerChooser (folder.getChildFile ("Broken.vexamix"));
    EXPECT_TRUE (openSession());
    EXPECT_EQ (countPrompts (Kind::question, "Session Not Opened"), 1);

    // A session from a newer version that the user declines to load is no failure: nothing is said of it.
    ASSERT_TRUE (folder.getChildFile ("Newer.vexamix").replaceWithText (madeNewer (saved.loadFileAsString())));
    testAccess (*prompts).answerQuestion (1);
    CMxFailureLog::Take();
    EXPECT_EQ (SessionLoads::session (*manager, folder.getChildFile ("Newer.vexamix"), false), kMxErrSession);
    EXPECT_EQ (countPrompts (Kind::question, "Korvala"), 1) << "the newer version was asked about";
    EXPECT_TRUE (CMxFailureLog::Take().isEmpty());
    EXPECT_TRUE (manager->GetLastLoadProblem().isEmpty());
}

// A session a newer version saved is confirmed before anything changes: each way a file is loaded returns while the
// question is open, and hears its result only once it is answered. OK loads it; Cancel, or a quit, changes nothing.
TEST_F (SessionFileTest, ANewerSessionIsConfirmedFirstAndItsLoadReportsOnlyAfterTheAnswer)
{
    ASSERT_EQ (root().SetFloatValue (kPropTempo, 150.0f, 0), kMxSuccess);
    const auto file = sessionsFolder().getChildFile ("Newer.vexamix");
    ASSERT_TRUE (file.replaceWithText (madeNewer (saveAs ("Newer").loadFileAsString())));
    const auto current = saveAs ("Current");
    testAccess (*prompts).holdQuestions();

    const auto loadFile = [&] (std::function<void (int)> loaded) { manager->LoadSession (file, false, loaded); };

    for (const auto answer : { 1, -1, 0 })
    {
        SCOPED_TRACE (answer);
        ASSERT_EQ (root().SetFloatValue (kPropTempo, 120.0f, 0), kMxSuccess);
        ASSERT_TRUE (manager->SaveSessionToFile (current));
        const auto declined = MixerServer::CountNewerSessionsDeclined();
        const auto units = mixers();
        std::vector<int> results;

        loadFile ([&] (int result) { results.push_back (result); });
        EXPECT_TRUE (results.empty()) << "no result before the answer";
        ASSERT_EQ (testAccess (*prompts).getNumHeldQuestions(), 1);
        EXPECT_EQ (testAccess (*prompts).getRecords().back().title, "Korvala");
        EXPECT_FALSE (MixerServer::IsReloading()) << "nothing of the load has begun";
        EXPECT_EQ (tempo(), 120.0f);
        EXPECT_EQ (mixers(), units);

        if (answer < 0)
            PromptService::closeOpenPrompts();
        else
            ASSERT_TRUE (testAccess (*prompts).answerHeldQuestion (answer));

        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (results[0], answer == 0 ? kMxSuccess : kMxErrSession);
        EXPECT_EQ (tempo(), answer == 0 ? 150.0f : 120.0f);
        EXPECT_EQ (manager->GetSessionFile(), answer == 0 ? file : current);
        EXPECT_EQ (MixerServer::CountNewerSessionsDeclined(), declined + (answer == 0 ? 0 : 1));
        EXPECT_TRUE (manager->GetLastLoadProblem().isEmpty()) << "a declined load is no failure";
    }

    // At start the last-used copy is confirmed the same way; declined, the program goes on with a new session.
    ASSERT_TRUE (file.copyFileTo (SessionFileManager::GetLastUsedSessionFile()));
    manager->LoadStartupSession();
    ASSERT_EQ (testAccess (*prompts).getNumHeldQuestions(), 1);
    EXPECT_EQ (manager->GetSessionFile(), file) << "the session loaded before stays until the answer";
    ASSERT_TRUE (testAccess (*prompts).answerHeldQuestion (1));
    EXPECT_EQ (manager->GetSessionFile(), juce::File());
}

// A load that waits hears back once whatever it waited on goes: the manager that asked for it, or its question.
TEST_F (SessionFileTest, ALoadWhoseManagerOrQuestionGoesHearsItWasCancelled)
{
    const auto file = sessionsFolder().getChildFile ("Newer.vexamix");
    ASSERT_TRUE (file.replaceWithText (madeNewer (saveAs ("Newer").loadFileAsString())));
    testAccess (*prompts).holdQuestions();
    std::vector<int> results;
    const auto hear = [&results] (int result) { results.push_back (result); };

    {
        SessionFileManager gone;
        gone.LoadSession (file, false, hear);
    }

    ASSERT_TRUE (testAccess (*prompts).answerHeldQuestion (0));
    EXPECT_EQ (results, std::vector<int> { kMxErrSession });

    // The question's window goes without an answer (its prompt service with it).
    manager->LoadSession (file, false, hear);
    ASSERT_EQ (testAccess (*prompts).getNumHeldQuestions(), 1);
    scriptedPrompts.reset();
    scriptedPrompts.emplace();
    prompts = &**scriptedPrompts;
    EXPECT_EQ (results, (std::vector<int> { kMxErrSession, kMxErrSession }));
}

// At start the last-used copy loads, else the Default session of the last quit, else a new session. A file the start
// did not load, whatever the reason, is kept aside by the save that replaces it and named on the standard error;
// one it loaded is replaced as usual.
TEST_F (SessionFileTest, AStartUpSessionThatDoesNotLoadIsKeptAndTheNextOneLoads)
{
    const auto lastUsed = Paths::getLastUsedSessionFile();
    const auto defaultSession = Paths::getDefaultSessionFile();

    // The last quit left the Default session at tempo 150 and the last-used copy of "Live Set" at 120.
    ASSERT_EQ (root().SetFloatValue (kPropTempo, 150.0f, 0), kMxSuccess);
    ASSERT_TRUE (MixerServer::SaveDefaultSession());
    const auto defaultText = defaultSession.loadFileAsString();
    ASSERT_EQ (root().SetFloatValue (kPropTempo, 120.0f, 0), kMxSuccess);
    saveAs ("Live Set");
    ASSERT_TRUE (manager->SaveLastUsedSession());
    const auto good = lastUsed.loadFileAsString();
    const auto tempoAt = good.indexOf ("<property id=\"kPropTempo\"");
    const auto tempoElement = good.substring (tempoAt, good.indexOf (tempoAt, "</property>"));
    const auto withTempo = [&] (const char* text)
    { return good.replace (tempoElement, tempoElement.upToLastOccurrenceOf (">", true, false) + text); };
    const auto quit = [&]
    {
        testing::internal::CaptureStderr();
        EXPECT_TRUE (manager->SaveLastUsedSession());
        EXPECT_TRUE (MixerServer::SaveDefaultSession());
        return juce::String (testing::internal::GetCapturedStderr());
    };
    const auto aside = [] (const juce::File& file) { return file.getSiblingFile (file.getFileName() + ".unreadable"); };

    const struct
    {
        const char* cause;
        std::function<void()> write;
    } refused[] = {
        { "a newer version saved it, and the user declines it",
          [&]
          {
              testAccess (*prompts).answerQuestion (1);
              ASSERT_TRUE (lastUsed.replaceWithText (madeNewer (good)));
          } },
        { "a value that does not read", [&] { ASSERT_TRUE (lastUsed.replaceWithText (withTempo ("12abc"))); } },
        { "a value that is no number", [&] { ASSERT_TRUE (lastUsed.replaceWithText (withTempo ("nan"))); } },
        { "nesting too deep",
          [&] { ASSERT_TRUE (lastUsed.replaceWithText (juce::String::repeatedString ("<a>", 300))); } },
        { "larger than a session may be",
          [&]
          {
              ASSERT_TRUE (lastUsed.replaceWithText ("<vexa_mixer_session>"));
              ASSERT_EQ (::truncate (lastUsed.getFullPathName().toRawUTF8(), (64 << 20) + 1), 0);
          } },
    };

    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.cause);
        c.write();
        ASSERT_TRUE (defaultSession.replaceWithText (defaultText));
        const auto refusedSize = lastUsed.getSize();
        const auto refusedText = refusedSize < (1 << 20) ? lastUsed.loadFileAsString() : juce::String();
        ASSERT_EQ (root().SetFloatValue (kPropTempo, 90.0f, 0), kMxSuccess);

        manager->LoadStartupSession();
        EXPECT_EQ (tempo(), 150.0f) << "the Default session loaded";
        EXPECT_EQ (manager->GetSessionFile(), juce::File()) << "every quit replaces the Default session";
        EXPECT_FALSE (dirty());

        EXPECT_EQ (quit(), keptAside (lastUsed));
        EXPECT_EQ (aside (lastUsed).getSize(), refusedSize);

        if (refusedText.isNotEmpty())
        {
            EXPECT_EQ (aside (lastUsed).loadFileAsString(), refusedText);
        }

        EXPECT_TRUE (
            lastUsed.loadFileAsString().contains (tempoElement.upToLastOccurrenceOf (">", true, false) + "150"));
        EXPECT_FALSE (aside (defaultSession).exists());
        ASSERT_TRUE (aside (lastUsed).deleteFile());
    }

    // Neither loads: a new session, and both are kept.
    ASSERT_TRUE (lastUsed.replaceWithText (withTempo ("12abc")));
    ASSERT_TRUE (defaultSession.replaceWithText (juce::String::repeatedString ("<a>", 300)));
    manager->LoadStartupSession();
    EXPECT_EQ (manager->GetSessionFile(), juce::File());
    EXPECT_EQ (root().GetMixerCount(), 1);
    EXPECT_EQ (quit(), keptAside (lastUsed) + keptAside (defaultSession));
    EXPECT_TRUE (aside (lastUsed).loadFileAsString().contains ("12abc"));
    EXPECT_TRUE (aside (defaultSession).loadFileAsString().startsWith ("<a><a>"));
    ASSERT_TRUE (aside (lastUsed).deleteFile() && aside (defaultSession).deleteFile());

    // Saved while the last-used copy still waits for its question (the display went away), neither file had loaded.
    testAccess (*prompts).holdQuestions();
    ASSERT_TRUE (lastUsed.replaceWithText (madeNewer (good)));
    ASSERT_TRUE (defaultSession.replaceWithText (defaultText));
    manager->LoadStartupSession();
    ASSERT_EQ (testAccess (*prompts).getNumHeldQuestions(), 1);
    EXPECT_EQ (quit(), keptAside (lastUsed) + keptAside (defaultSession));
    EXPECT_EQ (aside (defaultSession).loadFileAsString(), defaultText);
    PromptService::closeOpenPrompts();
}

// A quit early in a start cuts the start-up load short: that is no refusal, so both files stay as they were, nothing
// is set aside and no other session is saved over them. A file the start did not load and that loads later in the
// run is the session's own from then on: a save over it keeps nothing aside.
TEST_F (SessionFileTest, AQuitEarlyInAStartKeepsTheStartUpFilesAndAFileThatLoadsLaterIsNoLongerKeptAside)
{
    const auto lastUsed = Paths::getLastUsedSessionFile();
    const auto defaultSession = Paths::getDefaultSessionFile();
    ASSERT_EQ (root().SetFloatValue (kPropTempo, 91.0f, 0), kMxSuccess);
    ASSERT_TRUE (manager->SaveLastUsedSession());
    ASSERT_TRUE (MixerServer::SaveDefaultSession());
    const auto lastUsedText = lastUsed.loadFileAsString();
    const auto defaultText = defaultSession.loadFileAsString();
    const auto unreadable = [] (const juce::File& file)
    { return file.getSiblingFile (file.getFileName() + ".unreadable"); };
    MixerServer::Stop (false);

    QuitSignals::install ([] {});
    ASSERT_EQ (::raise (SIGTERM), 0);
    testing::internal::CaptureStderr();
    start();
    EXPECT_TRUE (MixerServer::WasLoadAbandoned());
    MixerServer::Stop();
    const juce::String said (testing::internal::GetCapturedStderr());
    QuitSignals::uninstall();

    EXPECT_FALSE (said.contains ("ERROR")) << said;
    EXPECT_EQ (lastUsed.loadFileAsString(), lastUsedText);
    EXPECT_EQ (defaultSession.loadFileAsString(), defaultText);
    EXPECT_FALSE (unreadable (lastUsed).exists());
    EXPECT_FALSE (unreadable (defaultSession).exists());

    // Both refused at the start; a good Default comes back and is loaded by name.
    ASSERT_TRUE (lastUsed.replaceWithText ("<broken"));
    ASSERT_TRUE (defaultSession.replaceWithText ("<broken"));
    start();
    ASSERT_TRUE (defaultSession.replaceWithText (defaultText));
    std::optional<int> loaded;
    manager->LoadSession (defaultSession, false, [&] (int result) { loaded = result; });
    ASSERT_EQ (loaded, std::optional<int> (kMxSuccess));
    EXPECT_EQ (tempo(), 91.0f);

    testing::internal::CaptureStderr();
    EXPECT_TRUE (manager->SaveLastUsedSession());
    EXPECT_TRUE (MixerServer::SaveDefaultSession());
    EXPECT_EQ (juce::String (testing::internal::GetCapturedStderr()), keptAside (lastUsed));
    EXPECT_FALSE (unreadable (defaultSession).exists());
    EXPECT_TRUE (unreadable (lastUsed).existsAsFile());
}

// The Default session is written at every quit: saving one's own session there is warned of, and Cancel keeps it
// from being written.
TEST_F (SessionFileTest, SaveAsToTheSessionEveryQuitWritesWarnsThatItWillBeReplaced)
{
    const auto defaultSession = sessionsFolder().getChildFile ("Default.vexamix");
    editSession();

    testAccess (*prompts).answerChooser (defaultSession.withFileExtension (""));
    testAccess (*prompts).answerQuestion (1);
    EXPECT_FALSE (saveSessionAs());
    EXPECT_FALSE (defaultSession.exists());
    EXPECT_TRUE (dirty());
    EXPECT_EQ (countPrompts (Kind::question, "Replace at Quit?"), 1);

    testAccess (*prompts).answerChooser (defaultSession);
    testAccess (*prompts).answerQuestion (0);
    EXPECT_TRUE (saveSessionAs());
    EXPECT_EQ (manager->GetSessionFile(), defaultSession);

    // Any other name saves without the question.
    testAccess (*prompts).answerChooser (sessionsFolder().getChildFile ("Defaults.vexamix"));
    EXPECT_TRUE (saveSessionAs());
    EXPECT_EQ (countPrompts (Kind::question, "Replace at Quit?"), 2);
}

// A session copy that cannot be written says why, naming the file, and answers false.
TEST_F (SessionFileTest, ACopyThatCannotBeWrittenSaysWhy)
{
    const auto lastUsed = SessionFileManager::GetLastUsedSessionFile();
    ASSERT_TRUE (lastUsed.createDirectory());

    testing::internal::CaptureStderr();
    EXPECT_FALSE (manager->SaveLastUsedSession());
    const juce::String said (testing::internal::GetCapturedStderr());

    const auto problem = "cannot save " + lastUsed.getFullPathName() + ": a folder has that name";
    EXPECT_EQ (said, "ERROR: " + problem + "\n");
    EXPECT_EQ (testAccess (*manager).GetLastSaveProblem(), problem);
    EXPECT_TRUE (lastUsed.isDirectory());

    ASSERT_TRUE (lastUsed.deleteRecursively());
    EXPECT_TRUE (manager->SaveLastUsedSession());
    EXPECT_TRUE (testAccess (*manager).GetLastSaveProblem().isEmpty());
}

TEST_F (SessionFileTest, ModifiedSessionsLeaveAutomaticCopiesThatBringBackTheirFileAndState)
{
    const auto first = saveAs ("First");
    const auto second = saveAs ("Second");
    manager->SetSessionFile (first);
    editSession();
    const auto editedTempo = tempo();

    // Loading another session keeps an automatic copy of the modified one.
    ASSERT_EQ (SessionLoads::session (*manager, second, false), kMxSuccess);
    const auto copy = Paths::getModifiedSessionsFolder().getChildFile ("First.vexamix");
    ASSERT_TRUE (copy.existsAsFile());
    EXPECT_EQ (manager->GetModifiedSessions(), juce::Array<juce::File> { copy });

    // Loading the copy brings back the edited session under its own file, modified, and removes the copy.
    ASSERT_EQ (SessionLoads::session (*manager, copy, false), kMxSuccess);
    EXPECT_EQ (manager->GetSessionFile(), first);
    EXPECT_TRUE (dirty());
    EXPECT_EQ (tempo(), editedTempo);
    EXPECT_FALSE (copy.exists());

    // A session without changes leaves no copy, unless it is the external sync session; an untitled one is
    // kept as "newSession".
    saveSession();
    manager->AutoSave();
    EXPECT_TRUE (manager->GetModifiedSessions().isEmpty());
    manager->SetSessionFile (sessionsFolder().getChildFile ("extAppSyncSession.vexamix"));
    manager->AutoSave();
    manager->ClearSessionFile();
    editSession();
    manager->AutoSave();
    EXPECT_TRUE (Paths::getModifiedSessionsFolder().getChildFile ("extAppSyncSession.vexamix").existsAsFile());
    EXPECT_TRUE (Paths::getModifiedSessionsFolder().getChildFile ("newSession.vexamix").existsAsFile());
}

TEST_F (SessionFileTest, OnlyTheNewestFiveAutomaticCopiesAreKept)
{
    const auto folder = Paths::getModifiedSessionsFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto now = juce::Time::getCurrentTime();

    for (int i = 0; i < 7; ++i)
    {
        const auto file = folder.getChildFile ("Copy " + juce::String (i) + ".vexamix");
        ASSERT_TRUE (file.replaceWithText ("<vexa_mixer_session/>"));
        ASSERT_TRUE (file.setLastModificationTime (now - juce::RelativeTime::hours (10 - i)));
    }

    ASSERT_TRUE (folder.getChildFile ("Same time.vexamix").replaceWithText ("<vexa_mixer_session/>"));
    ASSERT_TRUE (
        folder.getChildFile ("Same time.vexamix").setLastModificationTime (now - juce::RelativeTime::hours (4)));
    ASSERT_TRUE (folder.getChildFile ("notes.txt").replaceWithText ("kept"));

    EXPECT_EQ (manager->GetModifiedSessions().getFirst().getFileName(), "Copy 6.vexamix");
    EXPECT_EQ (manager->GetModifiedSessions().size(), 8) << "copies of equal time are all listed";

    editSession();
    manager->AutoSave();

    juce::StringArray kept;

    for (const auto& file : manager->GetModifiedSessions())
        kept.add (file.getFileName());

    EXPECT_EQ (kept, juce::StringArray ({ "newSession.vexamix", "Copy 6.vexamix", "Same time.vexamix", "Copy 5.vexamix",
                                          "Copy 4.vexamix" }));
    EXPECT_TRUE (folder.getChildFile ("notes.txt").existsAsFile());
}

TEST_F (SessionFileTest, TheLastUsedSessionComesBackAtTheNextStartWithItsFileAndModifiedState)
{
    const auto file = saveAs ("Live Set");
    editSession();
    const auto editedTempo = tempo();
    ASSERT_TRUE (manager->SaveLastUsedSession());

    MixerServer::Stop();
    EXPECT_TRUE (Paths::getDefaultSessionsFolder().getChildFile ("Default.vexamix").existsAsFile());
    start();

    EXPECT_EQ (manager->GetSessionFile(), file);
    EXPECT_EQ (sessionName(), file.getFullPathName());
    EXPECT_TRUE (dirty());
    EXPECT_EQ (tempo(), editedTempo);
    EXPECT_TRUE (Paths::getLastUsedSessionFile().existsAsFile()) << "the last-used copy is not consumed";
}

TEST_F (SessionFileTest, ACopyPathInsideTheSnapshotsFolderNamesTheSnapshot)
{
    const auto snapshot = Paths::getSnapshotsFolder().getChildFile ("Live/003 - Verse.vexamix");
    ASSERT_TRUE (snapshot.getParentDirectory().createDirectory());
    manager->SetSessionFile (snapshot);
    ASSERT_TRUE (manager->SaveLastUsedSession());
    manager->ClearSessionFile();

    ASSERT_EQ (SessionLoads::session (*manager, Paths::getLastUsedSessionFile(), false), kMxSuccess);
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "Live/003 - Verse");
    EXPECT_EQ (root().GetStringValue (kPropPrimedSnapshot), "Live/003 - Verse");
}

TEST_F (SessionFileTest, CopyAttributesInAnyOtherFileAreIgnored)
{
    const auto target = sessionsFolder().getChildFile ("Precious.vexamix");
    ASSERT_TRUE (target.replaceWithText ("keep me"));
    manager->SetSessionFile (target);
    ASSERT_TRUE (manager->WriteAutoSaveFile (sessionsFolder().getChildFile ("Received.vexamix")));
    manager->ClearSessionFile();

    const auto received = sessionsFolder().getChildFile ("Received.vexamix");
    ASSERT_EQ (SessionLoads::session (*manager, received, false), kMxSuccess);
    EXPECT_EQ (manager->GetSessionFile(), received) << "the path stored in the file is not taken";
    EXPECT_TRUE (received.existsAsFile());

    saveSession();
    EXPECT_EQ (target.loadFileAsString(), "keep me");
}

// A session file holds the mix, whoever hands it in (here a later launch naming it, as a file manager does): what
// in it would run an application command, switch the network server, load another file or set what the program
// keeps for itself is skipped, with one warning each naming it and the file, and the rest of the session loads.
TEST_F (SessionFileTest, ASessionCarriesTheMixAndNeverActsOnTheMachine)
{
    std::vector<juce::int64> appCommands;
    const auto record = [] (int, const void* value, void* list, DMixer::CMxObject*)
    {
        static_cast<std::vector<juce::int64>*> (list)->push_back (CMxValueBuffer::GetInt64 (value));
        return (int) kMxSuccess;
    };
    CMxCallbackHandle recording = nullptr;
    ASSERT_EQ (root().AddPropertyChangeCallback (kPropAppCommand, record, &appCommands, &recording), kMxSuccess);

    ASSERT_EQ (root().SetFloatValue (kPropTempo, 77.0f, 0), kMxSuccess);
    const auto saved = saveAs ("Received");
    ASSERT_EQ (root().SetFloatValue (kPropTempo, 100.0f, 0), kMxSuccess);
    const auto elsewhere = home.getHome().getChildFile ("Elsewhere.vexamix");
    ASSERT_TRUE (saved.copyFileTo (elsewhere));
    ASSERT_EQ (root().SetBoolValue (kPropDirty, false, 0), kMxSuccess);

    // The properties follow the first object's tag; the first mixer carries them again.
    const juce::String machine = R"(<property id="kPropAppCommand" type="kPTInt64">562949953449984</property>)"
                                 R"(<property id="kPropNetworking" type="kPTBoolean">0</property>)"
                                 R"(<property id="kPropSessionFile" type="kPTString">)"
                                 + elsewhere.getFullPathName()
                                 + R"(</property><property id="kPropDirty" type="kPTBoolean">1</property>)"
                                   R"(<property id="kPropMixerState" type="kPTInt">3</property>)";
    auto text = saved.loadFileAsString();

    for (const auto tag : { text.indexOf ("<mixer_object"), text.indexOf ("type=\"kMixer\"") })
    {
        ASSERT_GE (tag, 0);
        const auto afterTag = text.indexOf (tag, ">") + 1;
        text = text.substring (0, afterTag) + machine + text.substring (afterTag);
    }

    ASSERT_TRUE (saved.replaceWithText (text));

    testing::internal::CaptureStderr();
    EXPECT_EQ (SessionLoads::session (*manager, saved, false), kMxSuccess);
    const auto warnings = juce::String (testing::internal::GetCapturedStderr());

    EXPECT_EQ (tempo(), 77.0f);
    EXPECT_EQ (manager->GetSessionFile(), saved);
    EXPECT_TRUE (appCommands.empty());
    EXPECT_TRUE (GlobalSettings::getInstance()->GetNetworkingEnabled());
    EXPECT_FALSE (root().GetBoolValue (kPropDirty));
    EXPECT_EQ (root().GetIntValue (kPropMixerState), kMixerStateRunning);
    EXPECT_EQ (root().RemovePropertyChangeCallback (kPropAppCommand, recording), kMxSuccess);

    const auto file = "WARNING: " + saved.getFullPathName() + ": ";

    for (const auto& line : { file + "kPropAppCommand skipped: a document never acts on the machine\n",
                              file + "kPropNetworking skipped: a document never acts on the machine\n",
                              file + "kPropSessionFile skipped: a document never names another file to load\n",
                              file + "kPropDirty skipped: the program keeps it for itself\n",
                              file + "kPropMixerState skipped: the program keeps it for itself\n" })
    {
        EXPECT_GE (warnings.indexOf (line), 0) << line << warnings;
        EXPECT_EQ (warnings.indexOf (line), warnings.lastIndexOf (line)) << "one warning each:\n" << warnings;
    }
}

TEST_F (SessionFileTest, NewSessionAsksFirstAndLeavesNoCurrentFile)
{
    saveAs ("Before");
    editSession();

    testAccess (*prompts).answerQuestion (kCancel);
    EXPECT_FALSE (newSession (-1));
    EXPECT_TRUE (dirty());

    testAccess (*prompts).answerQuestion (kDontSave);
    EXPECT_TRUE (newSession (-1));
    EXPECT_EQ (manager->GetSessionFile(), juce::File());
    EXPECT_EQ (sessionName(), "");
    EXPECT_FALSE (dirty());
    EXPECT_EQ (root().GetMixerCount(), 1);
    EXPECT_EQ (std::get<0> (mixers().front()), 32768u) << "the new session is for the running unit";
    EXPECT_TRUE (std::get<2> (mixers().front()));

    // The question names the session, and Save is offered as "Save" since it has a file.
    const auto& asked = testAccess (*prompts).getRecords();
    const auto question =
        std::find_if (asked.begin(), asked.end(), [] (const auto& r) { return r.kind == Kind::question; });
    ASSERT_NE (question, asked.end());
    EXPECT_EQ (question->message, "Korvala session \"Before\" has been modified.");
    EXPECT_EQ (question->buttons, juce::StringArray ({ "Save", "Don't Save", "Cancel" }));
}
