#include "tests/model/ModelTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/EngineTestFixture.h"

#include "FifoFeeder.h"

#include "mixer/objects/CMxPath.h"
#include "mixer/devices/IdentifyLEDSequencer.h"
#include "mixer/devices/MixerDeviceList.h"
#include "mixer/devices/MixerServerDevices.h"
#include "model/EditModeFlags.h"
#include "model/EngineServices.h"
#include "platform/osdata/OsDataStore.h"
#include "platform/plugins/VexaHost.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "tests/platform/VexaPluginFixtures.h"
#include "platform/paths/Rack_Utils.h"
#include "platform/services/ScopedInstall.h"

#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

using Kind = ScriptedPromptService::Kind;
using MixerRow = std::tuple<uint64_t, int, bool>;
using Rows = std::vector<MixerRow>;

namespace
{
const juce::String connecting = "Connecting to Tolvane...";

juce::File defaultSessionFile()
{
    return Paths::getDefaultSessionsFolder().getChildFile ("Default.vexamix");
}
} // namespace

TEST_F (EngineTest, StartBuildsTheSessionForTheConnectedUnitsAndStopSavesTheDefaultSession)
{
    setUnits ({ makeUnit (32768, kTalvern), makeUnit (32769, kTalvern) });
    start();

    // No last-used session: a new session of the default type had no mixer for these units, so it was replaced
    // by one built for them, and the second unit was added to it.
    auto rows = mixers();
    std::sort (rows.begin(), rows.end());
    EXPECT_EQ (rows, (Rows { { 32768, 0, true }, { 32769, 0, true } }));
    EXPECT_EQ (root().GetIntValue (kPropMixerState), kMixerStateRunning);
    EXPECT_TRUE (root().GetBoolValue (kPropMixMerge)) << "two units of one type are merged";
    EXPECT_TRUE (sessionName().endsWith ("newDeviceSession"));
    EXPECT_EQ (countPrompts (Kind::progress, connecting), 2) << "each arriving unit shows the connecting window";
    EXPECT_EQ (MixerServer::FindObjectById (0), &root());
    EXPECT_EQ (Vexa2Simulation::TestAccess::getLiveDriverCount(), 1);

    editSession();
    EXPECT_TRUE (dirty()) << "edits after start mark the session modified";

    MixerServer::Stop();
    EXPECT_FALSE (MixerServer::IsRunning());
    EXPECT_EQ (MixerServer::GetRoot(), nullptr);
    EXPECT_EQ (MixerServer::GetUpdateTimer(), nullptr);
    EXPECT_EQ (MixerServer::GetDriverRef(), nullptr);
    EXPECT_EQ (Vexa2Simulation::TestAccess::getLiveDriverCount(), 0);
    EXPECT_EQ (journal, (std::vector<juce::String> { "pipe server started", "pipe server deleted" }))
        << "the pipe server goes first, before the Default session is written";

    const auto document = MixerServer::ParseSessionFile (defaultSessionFile());
    ASSERT_NE (document, nullptr);
    EXPECT_NE (document->getChildByName ("mixer_server_settings"), nullptr);
    EXPECT_TRUE (document->toString().contains (">32769<"));
}

// What snapshot saves killed half-way leave behind: hidden files being written, and hidden folders holding a
// second link of the snapshot whose old content was on its way to the Trash.
TEST_F (EngineTest, StartRemovesWhatUnfinishedSnapshotSavesLeftOnceTheSnapshotsRead)
{
    const auto snapshots = Rack_Utils::GetSnapshotsFolder (true);
    const auto show = snapshots.getChildFile ("Show"), broken = snapshots.getChildFile ("Broken");
    ASSERT_TRUE (show.createDirectory() && broken.createDirectory());

    const auto verse = show.getChildFile ("001 Verse.vexamix");
    ASSERT_TRUE (verse.replaceWithText ("<mixer_tree version=\"2\"/>"));
    const juce::File partialSaves[] = { show.getChildFile (".korvala-aside-1f2e3d.vexamix"),
                                        show.getChildFile (".korvala-aside-4c5b6a.vexamix"),
                                        snapshots.getChildFile (".korvala-aside-778899.vexamix") };

    for (const auto& file : partialSaves)
        ASSERT_TRUE (file.replaceWithText ("<mixer_tree version=\"2\"><mixer"));

    const auto trashLink = show.getChildFile (".korvala-aside-aabbcc");
    ASSERT_TRUE (trashLink.createDirectory());
    ASSERT_EQ (::link (verse.getFullPathName().toRawUTF8(),
                       trashLink.getChildFile (verse.getFileName()).getFullPathName().toRawUTF8()),
               0);

    // Kept: a hidden folder holding anything else, and the partial save beside a snapshot that does not read.
    const auto otherFolder = show.getChildFile (".korvala-aside-ddeeff");
    ASSERT_TRUE (otherFolder.createDirectory());
    ASSERT_TRUE (otherFolder.getChildFile ("001 Verse.vexamix").replaceWithText ("<mixer_tree version=\"2\"/>"));
    ASSERT_TRUE (broken.getChildFile ("001 Cut.vexamix").replaceWithText ("<mixer_tree version=\"2\"><mix"));
    const auto keptSave = broken.getChildFile (".korvala-aside-010203.vexamix");
    ASSERT_TRUE (keptSave.replaceWithText ("<mixer_tree version=\"2\"/>"));

    start();

    for (const auto& file : partialSaves)
        EXPECT_FALSE (file.exists()) << file.getFullPathName();

    EXPECT_FALSE (trashLink.exists());
    EXPECT_EQ (verse.loadFileAsString(), "<mixer_tree version=\"2\"/>");
    EXPECT_TRUE (otherFolder.getChildFile ("001 Verse.vexamix").existsAsFile());
    EXPECT_TRUE (keptSave.existsAsFile());
    EXPECT_TRUE (broken.getChildFile ("001 Cut.vexamix").existsAsFile());
}

// Files that are no regular files where a start reads: a FIFO as the last-used session and as a snapshot beside an
// unfinished save (which makes the start read the snapshots of that folder), and a folder as a snapshot. The start
// opens none of them, says which and why, keeps them and the unfinished save, and builds a new session. (A blocking
// open would wait on a FIFO for ever; the feeder releases it after ten seconds so the test fails instead.)
TEST_F (EngineTest, AStartNeverWaitsOnAFileThatIsNoRegularFileAndSaysWhichItIs)
{
    const auto show = Rack_Utils::GetSnapshotsFolder (true).getChildFile ("Show");
    ASSERT_TRUE (show.createDirectory());
    ASSERT_TRUE (show.getChildFile ("001 Verse.vexamix").replaceWithText ("<mixer_tree version=\"2\"/>"));
    const auto unfinished = show.getChildFile (".korvala-aside-1f2e3d.vexamix");
    ASSERT_TRUE (unfinished.replaceWithText ("<mixer_tree version=\"2\"><mixer"));
    ASSERT_TRUE (show.getChildFile ("003 Folder.vexamix").createDirectory());

    const auto pipe = show.getChildFile ("002 Pipe.vexamix"), lastUsed = SessionFileManager::GetLastUsedSessionFile();

    for (const auto& fifo : { pipe, lastUsed })
        ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    const FifoFeeder feeder ({ pipe, lastUsed }, "<vexa_mixer_session/>");
    testing::internal::CaptureStderr();
    start();
    const juce::String said (testing::internal::GetCapturedStderr());

    EXPECT_FALSE (feeder.fedAnyReader()) << "a FIFO was opened for reading";
    EXPECT_TRUE (said.contains ("ERROR: session " + lastUsed.getFullPathName() + " is not a regular file (a FIFO)"))
        << said;
    EXPECT_TRUE (said.contains ("ERROR: unfinished snapshot saves kept in " + show.getFullPathName() + ": session "))
        << said;
    EXPECT_TRUE (unfinished.existsAsFile());
    EXPECT_TRUE (sessionName().endsWith ("newDeviceSession")) << "a new session replaces the one that did not read";

    for (const auto& fifo : { pipe, lastUsed })
    {
        struct stat info
        {
        };
        EXPECT_TRUE (::lstat (fifo.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode));
    }
}

// A link to an endless device where the start reads: refused unread (reading it would fill the memory).
TEST_F (EngineTest, AStartRefusesALinkToAnEndlessDeviceUnread)
{
    const auto show = Rack_Utils::GetSnapshotsFolder (true).getChildFile ("Show");
    ASSERT_TRUE (show.createDirectory());
    ASSERT_TRUE (show.getChildFile (".korvala-aside-1f2e3d.vexamix").replaceWithText ("<mixer_tree"));
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (show.getChildFile ("001 Zero.vexamix"), true));
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (SessionFileManager::GetLastUsedSessionFile(), true));

    testing::internal::CaptureStderr();
    start();
    const juce::String said (testing::internal::GetCapturedStderr());

    EXPECT_TRUE (said.contains ("ERROR: session " + SessionFileManager::GetLastUsedSessionFile().getFullPathName()
                                + " is not a regular file (a link to a character device)"))
        << said;
    EXPECT_TRUE (sessionName().endsWith ("newDeviceSession"));
}

// A snapshot recalled by a client (a set of the root's snapshot) that is no regular file is refused at once, with
// its reason said, and the running session stays: a FIFO is never opened, a link to an endless device never read.
TEST_F (EngineTest, ARecalledSnapshotThatIsNoRegularFileIsRefusedAtOnceWithItsReason)
{
    start();
    const auto set = Rack_Utils::GetSnapshotsFolder (true).getChildFile ("T");
    ASSERT_TRUE (set.createDirectory());
    const auto pipe = set.getChildFile ("pipe.vexamix"), zero = set.getChildFile ("zero.vexamix");
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));
    const FifoFeeder feeder ({ pipe }, "<vexa_mixer_session/>");
    const auto before = sessionName();

    for (const auto& [file, kind] : { std::pair (pipe, "a FIFO"), std::pair (zero, "a link to a character device") })
    {
        CMxValueBuffer value;
        CMxValueBuffer::PutString (value.data(), "T/" + file.getFileNameWithoutExtension());
        testing::internal::CaptureStderr();
        EXPECT_EQ (root().SetPropertyValue (kPropSnapshot, value.data(), 0), kMxErrSession);
        const juce::String said (testing::internal::GetCapturedStderr());

        EXPECT_EQ (said, "ERROR: session " + file.getFullPathName() + " is not a regular file (" + kind + ")\n");
        EXPECT_EQ (sessionName(), before);
    }

    EXPECT_FALSE (feeder.fedAnyReader());
}

// While a question waits for the user a recall's load waits too, but its file is read at once: one that does not
// parse is refused then, and the current snapshot keeps its name; one that parses is loaded once the question closes.
TEST_F (EngineTest, ARecallWhileAQuestionIsOpenReadsItsFileAtOnce)
{
    start();
    const auto set = Rack_Utils::GetSnapshotsFolder (true).getChildFile ("T");
    ASSERT_TRUE (set.createDirectory());
    ASSERT_TRUE (set.getChildFile ("Broken.vexamix").replaceWithText ("<vexa_mixer_session"));
    ASSERT_TRUE (manager->SaveSessionToFile (set.getChildFile ("Good.vexamix")));
    editSession();
    const auto tempo = root().GetFloatValue (kPropTempo);

    const auto recall = [] (const char* name)
    {
        CMxValueBuffer value;
        CMxValueBuffer::PutString (value.data(), name);
        return root().SetPropertyValue (kPropSnapshot, value.data(), 0);
    };

    testAccess (*prompts).whileNextQuestionIsOpen (
        [&]
        {
            testing::internal::CaptureStderr();
            EXPECT_EQ (recall ("T/Broken"), kMxErrSession);
            testing::internal::GetCapturedStderr();
            EXPECT_EQ (root().GetStringValue (kPropSnapshot), "");
            EXPECT_EQ (recall ("T/Good"), kMxSuccess);
            EXPECT_EQ (root().GetFloatValue (kPropTempo), tempo) << "nothing is loaded while the question is open";
        });
    testAccess (*prompts).answerQuestion (2); // Cancel
    EXPECT_FALSE (newSession (-1));

    EXPECT_TRUE (pumpMessagesUntil ([&] { return root().GetFloatValue (kPropTempo) == tempo - 1.0f; }));
    EXPECT_EQ (root().GetStringValue (kPropSnapshot), "T/Good");
}

TEST_F (EngineTest, StoppedOrStartedTwiceChangesNothing)
{
    MixerServer::Stop();
    EXPECT_FALSE (defaultSessionFile().exists()) << "a server that never ran saves nothing";

    start();
    auto* firstRoot = &root();
    MixerServer::Start();
    EXPECT_EQ (&root(), firstRoot);
    EXPECT_EQ (journal.size(), 1u);
}

// A stop takes down what its start put up: the next start lists the plug-ins as they are then, and until it
// comes no root can be built.
TEST_F (EngineTest, AStartAfterAStopFindsThePluginsAddedMeanwhile)
{
    start();
    MixerServer::Stop();
    EXPECT_FALSE (MixerServer::CreateRoot());

    writeBundle (Paths::getPlugInsFolder(), "Vexa Aardvark",
                 withReplaced (withReplaced (testManifest, "Vexa Test", "Vexa Aardvark"), "QXts", "QXaa"));
    start();
    EXPECT_TRUE (MixerPluginManager::getInstance()->FindKnownPlugin ("Vexa Aardvark").has_value());
}

// What waited in one run ends with it: work held behind an open question is dropped unrun, and an identify
// sequence running at the stop does not go on blinking in the next run.
TEST_F (EngineTest, ASecondRunFindsNothingOfWhatTheFirstLeftWaiting)
{
    start();
    MixerServer::IdentifyDevice (32768);
    ASSERT_TRUE (MixerServer::GetIdentifySequencer().IsRunning());

    testAccess (*prompts).holdQuestions();
    PromptService::get().askQuestion (PromptService::Icon::info, "Question", "open", { "OK" }, [] (int) {});
    bool ran = false;
    juce::String dropped;
    ASSERT_FALSE (MixerServer::RunWhenModelIsFree ([&ran] { ran = true; }));
    const auto peer = std::make_shared<int>();
    ASSERT_FALSE (MixerServer::RunOrHold ({ [&ran] { ran = true; },
                                            [&dropped] (const juce::String& why) { dropped = why; },
                                            {},
                                            peer,
                                            true,
                                            {},
                                            false }));
    ASSERT_EQ (MixerServer::GetNumQueuedWork(), 2);

    MixerServer::Stop();
    EXPECT_EQ (MixerServer::GetNumQueuedWork(), 0);
    EXPECT_FALSE (ran) << "dropped, not run by the stop";
    EXPECT_TRUE (dropped.contains ("the mixer stopped")) << dropped;

    // Between runs an action that would wait for the question is told so at once.
    dropped.clear();
    EXPECT_FALSE (MixerServer::RunOrHold ({ [&ran] { ran = true; },
                                            [&dropped] (const juce::String& why) { dropped = why; },
                                            {},
                                            peer,
                                            true,
                                            {},
                                            false }));
    EXPECT_EQ (dropped, "the mixer is not running");
    EXPECT_FALSE (ran);
    ASSERT_TRUE (testAccess (*prompts).answerHeldQuestion (0));

    start();
    EXPECT_FALSE (MixerServer::GetIdentifySequencer().IsRunning());
}

// The root is built without knowing its commands; what the engine installs is what remote clients can post.
TEST_F (EngineTest, TheStartedRootAcceptsEveryPostedCommandAndFactoryTest)
{
    start();

    char* text = nullptr;
    ASSERT_EQ (root().GetPropertyDescription (kPropCommands, &text), kMxSuccess);
    const auto description = juce::JSON::parse (juce::String::fromUTF8 (text));
    std::free (text);

    juce::StringArray names;

    for (const auto& usage : *description["commands"].getArray())
        names.add (usage["command"].toString());

    EXPECT_EQ (names, juce::StringArray ({ "addMixer",
                                           "connectfromaestest",
                                           "connectfromandtospdiftest",
                                           "connectfromspdiftest",
                                           "connecttospdiftest",
                                           "copyChannel",
                                           "copyInsert",
                                           "deletePreset",
                                           "deleteSnapshot",
                                           "exportSnapshots",
                                           "identify",
                                           "importSnapshots",
                                           "ledtest",
                                           "moveChannel",
                                           "moveInsert",
                                           "movePreset",
                                           "moveSnapshot",
                                           "newSession",
                                           "pasteChannel",
                                           "pasteInsert",
                                           "removeMixer",
                                           "saveAsPreset",
                                           "saveAsSnapshot",
                                           "sethizimpedancetest",
                                           "sethizonofftest",
                                           "sethpleveltest",
                                           "setmadiconvertertest",
                                           "setparamtest",
                                           "shuffleInserts" }));
}

// Every hook the lower floors reach up through is filled while the engine runs, and none is left after it stops.
TEST_F (EngineTest, TheRunningEngineHoldsEveryServiceAndAControlsModeReachesThePlugInHost)
{
    EXPECT_FALSE (EngineServices::TestAccess::IsInstalled());
    start();
    ASSERT_TRUE (EngineServices::TestAccess::IsInstalled());
    EXPECT_TRUE (EngineServices::Get().GetMissingHooks().isEmpty());

    // Each set changes the mode, starting from the one the root holds.
    const auto held = root().GetIntValue (kPropControlsMode);

    for (const int mode : { (held + 1) % 3, (held + 2) % 3, held })
    {
        ASSERT_EQ (root().SetIntValue (kPropControlsMode, mode, 0), kMxSuccess);
        EXPECT_EQ (VexaHost::getEditKnobMode(), mode) << "the mode plug-in editors receive";
    }

    // The mode stored for the user reaches the plug-ins at the first second, with no set and no window, and a mode
    // another program stores later reaches them too.
    MixerServer::Stop();
    const auto store = [] (uint32_t mode) {
        ASSERT_EQ (QX::OsDataSetVal (EditModeFlags::kStoredKey, EditModeFlags::kStoredValue, mode, 0),
                   QX::osDataNoError);
    };
    store (2); // linear
    VexaHost::setEditKnobMode (0);
    start();
    tickSecond();
    EXPECT_EQ (VexaHost::getEditKnobMode(), 2) << "the stored mode at start";
    store (1);
    tickSecond();
    EXPECT_EQ (root().GetIntValue (kPropControlsMode), 1);
    EXPECT_EQ (VexaHost::getEditKnobMode(), 1) << "the mode another program stored";

    app->destinationNamer = [] (int, bool, int code) { return "Output " + juce::String (code); };
    EXPECT_EQ (EngineServices::Get().destinationNamer (0, false, 3), "Output 3") << "the application's names";

    MixerServer::Stop();
    EXPECT_FALSE (EngineServices::TestAccess::IsInstalled());
    EXPECT_EQ (MixerServer::GetRoot(), nullptr);
}

TEST_F (EngineTest, UnitsArrivingLeavingAndReplacedMoveTheMixers)
{
    setUnits ({ makeUnit (32768, kTalvern) });
    start();
    ASSERT_EQ (mixers(), (Rows { { 32768, 0, true } }));
    const auto session = sessionName();

    // Unplugged: the mixer stays in the session, offline.
    setUnits ({});
    tickSecond();
    EXPECT_EQ (mixers(), (Rows { { 32768, 0, false } }));
    EXPECT_FALSE (root().GetBoolValue (kPropClockLocked));

    // Another unit of the same type takes over the offline mixer; the session stays.
    setUnits ({ makeUnit (32780, kTalvern) });
    tickSecond();
    EXPECT_EQ (mixers(), (Rows { { 32780, 0, true } }));
    EXPECT_EQ (sessionName(), session);

    // A unit of another type while every mixer is online is added, not merged.
    setUnits ({ makeUnit (32780, kTalvern), makeUnit (40000, kT16) });
    tickSecond();
    EXPECT_EQ (mixers(), (Rows { { 32780, 0, true }, { 40000, 1, true } }));
    EXPECT_FALSE (root().GetBoolValue (kPropMixMerge));

    // The same unit back after it left is re-attached to its own mixer.
    setUnits ({ makeUnit (40000, kT16) });
    tickSecond();
    EXPECT_EQ (mixers(), (Rows { { 32780, 0, false }, { 40000, 1, true } }));
    setUnits ({ makeUnit (32780, kTalvern), makeUnit (40000, kT16) });
    tickSecond();
    EXPECT_EQ (mixers(), (Rows { { 32780, 0, true }, { 40000, 1, true } }));

    // A unit no offline mixer fits, while a mixer is offline, replaces the session (the modified one is kept
    // as an automatic copy first); the next check adds the other connected unit to the new session.
    editSession();
    setUnits ({ makeUnit (40000, kT16), makeUnit (50000, kM64) });
    tickSecond();
    auto rows = mixers();
    std::sort (rows.begin(), rows.end());
    EXPECT_EQ (rows, (Rows { { 40000, 1, true }, { 50000, 3, true } }));
    EXPECT_TRUE (sessionName().endsWith ("newDeviceSession"));
    EXPECT_FALSE (dirty());
    EXPECT_EQ (manager->GetModifiedSessions().size(), 1);
    EXPECT_EQ (root().GetIntValue (kPropMixerState), kMixerStateRunning);
}

// A second unit of the same type joins the first as one merged mixer: its ADAT inputs start as the first unit's
// are, while its other inputs keep their defaults.
TEST_F (EngineTest, ASecondUnitMergedWithTheFirstTakesTheFirstUnitsADATInputs)
{
    setUnits ({ makeUnit (32768, kTalvern) });
    start();

    const auto inputsOf = [] (int mixer, int ioType)
    {
        std::vector<CMxBase*> found;
        auto* m = root().CMxBase::FindChild (kMixer, mixer);

        for (int i = 0, n = m != nullptr ? m->NumChildrenOfType (kInput) : 0; i < n; ++i)
            if (auto* input = m->FindChild (kInput, i); input->GetIntValue (kPropIOType) == ioType)
                found.push_back (input);

        return found;
    };

    const auto firstAdat = inputsOf (0, kAdatIOType);
    ASSERT_GE (firstAdat.size(), 2u);
    ASSERT_EQ (firstAdat[0]->SetFloatValue (kPropFaderLevel, -12.0f, 0), kMxSuccess);
    ASSERT_EQ (firstAdat[1]->SetBoolValue (kPropMute, true, 0), kMxSuccess);
    const auto firstLine = inputsOf (0, kLineIOType);
    ASSERT_FALSE (firstLine.empty());
    ASSERT_EQ (firstLine[0]->SetFloatValue (kPropFaderLevel, -30.0f, 0), kMxSuccess);

    setUnits ({ makeUnit (32768, kTalvern), makeUnit (32769, kTalvern) });
    tickSecond();
    ASSERT_EQ (root().GetMixerCount(), 2);
    EXPECT_TRUE (root().GetBoolValue (kPropMixMerge));

    const auto secondAdat = inputsOf (1, kAdatIOType);
    ASSERT_EQ (secondAdat.size(), firstAdat.size());
    EXPECT_FLOAT_EQ (secondAdat[0]->GetFloatValue (kPropFaderLevel), -12.0f);
    EXPECT_TRUE (secondAdat[1]->GetBoolValue (kPropMute));
    const auto secondLine = inputsOf (1, kLineIOType);
    ASSERT_FALSE (secondLine.empty());
    EXPECT_NE (secondLine[0]->GetFloatValue (kPropFaderLevel), -30.0f) << "only the ADAT inputs are copied";
}

// A change of the units held back while a question was open belongs to the engine that saw it: an engine stopped
// and started again meanwhile hears nothing of it (its listeners would be told of a change that never happened).
TEST_F (EngineTest, AUnitChangeHeldForAQuestionDoesNotReachTheNextEngine)
{
    setUnits ({ makeUnit (32768, kT16), makeUnit (32769, kT16) });
    start();
    tickSecond();
    editSession();

    testAccess (*prompts).whileNextQuestionIsOpen (
        [&]
        {
            setUnits ({ makeUnit (32768, kT16) });
            tickSecond();
        });
    testAccess (*prompts).answerQuestion (2); // Cancel
    EXPECT_FALSE (newSession (-1));

    MixerServer::Stop();
    start();
    int changes = 0;
    CMxCallbackHandle handle = nullptr;
    ASSERT_EQ (root().AddPropertyChangeCallback (
                   kPropDeviceListChanged,
                   [] (int, const void*, void* count, DMixer::CMxObject*)
                   {
                       ++*static_cast<int*> (count);
                       return 0;
                   },
                   &changes, &handle),
               kMxSuccess);

    tickSecond();
    EXPECT_EQ (changes, 0);
    root().RemovePropertyChangeCallback (kPropDeviceListChanged, handle);
}

// A question on screen (here the one before a new session replaces a modified one) leaves the units followed: one
// unplugged meanwhile goes offline, one plugged back comes online, and the meters of the others go on moving. A
// unit no mixer has yet waits for the question to close, since taking it over may replace the session it is about.
TEST_F (EngineTest, UnitsAreFollowedWhileAQuestionWaitsForTheUser)
{
    setUnits ({ makeUnit (32768, kT16), makeUnit (32769, kT16) });
    start();
    tickSecond();
    ASSERT_EQ (mixers(), (Rows { { 32768, 1, true }, { 32769, 1, true } }));
    editSession();

    // The first input's meter, followed as a window or a client follows it.
    int meterChanges = 0;
    auto& input = *root().CMxBase::FindChild (kMixer, 0)->FindChild (kInput, 0);
    CMxCallbackHandle handle = nullptr;
    ASSERT_EQ (input.AddPropertyChangeCallback (
                   kPropMeterLevel,
                   [] (int, const void*, void* changes, DMixer::CMxObject*)
                   {
                       ++*static_cast<int*> (changes);
                       return 0;
                   },
                   &meterChanges, &handle),
               kMxSuccess);

    const auto metersMove = [&meterChanges]
    {
        const auto before = meterChanges;
        return pumpMessagesUntil (
            [&]
            {
                MixerServer::GetUpdateTimer()->timerCallback (MixerServerUpdateTimer::kFastTimer);
                return meterChanges != before;
            });
    };

    bool asked = false;
    testAccess (*prompts).whileNextQuestionIsOpen (
        [&]
        {
            asked = true;
            ASSERT_TRUE (PromptService::isShowingPrompt());
            setUnits ({ makeUnit (32768, kT16) });
            tickSecond();
            EXPECT_EQ (mixers(), (Rows { { 32768, 1, true }, { 32769, 1, false } }))
                << "the unplugged unit is followed";
            EXPECT_TRUE (metersMove()) << "the meters of the unit still there move";

            setUnits ({ makeUnit (32768, kT16), makeUnit (32769, kT16), makeUnit (40000, kM64) });
            tickSecond();
            EXPECT_EQ (mixers(), (Rows { { 32768, 1, true }, { 32769, 1, true } }))
                << "the unit plugged back is followed, the new one waits";
        });
    testAccess (*prompts).answerQuestion (2); // Cancel
    EXPECT_FALSE (newSession (-1));
    EXPECT_TRUE (asked);
    input.RemovePropertyChangeCallback (kPropMeterLevel, handle);

    // Once the question has closed, the new unit is taken over.
    tickSecond();
    EXPECT_EQ (mixers().size(), 3u);
}

namespace
{
class HotPlugTest : public EngineTest, public ::testing::WithParamInterface<HotPlugSequence>
{
protected:
    /** Plugs the units of each step in turn, with three seconds of the engine after each (a replaced session
        takes the other connected units back one check later), then calls afterStep with the step's units. */
    void plugEachStep (const std::function<void (const std::vector<HotPlugSequence::Unit>&)>& afterStep = {})
    {
        const auto& sequence = GetParam();

        for (size_t step = 0; step < sequence.steps.size(); ++step)
        {
            SCOPED_TRACE ("step " + std::to_string (step));
            plugUnits (sequence.steps[step]);

            for (int second = 0; second < 3; ++second)
                tickSecond();

            if (afterStep)
                afterStep (sequence.steps[step]);
        }
    }
};

// The hardware ids the session file's mixers name, sorted; a mixer without one adds nothing.
std::vector<uint64_t> sessionHardwareIds (const juce::File& file)
{
    std::vector<uint64_t> ids;
    const auto document = MixerServer::ParseSessionFile (file);
    const auto* tree = document != nullptr ? document->getChildByName ("mixer_tree") : nullptr;
    const auto* rootElement = tree != nullptr ? tree->getChildByName ("mixer_object") : nullptr;

    if (rootElement != nullptr)
        for (const auto* mixer : rootElement->getChildWithTagNameIterator ("mixer_object"))
            if (const auto* id = mixer->getChildByAttribute ("id", "kPropDeviceHwID"))
                ids.push_back ((uint64_t) id->getAllSubText().getLargeIntValue());

    std::sort (ids.begin(), ids.end());
    return ids;
}
} // namespace

// After every step each connected unit has one online mixer of its own, and the mixer indexes (one window tab
// each) answer every mixer once. At the end each mixer is named after its own place among its kind, a saved
// session names every connected unit, and loading it back leaves each unit its own mixer and name.
TEST_P (HotPlugTest, EveryConnectedUnitKeepsOneMixerItsNameAndItsIdInSavedSessions)
{
    const auto& sequence = GetParam();
    plugUnits (sequence.steps.front());
    start();

    const auto checkMixers = [] (const std::vector<HotPlugSequence::Unit>& units)
    {
        for (const auto& unit : units)
        {
            if (! unit.online)
                continue;

            const auto rows = mixers();
            EXPECT_EQ (std::count_if (rows.begin(), rows.end(),
                                      [&] (const MixerRow& row)
                                      { return std::get<0> (row) == unit.hardwareId && std::get<2> (row); }),
                       1)
                << "unit " << unit.hardwareId;
        }

        std::set<CMxBase*> indexed;

        for (int i = 0; i < root().GetMixerCount(); ++i)
            indexed.insert (root().FindChild (kMixer, i));

        indexed.erase (nullptr);
        EXPECT_EQ ((int) indexed.size(), root().GetMixerCount()) << "each mixer under one index";
    };

    plugEachStep (checkMixers);

    auto rows = mixers();
    std::sort (rows.begin(), rows.end());
    EXPECT_EQ (rows, sequence.mixers);

    const auto checkNames = [&]
    {
        for (const auto& [id, name] : sequence.names)
        {
            auto* mixer = root().FindMixerByHwID (id);
            ASSERT_NE (mixer, nullptr) << id;
            EXPECT_EQ (mixer->GetStringValue (kPropDeviceName), name) << id;
        }
    };

    checkNames();

    std::vector<uint64_t> connected;

    for (const auto& row : sequence.mixers)
        connected.push_back (std::get<0> (row));

    const auto saved = home.getHome().getChildFile ("Saved.vexamix");
    ASSERT_EQ (MixerServer::WriteSessionFile (&root(), saved), kMxSuccess);
    EXPECT_EQ (sessionHardwareIds (saved), connected);

    ASSERT_EQ (SessionLoads::file (saved, 0, false), kMxSuccess);
    rows = mixers();
    std::sort (rows.begin(), rows.end());
    EXPECT_EQ (rows, sequence.mixers) << "the saved session loaded back";
    checkNames();
}

namespace
{
/** The online units beside the MADI units (which keep an order of their own), as three lists of hardware ids,
    each in one account of their order: the places last sent to the units (bits 6 and up of the configuration
    word, parameter 33, in the simulation's record of calls), the mixers' unit orders, and the mixers' paths in
    the tree, by which clients and the window's tabs reach them. */
struct UnitOrders
{
    std::vector<uint64_t> units, model, tree;
    std::vector<int> places, orders; ///< the places sent and the mixers' unit orders, each ascending
};

UnitOrders unitOrders (CMxRoot& root)
{
    std::map<uint64_t, int> sent;

    for (const auto& line : Vexa2Simulation::getCallLog())
    {
        const auto arguments = juce::StringArray::fromTokens (
            line.fromFirstOccurrenceOf ("SetDeviceParam(", false, false).upToFirstOccurrenceOf (")", false, false), ",",
            {});

        if (line.startsWith ("SetDeviceParam(") && arguments.size() == 3 && arguments[1].trim() == "33")
            sent[(uint64_t) arguments[0].trim().getLargeIntValue()] = arguments[2].trim().getIntValue() >> 6;
    }

    std::vector<std::tuple<int, int, int, uint64_t>> rows; // (place sent, unit order, path index, id)

    for (auto* mixer : CMxBase::ChildrenOf (&root, kMixer))
    {
        const auto id = CMxMixer::HardwareIdOf (mixer);

        if (mixer->GetIntValue (kPropMixerTypeId) == kMixerTypeM64 || ! mixer->GetBoolValue (kPropDeviceOnline))
            continue;

        const auto path = CMxPath::GetPath (mixer);
        EXPECT_TRUE (path.startsWith ("/mixer_")) << path;
        rows.emplace_back (sent.count (id) != 0 ? sent[id] : -1, mixer->GetIntValue (kPropMultiUnitOrder),
                           path.fromFirstOccurrenceOf ("_", false, false).getIntValue(), id);
    }

    const auto idsBy = [&rows] (auto key)
    {
        std::stable_sort (rows.begin(), rows.end(), [&] (const auto& a, const auto& b) { return key (a) < key (b); });
        std::vector<uint64_t> ids;

        for (const auto& row : rows)
            ids.push_back (std::get<3> (row));

        return ids;
    };

    std::vector<int> places, orders;

    for (const auto& row : rows)
    {
        places.push_back (std::get<0> (row));
        orders.push_back (std::get<1> (row));
    }

    std::sort (places.begin(), places.end());
    std::sort (orders.begin(), orders.end());

    return { idsBy ([] (const auto& row) { return std::get<0> (row); }),
             idsBy ([] (const auto& row) { return std::get<1> (row); }),
             idsBy ([] (const auto& row) { return std::get<2> (row); }), places, orders };
}

void expectOneOrder (CMxRoot& root)
{
    const auto orders = unitOrders (root);
    EXPECT_EQ (orders.places, orders.orders) << "each unit sent the place of its mixer";
    EXPECT_EQ (orders.model, orders.units) << "the mixers' unit orders and the places sent to the units";
    EXPECT_EQ (orders.model, orders.tree) << "the mixers' unit orders and their paths";
}
} // namespace

// After every step the units, the mixers' unit orders and the tree put the units in one order; a unit moved to
// the first place afterwards (as a tab dragged onto the first tab moves it) is first in all three.
TEST_P (HotPlugTest, TheUnitsTheMixersAndTheTreeKeepOneUnitOrder)
{
    plugUnits (GetParam().steps.front());
    start();
    plugEachStep ([] (const auto&) { expectOneOrder (root()); });

    const auto before = unitOrders (root()).model;
    ASSERT_GE (before.size(), 2u);
    auto* moved = root().FindMixerByHwID (before.back());
    auto* first = root().FindMixerByHwID (before.front());
    ASSERT_EQ (moved->SetIntValue (kPropMultiUnitOrder, first->GetIntValue (kPropMultiUnitOrder), 0), kMxSuccess);
    tickSecond();

    auto expected = before;
    std::rotate (expected.begin(), expected.end() - 1, expected.end());
    EXPECT_EQ (unitOrders (root()).model, expected);
    expectOneOrder (root());
}

INSTANTIATE_TEST_SUITE_P (EngineTest, HotPlugTest, ::testing::ValuesIn (HotPlugSequence::all()),
                          [] (const auto& info) { return info.param.name; });

// A session opened while more units are connected than it has mixers for keeps the units it has mixers for, with
// its own settings, and takes the other connected units in, even while one of its mixers has no unit: it stays the
// session opened. Only a session that drives none of the connected units is replaced by a new one.
TEST_F (EngineTest, ASessionCoveringSomeConnectedUnitsLoadsThemAndTakesTheOthersIn)
{
    const auto t16 = makeUnit (32769, kT16), madi = makeUnit (32770, kM64), secondT16 = makeUnit (32771, kT16);
    setUnits ({ makeUnit (32768, kTalvern) });
    start();
    const auto talvernOnly = home.getHome().getChildFile ("Talvern.vexamix");
    ASSERT_TRUE (manager->SaveSessionToFile (talvernOnly));

    setUnits ({ makeUnit (32768, kTalvern), t16, madi });
    tickSecond();
    ASSERT_EQ (mixers().size(), 3u);
    auto* input = root().FindMixerByHwID (32769)->FindChild (kInput, 0);
    ASSERT_EQ (input->SetFloatValue (kPropFaderLevel, 0.25f, 0), kMxSuccess);
    const auto covering = home.getHome().getChildFile ("Covering.vexamix");
    ASSERT_TRUE (manager->SaveSessionToFile (covering));

    // The Talvern unplugged and a second T16 plugged: a new session for the three units replaces that one.
    setUnits ({ t16, madi });
    tickSecond();
    setUnits ({ t16, madi, secondT16 });

    for (int second = 0; second < 3; ++second)
        tickSecond();

    ASSERT_TRUE (sessionName().endsWith ("newDeviceSession"));
    ASSERT_NE (root().FindMixerByHwID (32769)->FindChild (kInput, 0)->GetFloatValue (kPropFaderLevel), 0.25f);
    const auto newSessionNotices = [this] { return countPrompts (Kind::question, "New Session Created"); };
    const auto noticesBefore = newSessionNotices();

    ASSERT_EQ (SessionLoads::session (*manager, covering, false), kMxSuccess);
    auto rows = mixers();
    std::sort (rows.begin(), rows.end());
    EXPECT_EQ (rows, (Rows { { 32768, 0, false }, { 32769, 1, true }, { 32770, 3, true }, { 32771, 1, true } }));
    EXPECT_EQ (root().FindMixerByHwID (32769)->FindChild (kInput, 0)->GetFloatValue (kPropFaderLevel), 0.25f)
        << "the session's own settings";
    EXPECT_EQ (sessionName(), covering.getFullPathName());
    EXPECT_EQ (newSessionNotices(), noticesBefore);
    EXPECT_EQ (root().GetIntValue (kPropMixerState), kMixerStateRunning);

    ASSERT_EQ (SessionLoads::session (*manager, talvernOnly, false), kMxSuccess);
    EXPECT_TRUE (sessionName().isEmpty()) << "a new session for the connected units";
    EXPECT_EQ (newSessionNotices(), noticesBefore + 1);
}

TEST_F (EngineTest, AUnitWithRefusedFirmwareStaysOfflineAndAsksForTheMeterApplication)
{
    setUnits ({ makeUnit (32768, kTalvern, 0x04000000) });
    start();

    EXPECT_EQ (mixers(), (Rows { { 32768, 0, false } }));
    EXPECT_EQ (countPrompts (Kind::progress, connecting), 0);
    const auto asked = app->commands.size();
    EXPECT_GE (asked, 1u);
    EXPECT_EQ (app->commands.front(), ApplicationServices::kOpenMeterApplicationCommand);

    // The user is told which unit is refused and why, not only that an application could not be launched.
    const juce::String refusal = "Unit Firmware Not Supported";
    ASSERT_EQ (countPrompts (Kind::question, refusal), 1);

    for (const auto& record : testAccess (*prompts).getRecords())
    {
        if (record.title == refusal)
        {
            EXPECT_TRUE (
                record.message.startsWith ("The Talvern unit with hardware id 32768 runs firmware version 4. "))
                << record.message;
        }
    }

    // Every device change checks again: the unit with usable firmware works, the refused one stays offline, and
    // the user is not told of it again.
    setUnits ({ makeUnit (32768, kTalvern, 0x04000000), makeUnit (32769, kTalvern) });
    tickSecond();
    EXPECT_GT (app->commands.size(), asked);
    auto rows = mixers();
    std::sort (rows.begin(), rows.end());
    EXPECT_EQ (rows, (Rows { { 32768, 0, false }, { 32769, 0, true } }));
    EXPECT_EQ (countPrompts (Kind::question, refusal), 1);
}

TEST_F (EngineTest, AUnitNoMixerTypeServesIsSkippedWithoutTouchingTheOthers)
{
    // A Pellorin unit (device kind 8) has no mixer type; it sits before or after a MADI unit on the bus, with a
    // lower or a higher hardware id. It never gets a mixer, so it is no reason to handle a device change: the
    // MADI mixer's name is not announced again every second.
    constexpr uint32_t kPellorin = 8;
    const std::vector<std::vector<SimulationScenario::Unit>> buses {
        { makeUnit (32768, kPellorin), makeUnit (32769, kM64) },
        { makeUnit (32769, kM64), makeUnit (32768, kPellorin) },
        { makeUnit (32770, kPellorin), makeUnit (32769, kM64) },
    };

    for (const auto& units : buses)
    {
        SCOPED_TRACE (juce::String ((juce::int64) units.front().hardwareId).toStdString());
        MixerServer::Stop();
        Vexa2Simulation::reset();
        setUnits (units);
        start();
        int announced = 0;
        const auto countAnnouncement = [] (int, const void*, void* count, DMixer::CMxObject*) -> int
        {
            ++*static_cast<int*> (count);
            return kMxSuccess;
        };
        auto* madi = root().FindMixerByHwID (32769);
        ASSERT_NE (madi, nullptr);
        madi->AddPropertyChangeCallback (kPropDeviceName, countAnnouncement, &announced, nullptr);

        for (int second = 0; second < 4; ++second)
        {
            EXPECT_EQ (mixers(), (Rows { { 32769, 3, true } })) << "second " << second;
            tickSecond();
        }

        EXPECT_EQ (announced, 0);
    }
}

// Missed bus callbacks raise the FireWire alert, unless every unit on the bus is of a kind whose bus errors are
// expected: one unit of any other kind brings the alert back, wherever it sits. The counters are cleared either way.
TEST_F (EngineTest, TheFireWireAlertIsSilentOnlyWhenTheUnitsAreOfKindsThatExpectBusErrors)
{
    const juce::String title = "FireWire Interrupt Detected";
    const struct
    {
        const char* what;
        std::vector<uint32_t> kinds;
        bool alert;
    } cases[] = {
        { "a Talvern", { kTalvern }, true },
        { "units expecting errors", { 5, 7, 8, 11 }, false },
        { "a MADI unit after one", { 8, kM64 }, true },
        { "a 16-channel unit before one", { kT16, 5 }, true },
        { "a kind neither way beside one", { 4, 7 }, false },
        { "a kind neither way alone", { 4 }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MixerServer::Stop();
        Vexa2Simulation::reset();
        std::vector<SimulationScenario::Unit> units;

        for (const auto kind : c.kinds)
            units.push_back (makeUnit (32768 + (uint64_t) units.size(), kind));

        setUnits (units);
        start();
        const auto bus = tcat::dice::simulation::get().buses().front();
        tcat::dice::simulation::get().set_error_counters (bus, { 0, 3, 0, 0, 0 });
        const int before = countPrompts (Kind::question, title);

        tickSecond();
        EXPECT_EQ (countPrompts (Kind::question, title) - before, c.alert ? 1 : 0);
        EXPECT_EQ (tcat::dice::simulation::get().error_counters (bus)[1], 0u);
    }
}

TEST_F (EngineTest, AUnitWithoutNicknameIsNamedAfterItsOwnMixerTypeEvenWhenAWrongNameWasCached)
{
    // A Talvern without a nickname beside a MADI unit listed first; once with nothing cached, once with the name
    // of the MADI mixer cached for it.
    for (const auto* cached : { "", "[Tolvane]" })
    {
        SCOPED_TRACE (cached);
        MixerServer::Stop();
        Vexa2Simulation::reset();
        juce::PropertiesFile::Options options;
        juce::PropertiesFile cache (MixerDeviceList::GetNamesCacheFile(), options);
        cache.clear();

        if (*cached != 0)
            cache.setValue ("32768", cached);

        ASSERT_TRUE (cache.save());
        setUnits ({ makeUnit (32769, kM64), makeUnit (32768, kTalvern) });
        start();
        tickSecond();

        auto* talvern = root().FindMixerByHwID (32768);
        ASSERT_NE (talvern, nullptr);
        EXPECT_EQ (talvern->GetIntValue (kPropMixerTypeId), 0);
        EXPECT_EQ (talvern->GetStringValue (kPropDeviceName), "Talvern-1");
        auto* madi = root().FindMixerByHwID (32769);
        ASSERT_NE (madi, nullptr);
        EXPECT_EQ (madi->GetStringValue (kPropDeviceName), "[Tolvane]");

        juce::PropertiesFile written (MixerDeviceList::GetNamesCacheFile(), options);
        EXPECT_EQ (written.getValue ("32768"), "Talvern-1");
    }
}

TEST_F (EngineTest, SettingsChangedWhileRunningAreKeptForTheNextStart)
{
    setUnits ({ makeUnit (32768, kTalvern) });
    start();

    EXPECT_EQ (root().SetIntValue (kPropSampleRate, 48000, 0), kMxSuccess);
    EXPECT_EQ (root().SetIntValue (kPropClipHold, 3, 0), kMxSuccess);
    EXPECT_EQ (root().SetIntValue (kPropMaxDelayComp, 2, 0), kMxSuccess);
    EXPECT_EQ (root().SetBoolValue (kPropPTMode, true, 0), kMxSuccess);
    MixerServer::Stop();

    GlobalSettings::deleteInstance();
    start();
    EXPECT_EQ (root().GetIntValue (kPropSampleRate), 48000);
    EXPECT_EQ (root().GetIntValue (kPropClipHold), 3);
    EXPECT_EQ (root().GetIntValue (kPropMaxDelayComp), 2);
    EXPECT_TRUE (root().GetBoolValue (kPropPTMode));
}

TEST_F (EngineTest, OnlyTheOneSecondTickSavesChangedEnginePreferences)
{
    start();
    const auto file = Paths::getSettingsFile ("QX Mixer Engine");
    GlobalSettings::getInstance()->SetClipHold (4);

    MixerServer::GetUpdateTimer()->timerCallback (MixerServerUpdateTimer::kFastTimer);
    EXPECT_FALSE (file.loadFileAsString().contains ("name=\"kPropClipHold\" val=\"4\""));

    MixerServer::GetUpdateTimer()->timerCallback (MixerServerUpdateTimer::kSlowTimer);
    EXPECT_TRUE (file.loadFileAsString().contains ("name=\"kPropClipHold\" val=\"4\""));
}

TEST_F (EngineTest, SleepAndWakeSuspendTheDriverAndShowTheConnectingWindowForTheSameUnits)
{
    writeEnginePreferences ({ { "MsecToWaitOnHWConnect", "20" }, { "DontDeallocatePluginsOnSleep", "1" } });
    setUnits ({ makeUnit (32768, kTalvern) });
    start();
    auto* timer = MixerServer::GetUpdateTimer();
    timer->startTimers();
    const auto shown = countPrompts (Kind::progress, connecting);

    MixerServer::Sleep();
    EXPECT_FALSE (timer->areTimersRunning());
    EXPECT_EQ (Vexa2Simulation::TestAccess::getPowerState(), 1u);

    // The same units back: the driver and the timers resume once the connecting window has closed.
    MixerServer::Wake();
    EXPECT_EQ (countPrompts (Kind::progress, connecting), shown + 1);
    EXPECT_FALSE (timer->areTimersRunning());
    settle();
    EXPECT_TRUE (timer->areTimersRunning());
    EXPECT_EQ (Vexa2Simulation::TestAccess::getPowerState(), 2u);

    // Other units after the sleep: no connecting window.
    MixerServer::Sleep();
    setUnits ({ makeUnit (32768, kTalvern), makeUnit (32769, kT16) });
    MixerServer::Wake();
    EXPECT_EQ (countPrompts (Kind::progress, connecting), shown + 1);
}

namespace
{
/** The simulation's record of calls made to one unit. */
juce::StringArray callsTo (uint64_t hardwareId)
{
    juce::StringArray calls;

    for (const auto& line : Vexa2Simulation::getCallLog())
        if (line.fromFirstOccurrenceOf ("(", false, false).upToFirstOccurrenceOf (",", false, false).trim()
            == juce::String ((juce::int64) hardwareId))
            calls.add (line);

    return calls;
}
} // namespace

TEST_F (EngineTest, AUnitComingOnlineLeavesItsNoticeOpenAndGetsItsSettingsOnlyOnceTheWaitHasRunOut)
{
    writeEnginePreferences ({ { "MsecToWaitOnHWConnect", "2000" } });
    setUnits ({});
    start();
    ASSERT_FALSE (PromptService::isShowingPrompt());

    // The device check is a dispatched message: it returns with the unit online and its notice still open, and
    // the update ticks are held meanwhile.
    const auto arrive = [] (uint64_t hardwareId)
    {
        Vexa2Simulation::clearCallLog();
        setUnits ({ makeUnit (hardwareId, kTalvern) });
        MixerServer::GetUpdateTimer()->timerCallback (MixerServerUpdateTimer::kSlowTimer);
        pumpPendingMessages();
        ASSERT_TRUE (MixerServer::IsConnectingToHardware());
        ASSERT_TRUE (PromptService::isShowingPrompt());
        EXPECT_TRUE (MixerServer::AreTicksHeld());
        EXPECT_EQ (mixers(), (Rows { { hardwareId, 0, true } }));
        EXPECT_EQ (callsTo (hardwareId), juce::StringArray()) << "nothing sent while the unit settles";
    };

    arrive (32768);
    ASSERT_TRUE (pumpMessagesUntil ([] { return ! MixerServer::IsConnectingToHardware(); }));
    EXPECT_FALSE (callsTo (32768).isEmpty()) << "the unit's settings sent once the notice has closed";
    EXPECT_FALSE (MixerServer::AreTicksHeld());

    // A quit closes the notice before the wait has run out: nothing is sent, no notice or tick hold is left, and
    // the engine stops with its driver gone.
    arrive (32769);
    PromptService::closeOpenPrompts();
    pumpPendingMessages();
    EXPECT_FALSE (MixerServer::IsConnectingToHardware());
    EXPECT_FALSE (MixerServer::AreTicksHeld());
    EXPECT_EQ (callsTo (32769), juce::StringArray()) << "a quit applies nothing";

    // The engine stopping closes a notice still open, so no prompt outlives it to hold back the next engine.
    start();
    arrive (32770);
    MixerServer::Stop();
    EXPECT_FALSE (PromptService::isShowingPrompt());
    EXPECT_FALSE (MixerServer::IsConnectingToHardware());
    EXPECT_FALSE (MixerServer::AreTicksHeld());
    EXPECT_EQ (callsTo (32770), juce::StringArray()) << "a stopped engine applies nothing";
    EXPECT_EQ (Vexa2Simulation::TestAccess::getLiveDriverCount(), 0);
}

// Two units arrive in one check: the check waits behind the first one's notice. A mixer removed meanwhile (as a
// session loaded by a client would change them) leaves no unit without its mixer once the notice has closed.
/** A prompt service whose progress windows stay open until the test closes them as their user would (Escape), so
    no wait runs out on a slow machine before the test has looked. */
class ProgressClosedWhenTold : public ScriptedPromptService
{
public:
    /** Closes the progress windows open now; true when there were any. */
    bool closeOpen()
    {
        auto open = std::exchange (progress, {});

        for (auto& reply : open)
            reply->finish();

        return ! open.empty();
    }

protected:
    void runProgress (const juce::String& title, const juce::String& message, ReplyPtr reply) override
    {
        ScriptedPromptService::runProgress (title, message, reply);
        progress.push_back (reply);
    }

private:
    std::vector<ReplyPtr> progress;
};

TEST_F (EngineTest, ADeviceCheckHeldByASettlingUnitGivesEveryUnitItsMixerWhenTheMixersChangeMeanwhile)
{
    setUnits ({ makeUnit (32768, kTalvern) });
    start();
    auto service = std::make_unique<ProgressClosedWhenTold>();
    auto* notices = service.get();
    const ScopedInstall installed (&PromptService::install, std::move (service));
    writeEnginePreferences ({ { "MsecToWaitOnHWConnect", "600000" } });
    setUnits ({ makeUnit (32768, kTalvern), makeUnit (40000, kT16), makeUnit (40001, kT16) });
    MixerServer::GetUpdateTimer()->timerCallback (MixerServerUpdateTimer::kSlowTimer);
    pumpPendingMessages();
    ASSERT_TRUE (MixerServer::IsConnectingToHardware());
    ASSERT_EQ (mixers(), (Rows { { 32768, 0, true }, { 40000, 1, true } })) << "the check waits at the first";

    MixerServer::RemoveMixer (root().CMxBase::FindChild (kMixer, 0));
    EXPECT_TRUE (pumpMessagesUntil (
        [notices]
        {
            notices->closeOpen();
            return ! MixerServer::IsConnectingToHardware();
        }));
    pumpPendingMessages();
    auto rows = mixers();
    std::sort (rows.begin(), rows.end());
    EXPECT_EQ (rows, (Rows { { 32768, 0, true }, { 40000, 1, true }, { 40001, 1, true } }));
}

/** A prompt service whose progress windows their user closes (Escape) as soon as they show. */
class ProgressClosedByItsUser : public ScriptedPromptService
{
protected:
    void runProgress (const juce::String& title, const juce::String& message, ReplyPtr reply) override
    {
        ScriptedPromptService::runProgress (title, message, reply);
        juce::MessageManager::callAsync ([reply] { reply->finish(); });
    }
};

// The connecting notice closed by its user before its wait has run out: the unit that came online gets its settings
// and a wake resumes the driver and the timers, as when the wait ends.
TEST_F (EngineTest, AConnectingNoticeItsUserClosesEarlyLetsTheUnitAndTheWakeGoOn)
{
    writeEnginePreferences ({ { "MsecToWaitOnHWConnect", "30000" }, { "DontDeallocatePluginsOnSleep", "1" } });
    setUnits ({});
    start();
    auto service = std::make_unique<ProgressClosedByItsUser>();
    auto* closing = service.get();
    const ScopedInstall installed (&PromptService::install, std::move (service));
    const auto shownAndClosed = [closing] (size_t shown)
    {
        return pumpMessagesUntil (
            [&]
            { return testAccess (*closing).getRecords().size() == shown && ! MixerServer::IsConnectingToHardware(); },
            3000);
    };

    Vexa2Simulation::clearCallLog();
    setUnits ({ makeUnit (32768, kTalvern) });
    MixerServer::GetUpdateTimer()->timerCallback (MixerServerUpdateTimer::kSlowTimer);
    EXPECT_TRUE (shownAndClosed (1));
    EXPECT_FALSE (callsTo (32768).isEmpty()) << "the unit's settings sent once its notice was closed";
    EXPECT_FALSE (MixerServer::AreTicksHeld());

    auto* timer = MixerServer::GetUpdateTimer();
    timer->startTimers();
    MixerServer::Sleep();
    MixerServer::Wake();
    EXPECT_TRUE (shownAndClosed (2));
    EXPECT_TRUE (timer->areTimersRunning());
    EXPECT_EQ (Vexa2Simulation::TestAccess::getPowerState(), 2u) << "the driver resumed";
}

/** A prompt service whose notice box runs something while it is open, as the system would by sleeping. */
class PromptWithWork : public ScriptedPromptService
{
public:
    std::function<void()> whileOpen;

protected:
    void runQuestion (Icon icon, const juce::String& title, const juce::String& message,
                      const juce::StringArray& buttons, ReplyPtr reply) override
    {
        if (buttons.size() == 1 && whileOpen)
            whileOpen();

        ScriptedPromptService::runQuestion (icon, title, message, buttons, std::move (reply));
    }
};

TEST_F (EngineTest, MixdownModeLastsAsLongAsItsNoticeAndSleepLeavesTheDriverAloneMeanwhile)
{
    writeEnginePreferences ({ { "MsecToWaitOnHWConnect", "20" }, { "DontDeallocatePluginsOnSleep", "1" } });
    setUnits ({ makeUnit (32768, kTalvern) });
    start();

    auto service = std::make_unique<PromptWithWork>();
    auto* mixdownPrompts = service.get();
    const ScopedInstall installed (&PromptService::install, std::move (service));
    bool inMixdown = false;
    mixdownPrompts->whileOpen = [&]
    {
        inMixdown = MixerServer::IsInMixdownMode();
        MixerServer::Sleep();
        MixerServer::Wake();
    };

    MixerServer::EnterMixdownMode();
    EXPECT_TRUE (inMixdown);
    EXPECT_FALSE (MixerServer::IsInMixdownMode());
    settle();
    EXPECT_EQ (Vexa2Simulation::TestAccess::getPowerState(), 0u) << "no suspend or resume during mixdown mode";
    EXPECT_TRUE (MixerServer::GetUpdateTimer()->areTimersRunning()) << "the timers still stop and start again";

    // Cancel asks and does nothing more.
    inMixdown = false;
    testAccess (*mixdownPrompts).answerQuestion (1);
    MixerServer::EnterMixdownMode();
    EXPECT_FALSE (inMixdown);

    MixerServer::TwiddlePlugins();
    juce::StringArray titles;

    for (const auto& record : testAccess (*mixdownPrompts).getRecords())
        if (record.kind == Kind::question)
            titles.add (record.title);

    EXPECT_EQ (titles, juce::StringArray ({ "Korvala - Enter Mixdown Mode", "Korvala", "Korvala - Enter Mixdown Mode",
                                            "Korvala - Twiddle Plugins" }));
}
