/*
 * Runs the network server over a live engine and checks when, to whom and how often a save or load
 * is answered when its file write is slow, fails, or has to ask the user first. Clients connect
 * over local sockets while the test pumps the message thread that serves them. File writes stop at
 * a gate the test opens, and prompts stay open until the test answers them, so each check falls at
 * a known point of the work. Tests that need no slow write open the gate first. Teardown opens it
 * too, before it waits for the writer.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "tests/remote/NetworkTestSupport.h"

#include "tests/mixer/EngineTestFixture.h"

#include "mixer/plugins/CMxEffect.h"
#include "platform/files/FileWriteQueue.h"
#include "platform/paths/Rack_Utils.h"
#include "remote/servers/CMxNtwk_Server.h"

#include <atomic>
#include <optional>
#include <thread>

#include <unistd.h>

namespace
{
/** The mixer's network server over the whole engine, with a file writer that waits at a gate before each write,
    as a slow disk would. */
class CMxNtwk_ServerSavesTest : public EngineTest
{
protected:
    // The write hook goes in before the server starts, so no client's save can run past the gate
    // unnoticed.
    void SetUp() override
    {
        EngineTest::SetUp();
        setUnits ({ makeUnit (32768, kTalvern) });
        start();

        testAccess (FileWriteQueue::get())
            .setBeforeEachJobForTests (
                [this]
                {
                    // The count goes up before the wait, so a started write has been taken up but
                    // has put nothing on disk yet.
                    ++writesStarted;
                    gate.wait();
                });

        // Port 0 asks the system for a free port, which connect() then reads back from the server.
        server = std::make_unique<CMxNtwk_Server> (0);
        server->setListenAddress ("127.0.0.1");
        ASSERT_TRUE (server->start());
    }

    void TearDown() override
    {
        // The gate has to open before finishAll(): a job still blocked in the hook would keep the
        // queue from ever finishing.
        gate.signal();
        FileWriteQueue::get().finishAll();
        // The hook captures this fixture, so it is removed before the fixture goes; a later write
        // would otherwise call into a dead object.
        testAccess (FileWriteQueue::get()).setBeforeEachJobForTests (nullptr);
        testAccess (FileWriteQueue::get()).setBeforeEachWaitForTests (nullptr);
        server.reset();
        EngineTest::TearDown();
    }

    // Each call opens a connection of its own, so two clients in a test are two separate peers to
    // the server.
    JsonTextClient connect() { return JsonTextClient (server->getPort()); }

    // The name goes into the JSON unescaped, so callers pass names without quotes or backslashes.
    static std::string saveCommand (const juce::String& name)
    {
        return ("post / {\"command\": \"saveAsSnapshot\", \"snapshotName\": \"" + name + "\"}").toStdString();
    }

    // Gives the mix a recognisable mark that a saved file carries and a load brings back. A failed
    // ASSERT returns from this helper only, not from the test that called it.
    static void nameFirstInput (const juce::String& name)
    {
        CMxValueBuffer value;
        CMxValueBuffer::PutString (value.data(), name);
        auto& input = *root().CMxBase::FindChild (kMixer, 0)->FindChild (kInput, 0);
        ASSERT_EQ (input.SetPropertyValue (kPropName, value.data(), 0), kMxSuccess);
    }

    static juce::String firstInputName()
    {
        return root().CMxBase::FindChild (kMixer, 0)->FindChild (kInput, 0)->GetStringValue (kPropName);
    }

    // Pumps messages because the save command has to be handled before its write can start. The
    // count covers the writes since SetUp(), not since the last call, so a test waiting for a
    // second write passes 2.
    bool waitForWriteToStart (int count = 1)
    {
        return pumpMessagesUntil ([&] { return writesStarted.load() >= count; });
    }

    const juce::File snapshots = Rack_Utils::GetSnapshotsFolder (false);
    // Manual reset: one signal() leaves the gate open for every later write, and the second signal
    // from TearDown() does no harm.
    juce::WaitableEvent gate { true };
    // Atomic because the hook counts up on the thread that writes while the test reads it from its
    // own.
    std::atomic<int> writesStarted { 0 };
    std::unique_ptr<CMxNtwk_Server> server;
};
} // namespace

TEST_F (CMxNtwk_ServerSavesTest, ASlowWriteLeavesOthersAnsweredAndTheSaverIsAnsweredOnceTheFileIsInPlace)
{
    nameFirstInput ("Saved Take");
    auto saver = connect();
    auto other = connect();
    const auto file = snapshots.getChildFile ("Set/Slow.vexamix");

    // The saver's next command waits behind its save, so it sees the snapshot current.
    saver.send (saveCommand ("Set/Slow"));
    saver.send ("get /Snapshot/value");
    ASSERT_TRUE (waitForWriteToStart());

    // These checks mean something only while the gate is shut, so they all come before the signal.
    EXPECT_FALSE (other.get ("/Tempo/value").isVoid()) << "another client is answered meanwhile";
    EXPECT_TRUE (saver.staysQuiet()) << "no answer before the file is written";
    EXPECT_FALSE (file.exists());

    gate.signal();
    const auto answer = saver.next();
    EXPECT_EQ (answer["path"].toString(), "/");
    EXPECT_EQ ((int) answer["data"]["result"], kMxSuccess);
    // Read straight after the answer with no further waiting, so an answer sent ahead of the file
    // would fail here.
    EXPECT_TRUE (file.loadFileAsString().contains ("Saved Take")) << "in place when the answer came";
    EXPECT_EQ (saver.nextData ("/Snapshot/value").toString(), "Set/Slow");
    EXPECT_EQ (manager->GetSessionFile(), file);
}

TEST_F (CMxNtwk_ServerSavesTest, AWriteThatFailsIsAnsweredWithAnErrorAndChangesNothing)
{
    editSession();
    ASSERT_TRUE (dirty());
    // Kept from before the save, to show afterwards that the failed write did not move the session
    // on to the snapshot's file.
    const auto sessionFile = manager->GetSessionFile();
    auto saver = connect();
    saver.send (saveCommand ("Gone/Take"));
    ASSERT_TRUE (waitForWriteToStart());

    // The folder goes while the write waits: there is nowhere to write.
    ASSERT_TRUE (snapshots.getChildFile ("Gone").deleteRecursively());
    gate.signal();

    const auto answer = saver.next();
    EXPECT_EQ (answer["path"].toString(), "/");
    EXPECT_EQ ((int) answer["data"]["result"], kMxErrCommand);
    EXPECT_TRUE (saver.nextLog().startsWith ("ERROR: Unable to save snapshot \"Gone/Take\""));
    EXPECT_FALSE (snapshots.getChildFile ("Gone/Take.vexamix").exists());
    EXPECT_EQ (manager->GetSessionFile(), sessionFile);
    EXPECT_TRUE (dirty()) << "the session is still modified";
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "");
}

TEST_F (CMxNtwk_ServerSavesTest, ARecallOfASnapshotBeingWrittenLoadsWhatIsSaved)
{
    nameFirstInput ("Saved Take");
    auto saver = connect();
    auto recaller = connect();
    saver.send (saveCommand ("Set/Shared"));
    ASSERT_TRUE (waitForWriteToStart());
    // The mix moves on while the write is held. The recall can then bring back "Saved Take" only
    // from what the save captured, not from the live mix.
    nameFirstInput ("Changed Since");

    // The recall waits for the write on the message thread, so the write is let go from another one once the
    // recall waits for it.
    const auto file = snapshots.getChildFile ("Set/Shared.vexamix");
    juce::WaitableEvent recallWaits;
    testAccess (FileWriteQueue::get())
        .setBeforeEachWaitForTests (
            [&] (const juce::File& item)
            {
                // Waits for other files are ignored, so the gate opens only for the recall of this
                // snapshot.
                if (item == file)
                    recallWaits.signal();
            });
    bool waited = false;
    std::thread letGo (
        [&]
        {
            // The wait is bounded and the gate opens whatever its result: if the recall never
            // waits, the test fails on the waited check instead of hanging.
            waited = recallWaits.wait (hangGuardMs);
            gate.signal();
        });

    recaller.send ("set /Snapshot/value \"Set/Shared\"");
    EXPECT_TRUE (pumpMessagesUntil ([] { return firstInputName() == "Saved Take"; }));
    // Joined before waited is read: it is a plain bool written by the other thread, and the join
    // makes that write visible here.
    letGo.join();
    // The hook refers to locals of this test, so it must be gone before they are.
    testAccess (FileWriteQueue::get()).setBeforeEachWaitForTests (nullptr);
    EXPECT_TRUE (waited) << "the recall waited for the write";
    EXPECT_EQ ((int) saver.next()["data"]["result"], kMxSuccess);
}

// A recall that fails (no such snapshot, a file that does not parse, one too big to read) is answered with an
// ERROR and the reason to the client that asked; the current snapshot stays the one loaded, the mix keeps its
// changes and a subscriber hears nothing.
TEST_F (CMxNtwk_ServerSavesTest, AFailedRecallIsAnsweredWithAnErrorAndChangesNoName)
{
    gate.signal();
    const juce::String loaded ("000 - Set 1/001 - Loaded");
    auto recaller = connect();
    auto subscriber = connect();
    recaller.send (saveCommand (loaded));
    ASSERT_EQ ((int) recaller.next()["data"]["result"], kMxSuccess);

    const auto set = snapshots.getChildFile ("000 - Set 1");
    // An opening tag that is never closed, so the file exists but does not parse.
    ASSERT_TRUE (set.getChildFile ("002 - Broken.vexamix").replaceWithText ("<vexa_mixer_session"));
    const auto huge = set.getChildFile ("003 - Huge.vexamix");
    ASSERT_TRUE (huge.create().wasOk());
    // Extends the empty file to 200 MiB (209,715,200 bytes) without writing that data.
    ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), 200 * 1024 * 1024), 0);

    nameFirstInput ("Changed Since");
    editSession();
    ASSERT_TRUE (dirty());
    subscriber.send ("subscribe /Snapshot");
    // Takes the value that answers the subscription itself, so the later check for silence covers
    // only the failed recalls.
    ASSERT_EQ (subscriber.nextData ("/Snapshot/value").toString(), loaded);

    for (const auto* name : { "000 - Set 1/999 - Nope", "000 - Set 1/002 - Broken", "000 - Set 1/003 - Huge" })
    {
        // Keeps the expected errors out of the test's output. Each capture is ended in the same
        // round, since googletest allows one stderr capture at a time.
        testing::internal::CaptureStderr();
        recaller.send ("set /Snapshot/value \"" + std::string (name) + "\"");
        EXPECT_TRUE (recaller.nextLog().startsWith ("ERROR: Unable to set value for /Snapshot/value.  status = -"))
            << name;
        const auto reason = recaller.nextLog();
        testing::internal::GetCapturedStderr();
        // The reason has to name the snapshot by its last part: for "000 - Set 1/999 - Nope" it
        // must contain "999 - Nope".
        EXPECT_TRUE (reason.startsWith ("ERROR: ")
                     && reason.contains (juce::String (name).fromLastOccurrenceOf ("/", false, false)))
            << reason;
        EXPECT_EQ (recaller.get ("/Snapshot/value").toString(), loaded) << name;
    }

    EXPECT_TRUE (subscriber.staysQuiet());
    EXPECT_EQ (firstInputName(), "Changed Since");
    EXPECT_TRUE (dirty());
    EXPECT_EQ (manager->GetSessionFile(), set.getChildFile ("001 - Loaded.vexamix"));
}

// A recall or session load that asks the user first (the session is modified; a newer version saved the file) is
// answered once, to the peer that sent it, after the question: with the value it loaded, or with the refusal. The
// peer's next command waits behind it and sees what it did; another peer is served meanwhile. A peer gone by the
// answer hears nothing, and neither does the peer that connected after it.
TEST_F (CMxNtwk_ServerSavesTest, ALoadThatAsksFirstIsAnsweredOnceToItsOwnPeerAfterTheQuestion)
{
    gate.signal();
    const auto sessions = Paths::getDefaultSessionsFolder();
    const auto current = sessions.getChildFile ("Current.vexamix");
    const auto other = sessions.getChildFile ("Other.vexamix");
    const auto tempo = [] { return root().GetFloatValue (kPropTempo); };

    // The tempo tells the sessions apart: 150 is in Other and in the snapshot made from it, 120
    // goes into Current in each round.
    ASSERT_EQ (root().SetFloatValue (kPropTempo, 150.0f, 0), kMxSuccess);
    ASSERT_TRUE (manager->SaveSessionToFile (other));

    // The same session as a newer version would have saved it, as a snapshot.
    auto text = other.loadFileAsString();
    // Finds where the mixer's version number begins: 9 is the length of version=" including its
    // quote. If that text is missing, indexOf() gives -1 and the sum is 8, which the next check
    // rejects.
    const auto version = text.indexOf (text.indexOf ("type=\"kMixer\""), "version=\"") + 9;
    ASSERT_GT (version, 9);
    // Replaces just the digits up to the closing quote, so a number of any length becomes 99.
    text = text.replaceSection (version, text.indexOf (version, "\"") - version, "99");
    ASSERT_TRUE (snapshots.getChildFile ("Show/Newer.vexamix").create().wasOk());
    ASSERT_TRUE (snapshots.getChildFile ("Show/Newer.vexamix").replaceWithText (text));
    // From here a question stays open until answerHeldQuestion() is called, which gives the test
    // time to look at both peers.
    testAccess (*prompts).holdQuestions();

    struct Case
    {
        const char* name;
        std::string set;
        // Index of the button pressed. The question about a modified session has Save 0, Don't
        // Save 1 and Cancel 2; the one about a newer version has OK 0 and Cancel 1.
        int button;
        bool peerGoes;
        bool loads;
    };

    const Case cases[] = {
        { "Save", R"(set /SessionFile/value "Other")", 0, false, true },
        { "Don't Save", R"(set /SessionFile/value "Other")", 1, false, true },
        { "Cancel", R"(set /SessionFile/value "Other")", 2, false, false },
        { "newer snapshot, OK", R"(set /Snapshot/value "Show/Newer")", 0, false, true },
        { "newer snapshot, Cancel", R"(set /Snapshot/value "Show/Newer")", 1, false, false },
        { "Don't Save, the peer gone", R"(set /SessionFile/value "Other")", 1, true, true },
    };

    for (const auto& test : cases)
    {
        SCOPED_TRACE (test.name);
        // Every round starts over from a saved Current session with a fresh edit on top, because
        // the round before may have loaded another one.
        ASSERT_EQ (root().SetFloatValue (kPropTempo, 120.0f, 0), kMxSuccess);
        ASSERT_TRUE (manager->SaveSessionToFile (current));
        const auto currentText = current.loadFileAsString();
        editSession();
        ASSERT_TRUE (dirty());
        const auto edited = tempo();
        // The records add up over the rounds, so the check below compares with the count before
        // this one.
        const auto questionsBefore = testAccess (*prompts).getRecords().size();

        auto asker = connect();
        auto bystander = connect();
        asker.send (test.set);
        // Sent without waiting for the set's answer, so it has to queue behind the load; its value
        // later shows which state it saw.
        asker.send ("get /Tempo/value");
        ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*prompts).getNumHeldQuestions() == 1; }));
        EXPECT_EQ (testAccess (*prompts).getRecords().size(), questionsBefore + 1);
        ASSERT_TRUE (asker.staysQuiet()) << "no answer before the question is answered";
        EXPECT_EQ ((double) bystander.get ("/Tempo/value"), edited) << "another peer is answered meanwhile";

        std::optional<JsonTextClient> later;

        if (test.peerGoes)
        {
            // The asker closes before the later peer connects, so the server could mistake the new
            // connection for the old one if it kept too little to tell them apart.
            asker.peer.close();
            later.emplace (server->getPort());
            EXPECT_EQ ((double) later->get ("/Tempo/value"), edited);
        }

        ASSERT_TRUE (testAccess (*prompts).answerHeldQuestion (test.button));
        const auto loadedTempo = test.loads ? 150.0f : edited;
        // After a cancel the tempo already matches, and during a load it may match before the rest
        // is done, so the end of the reload is awaited as well.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return tempo() == loadedTempo && ! MixerServer::IsReloading(); }));

        if (test.peerGoes)
        {
            EXPECT_TRUE (later->staysQuiet()) << "the answer goes to nobody";
            // The load still completes with its asker gone. The one case that gets here loads,
            // hence the fixed 150.
            EXPECT_EQ ((double) later->get ("/Tempo/value"), 150.0);
            continue;
        }

        const auto answer = asker.next();
        // Cuts the path out of the command: set /SessionFile/value "Other" gives
        // /SessionFile/value.
        const auto path =
            juce::String (test.set).fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);

        if (test.loads)
        {
            EXPECT_EQ (answer["path"].toString(), path) << juce::JSON::toString (answer);
            EXPECT_TRUE (answer["data"].toString().contains (path.startsWith ("/Snapshot") ? "Show/Newer" : "Other"))
                << juce::JSON::toString (answer);
        }
        else
        {
            EXPECT_EQ (answer["path"].toString(), "log");
            EXPECT_EQ (answer["data"].toString(),
                       "ERROR: Unable to set value for " + path + ".  status = " + juce::String (kMxErrSession));
            EXPECT_TRUE (dirty()) << "the edit is still in the mix";
        }

        EXPECT_EQ ((double) asker.nextData ("/Tempo/value"), loadedTempo) << "the next command saw the load";
        EXPECT_TRUE (asker.staysQuiet()) << "answered once";
        // Button 0 is also OK in the snapshot question, so the path is needed to single out Save,
        // the one case where Current's text must have changed.
        EXPECT_EQ (current.loadFileAsString() != currentText, test.button == 0 && path == "/SessionFile/value")
            << "only Save wrote the edit first";
    }
}

// A channel strip a newer version saved asks first: the peer's set of the input's preset is answered once the question
// is, with the preset loaded (OK) or with the refusal of a cancelled load (Cancel), and its next command waits for that
// answer while other peers are answered.
TEST_F (CMxNtwk_ServerSavesTest, AChannelStripThatAsksFirstIsAnsweredAfterTheQuestion)
{
    gate.signal();
    const auto strip = CMxEffect::GetPresetsFolder ("Channel Strip").getChildFile ("Newer.vexachannel");
    ASSERT_TRUE (strip.create().wasOk());
    // Only the input inside the strip carries version 99; the strip and its effect say 1. The
    // effect's name is the mark that shows whether the preset was loaded.
    ASSERT_TRUE (strip.replaceWithText (
        "<channel_strip version=\"1\"><mixer_object type=\"kInput\" relative_index=\"0\" version=\"99\">"
        "<mixer_object type=\"kEffect\" relative_index=\"0\" version=\"1\">"
        "<property id=\"kPropName\" "
        "type=\"kPTString\">Strip</property></mixer_object></mixer_object></channel_strip>"));
    testAccess (*prompts).holdQuestions();
    const auto insertName = juce::String ("/mixer_0/input_0/effect_0/Name/value");
    const auto nameBefore = root()
                                .CMxBase::FindChild (kMixer, 0)
                                ->FindChild (kInput, 0)
                                ->FindChild (kEffect, 0)
                                ->GetStringValue (kPropName);
    // If the names were equal, a loaded and a refused preset would look the same below.
    ASSERT_NE (nameBefore, "Strip");

    // Cancel comes first because it leaves the name alone, so nameBefore still describes the mix
    // when the OK round begins.
    for (const auto& [button, loads] : { std::pair (1, false), std::pair (0, true) })
    {
        SCOPED_TRACE (loads ? "OK" : "Cancel");
        auto asker = connect();
        auto bystander = connect();
        asker.send (R"(set /mixer_0/input_0/Preset/value "Newer")");
        asker.send ("get " + insertName.toStdString());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*prompts).getNumHeldQuestions() == 1; }));
        EXPECT_TRUE (asker.staysQuiet()) << "no answer before the question is answered";
        EXPECT_EQ (bystander.get (insertName).toString(), nameBefore) << "another peer is answered meanwhile";

        ASSERT_TRUE (testAccess (*prompts).answerHeldQuestion (button));

        if (loads)
            EXPECT_EQ (asker.nextData ("/mixer_0/input_0/Preset/value").toString(), "");
        else
            EXPECT_EQ (asker.nextLog(), "ERROR: Unable to set value for /mixer_0/input_0/Preset/value.  status = "
                                            + juce::String (kMxErrSession));

        EXPECT_EQ (asker.nextData (insertName).toString(), loads ? "Strip" : nameBefore)
            << "the next command saw the load";
        EXPECT_TRUE (asker.staysQuiet()) << "answered once";
    }
}
