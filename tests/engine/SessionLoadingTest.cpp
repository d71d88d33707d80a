/*
 * Checks how sessions load into a running mixer engine, with simulated units and scripted prompts
 * in place of hardware and a user. Most tests take the running session as text, alter that text,
 * load it back and then compare the result code, the mixer count and the object ids with what was
 * there before. Unchanged ids show that a load went into the running mixers or was turned away,
 * while new ids show a rebuild. The order inside a test matters: the text is a snapshot, so values
 * are set before it is taken and changed again afterwards to give the load something to restore.
 * Prompt answers are scripted before the load that asks, or held and answered by hand.
 */
#include "tests/model/ModelTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/EngineTestFixture.h"

#include "mixer/objects/CMxInput.h"
#include "mixer/objects/ModalAlertRequest.h"
#include "model/CMxObjectFactory.h"
#include "model/EngineServices.h"
#include "model/CMxXmlValue.h"
#include "model/MixerFactory.h"
#include "model/SessionLimits.h"
#include "platform/desktop/QuitSignals.h"

#include <csignal>
#include "platform/osdata/OsDataStore.h"
#include "platform/services/ScopedInstall.h"

namespace
{
/** Stands in for the installed object factory while it lives, counting the objects it has the installed one make. */
class CountingObjectFactory : public CMxObjectFactory
{
public:
    explicit CountingObjectFactory (std::shared_ptr<CMxObjectFactory> installed)
        : inner (std::move (installed))
    {
    }

    // Counts the request before passing it on, so an attempt for which the installed factory
    // returns nothing is counted too.
    std::unique_ptr<CMxBase> CreateObject (int objectType) override
    {
        ++made;
        return inner->CreateObject (objectType);
    }

    // Version lookups build nothing and are therefore left out of the count.
    int GetClassVersion (int objectType) override { return inner->GetClassVersion (objectType); }

    // Runs on over the factory's whole life and is never reset, so a check for 0 covers all loads
    // since it was put in place.
    int made = 0;

private:
    // Shared ownership keeps the replaced factory alive for as long as this one forwards to it.
    std::shared_ptr<CMxObjectFactory> inner;
};

// Starts each test with one running mixer of type kTalvern on hardware id 32768. Tests that expect
// one mixer at first, or that replace 32768 in a session text, depend on this.
class SessionLoadingTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The unit is in place before the engine starts, so the first mixer has a unit to drive.
        setUnits ({ makeUnit (32768, kTalvern) });
        start();
    }

    // Writes the running session out as XML text. The string is a snapshot: later changes to the
    // mixers do not reach it, which lets a test load it back as an earlier state.
    static juce::String sessionText()
    {
        const auto document = MixerServer::CreateSessionDocument (&root());
        return document->toString();
    }

    // Collects the object ids in mixer order. Comparing two of these lists tells a load into the
    // existing mixers (equal lists) from one that built new ones.
    static std::vector<uint32_t> mixerIds()
    {
        std::vector<uint32_t> ids;

        for (int i = 0, n = root().GetMixerCount(); i < n; ++i)
            ids.push_back (root().CMxBase::FindChild (kMixer, i)->GetObjectId());

        return ids;
    }

    static int mixerState() { return root().GetIntValue (kPropMixerState); }

    /** The running session with its one mixer element repeated, the copies carrying the given hardware ids. */
    static juce::String sessionWithMixerIds (const std::vector<uint64_t>& hardwareIds)
    {
        // Works on a document of its own, so the running mixers are untouched until the returned
        // text is loaded.
        const auto document = MixerServer::CreateSessionDocument (&root());
        auto* rootElement = document->getChildByName ("mixer_tree")->getChildByName ("mixer_object");
        auto* first = rootElement->getChildByName ("mixer_object");
        // A copy by value, because the next statement deletes the element that first points to.
        // Reading first after that would use freed memory.
        const juce::XmlElement mixer (*first);
        rootElement->removeChildElement (first, true);

        for (const auto id : hardwareIds)
        {
            // The parent element takes ownership of the copy in addChildElement, so nothing here
            // deletes it.
            auto* copy = new juce::XmlElement (mixer);
            rootElement->addChildElement (copy);

            // Visits the direct children of the copied mixer, leaving properties nested in its
            // inputs alone. Other attributes stay as they were, so all copies carry the same
            // relative_index and differ in the hardware id.
            for (auto* property : copy->getChildWithTagNameIterator ("property"))
            {
                if (property->getStringAttribute ("id") == MixerServer::GetPropertyName (kPropDeviceHwID))
                {
                    // The old text has to go first: added text joins what is there, and 32768
                    // followed by 40000 would read as 3276840000.
                    property->deleteAllTextElements();
                    property->addTextElement (juce::String ((juce::uint64) id));
                }
            }
        }

        return document->toString();
    }
};

/** A prompt service whose questions run something while they are open. */
class PromptRunningWork : public ScriptedPromptService
{
public:
    // Work for one question; it is empty again once that question has started it.
    std::function<void()> whileOpen;

protected:
    void runQuestion (Icon icon, const juce::String& title, const juce::String& message,
                      const juce::StringArray& buttons, ReplyPtr reply) override
    {
        // Emptied before the work runs, so a question asked by the work itself does not start it a
        // second time. The scripted answer comes after the work, which is why the work sees the
        // prompt as still open.
        if (auto work = std::exchange (whileOpen, nullptr))
            work();

        ScriptedPromptService::runQuestion (icon, title, message, buttons, std::move (reply));
    }
};
} // namespace

TEST_F (SessionLoadingTest, ASessionOfTheSameTypeLoadsIntoTheRunningMixersAndItsChangesMarkTheSession)
{
    const auto ids = mixerIds();
    const auto units = mixers();
    // Names another unit, 32790 instead of 32768, while the mixer type stays the same. The text
    // also holds the tempo from before the next line sets 150, so loading it changes a value.
    auto text = sessionText().replace (">32768<", ">32790<");
    EXPECT_EQ (root().SetFloatValue (kPropTempo, 150.0f, 0), kMxSuccess);
    // Saving clears the modified mark, so when it is set again below the load must have set it.
    ASSERT_TRUE (manager->SaveSessionToFile (Paths::getDefaultSessionsFolder().getChildFile ("Same.vexamix")));
    ASSERT_FALSE (dirty());

    ASSERT_EQ (SessionLoads::text (text, 0, false), kMxSuccess);
    EXPECT_EQ (mixerIds(), ids) << "no rebuild for another unit of the same type";
    EXPECT_EQ (mixers(), units) << "the mixer stays on the unit it drives";
    EXPECT_EQ (mixerState(), kMixerStateRunning);
    EXPECT_TRUE (dirty()) << "values read into the running mixers are changes of the session";
    EXPECT_TRUE (MixerServer::IsSessionLoaded());
}

TEST_F (SessionLoadingTest, MixersAddedKeepTheModifiedMarkAndARemovalRebuildsTheRest)
{
    // The mark is set before the mixers are added, to show that adding leaves it standing.
    editSession();
    MixerServer::AddMixer (1);
    MixerServer::AddMixer (0);
    ASSERT_EQ (root().GetMixerCount(), 3);
    EXPECT_TRUE (dirty()) << "adding a mixer does not clear the modified mark";
    EXPECT_EQ (mixerState(), kMixerStateRunning);

    testAccess (*prompts).answerChooser (Paths::getDefaultSessionsFolder().getChildFile ("Three"));
    ASSERT_TRUE (saveSession());
    ASSERT_FALSE (dirty());

    // Ids of all three mixers, taken before the removal, so that the two remaining ones can be
    // shown to have been built anew.
    const auto before = mixerIds();
    // Field 1 of a row is the mixer type; field 0, used further down, is the hardware id of its
    // unit.
    const auto types = []
    {
        std::vector<int> t;
        for (auto& row : mixers())
            t.push_back (std::get<1> (row));
        return t;
    };
    ASSERT_EQ (types(), (std::vector<int> { 0, 1, 0 }));

    // Takes out the middle mixer, so types 0, 1, 0 become 0, 0. The first keeps its unit although
    // its object is a new one.
    MixerServer::RemoveMixer (root().CMxBase::FindChild (kMixer, 1));
    EXPECT_EQ (types(), (std::vector<int> { 0, 0 }));
    EXPECT_EQ (std::get<0> (mixers().front()), 32768u);

    for (const auto id : mixerIds())
        EXPECT_EQ (std::find (before.begin(), before.end(), id), before.end()) << "rebuilt mixers get new ids";

    EXPECT_TRUE (dirty());
    EXPECT_EQ (mixerState(), kMixerStateRunning);

    // Removing no mixer is allowed and leaves the two that are there.
    MixerServer::RemoveMixer (nullptr);
    EXPECT_EQ (root().GetMixerCount(), 2);
}

TEST_F (SessionLoadingTest, ATypeWithoutDefaultSessionChangesNothing)
{
    // Type 2 has no default session to build from, so both a new session and an added mixer must
    // end before the running mixer is touched. Equal ids prove that it was not rebuilt.
    const auto ids = mixerIds();
    MixerServer::NewSession (2, ~uint64_t { 0 });
    MixerServer::AddMixer (2);
    EXPECT_EQ (mixerIds(), ids);
    EXPECT_EQ (mixerState(), kMixerStateRunning);
    EXPECT_EQ (MixerServer::LoadDefaultSessionForType (2, 5, true), nullptr);
}

TEST_F (SessionLoadingTest, CancellingTheNewerVersionQuestionOfARebuildKeepsTheRunningSession)
{
    MixerServer::AddMixer (1);
    // Raises the version of the second mixer alone from 1 to 9, which makes the session look like
    // one saved by a newer program.
    const auto twoMixers = sessionText().replace ("type=\"kMixer\" relative_index=\"1\" version=\"1\"",
                                                  "type=\"kMixer\" relative_index=\"1\" version=\"9\"");
    // A replace that finds nothing returns the text unchanged. Without this check a change in how
    // attributes are written would let the test run with no newer version in it.
    ASSERT_TRUE (twoMixers.contains ("version=\"9\""));
    // Back to one mixer, so that loading the text with two needs a rebuild.
    MixerServer::NewSession (0, 32768);
    const auto ids = mixerIds();

    // Button 1 is Cancel. The answer serves one question: the second load below is answered with
    // OK without being scripted.
    testAccess (*prompts).answerQuestion (1);
    EXPECT_EQ (SessionLoads::text (twoMixers, 0, false), kMxErrSession);
    EXPECT_EQ (mixerIds(), ids);
    EXPECT_EQ (mixerState(), kMixerStateRunning);

    // OK loads it, asking once.
    const auto asked = testAccess (*prompts).getRecords().size();
    EXPECT_EQ (SessionLoads::text (twoMixers, 0, false), kMxSuccess);
    EXPECT_EQ (root().GetMixerCount(), 2);
    // One more record than before the load, so the question is not repeated for the rebuild that
    // follows it.
    EXPECT_EQ (testAccess (*prompts).getRecords().size(), asked + 1);
    EXPECT_EQ (mixerState(), kMixerStateRunning);
}

// The question about a session a newer version saved comes before the load begins, whether the load rebuilds the
// mixers or loads into them: while it waits for the user the unit is followed and a client's set is carried out.
TEST_F (SessionLoadingTest, WhileTheNewerVersionQuestionWaitsTheUnitIsFollowedAndSetsAreCarriedOut)
{
    // Prepares both kinds of load: one mixer matches the running session and is read into it, two
    // mixers force a rebuild.
    MixerServer::AddMixer (1);
    const auto twoMixers = sessionText();
    MixerServer::NewSession (0, 32768);
    const auto sameMixers = sessionText();

    for (const auto* text : { &sameMixers, &twoMixers })
    {
        const auto newer = text->replace ("type=\"kMixer\" relative_index=\"0\" version=\"1\"",
                                          "type=\"kMixer\" relative_index=\"0\" version=\"9\"");
        ASSERT_TRUE (newer.contains ("version=\"9\""));
        // The question of the previous pass unplugged the unit, so each pass plugs it in again and
        // lets one second go by for the mixer to come online.
        setUnits ({ makeUnit (32768, kTalvern) });
        tickSecond();
        ASSERT_TRUE (root().CMxBase::FindChild (kMixer, 0)->GetBoolValue (kPropDeviceOnline));

        // Both flags are checked after the load. If the question never opened, the expectations
        // inside the lambda would not run and would fail nothing.
        bool asked = false, setRan = false;
        testAccess (*prompts).whileNextQuestionIsOpen (
            [&]
            {
                asked = true;
                EXPECT_FALSE (MixerServer::IsReloading()) << "nothing of the load has begun";
                // A true result together with setRan shows that the set was carried out at once
                // and not queued behind the load.
                EXPECT_TRUE (MixerServer::RunWhenNoLoadRuns ([&] { setRan = true; }));
                setUnits ({});
                tickSecond();
                EXPECT_FALSE (root().CMxBase::FindChild (kMixer, 0)->GetBoolValue (kPropDeviceOnline))
                    << "the unplugged unit is followed";
            });
        testAccess (*prompts).answerQuestion (1); // Cancel
        EXPECT_EQ (SessionLoads::text (newer, 0, false), kMxErrSession);
        EXPECT_TRUE (asked);
        EXPECT_TRUE (setRan);
        EXPECT_EQ (mixerState(), kMixerStateRunning);
    }
}

// A session a newer version saved is confirmed before it is added to the running one, too: the load answers once
// the user has answered, never before, Cancel adding nothing and OK the session's mixer.
TEST_F (SessionLoadingTest, AddingANewerSessionAnswersOnlyOnceItsQuestionIsAnswered)
{
    const auto newer = sessionWithMixerIds ({ 32769 }).replace ("type=\"kMixer\" relative_index=\"0\" version=\"1\"",
                                                                "type=\"kMixer\" relative_index=\"0\" version=\"9\"");
    ASSERT_TRUE (newer.contains ("version=\"9\""));
    testAccess (*prompts).holdQuestions();

    struct Answer
    {
        int button;
        int result;
        int mixers;
    };

    // Cancel comes first because the passes share one session: it leaves 1 mixer, and OK then adds
    // the second. In the other order Cancel would find 2 mixers and fail its count.
    for (const auto& [button, result, mixers] : { Answer { 1, kMxErrSession, 1 }, Answer { 0, kMxSuccess, 2 } })
    {
        // The callback shares ownership of the list, so an answer that came after this pass had
        // ended would still write to live memory.
        const auto heard = std::make_shared<std::vector<int>>();
        MixerServer::LoadSessionText (newer, 0, true, [heard] (int loaded) { heard->push_back (loaded); });
        EXPECT_TRUE (heard->empty()) << "button " << button << ": answered before the question was";
        EXPECT_EQ (root().GetMixerCount(), 1);
        ASSERT_TRUE (testAccess (*prompts).answerHeldQuestion (button));
        // Compares the whole list, so a load that answered twice would fail as well as one with
        // the wrong result.
        EXPECT_EQ (*heard, std::vector<int> { result }) << "button " << button;
        EXPECT_EQ (root().GetMixerCount(), mixers);
        EXPECT_EQ (mixerState(), kMixerStateRunning);
    }
}

TEST_F (SessionLoadingTest, ALoadArrivingWhileAPromptIsOpenRunsAfterItCloses)
{
    MixerServer::AddMixer (1);
    const auto twoMixers = sessionText();
    MixerServer::NewSession (0, 32768);

    auto service = std::make_unique<PromptRunningWork>();
    // Ownership moves to the installed service on the next line; the raw pointer is kept to reach
    // whileOpen and stays valid while installed lives.
    auto* running = service.get();
    const ScopedInstall installed (&PromptService::install, std::move (service));
    // A mixer count is never negative, so -1 left here would show that the work did not run.
    int mixersInside = -1;
    std::vector<int> results;
    running->whileOpen = [&]
    {
        // Called with the prompt still open, so the load joins the queue and its callback waits.
        // The count read right after it must still be 1.
        MixerServer::LoadSessionText (twoMixers, 0, false, [&results] (int result) { results.push_back (result); });
        mixersInside = root().GetMixerCount();
    };

    running->askQuestion (PromptService::Icon::info, "Question", "open", { "OK" }, [] (int) {});
    EXPECT_TRUE (results.empty()) << "no result while the load waits";
    EXPECT_EQ (mixersInside, 1) << "nothing changed while the prompt was open";
    EXPECT_EQ (MixerServer::GetNumQueuedWork(), 1);

    // The queued load runs from the message loop, so messages are pumped until the queue is empty.
    // Only then is there a result to compare.
    EXPECT_TRUE (pumpMessagesUntil ([] { return MixerServer::GetNumQueuedWork() == 0; }));
    EXPECT_EQ (root().GetMixerCount(), 2);
    EXPECT_EQ (results, std::vector<int> { kMxSuccess });
}

TEST_F (SessionLoadingTest, OneSecondUpdateFollowsEditModeAndLoadFigures)
{
    SimulationScenario::Unit four = makeUnit (32768, kTalvern), two = makeUnit (32769, kTalvern);
    // Units with different numbers of DSPs, so that an average over DSPs and an average over units
    // give different figures.
    four.dsps.assign (4, {});
    two.dsps.assign (2, {});

    for (auto& dsp : four.dsps)
        dsp.load = 5000;

    for (auto& dsp : two.dsps)
        dsp.load = 2000;

    setUnits ({ four, two });
    tickSecond();
    // The loads are in hundredths of a percent and averaged over all six DSPs: (4 * 5000 + 2 *
    // 2000) / 6 = 4000, or 40 percent. Averaging the two units instead would give (50 + 20) / 2 =
    // 35.
    EXPECT_FLOAT_EQ (root().GetFloatValue (kPropTotalDSPLoad), 40.0f);
    EXPECT_EQ (root().GetIntValue (kPropControlsMode), 2) << "no stored edit mode reads as linear";

    // A stored 0 must read as mode 1, which differs from the 2 given when nothing is stored. The
    // next one-second update picks it up, with no restart.
    QX::OsDataSetVal ("Software\\Brenmoor\\Fluxon\\Vexa Quenlix", "EditMode", 0x1001, 0);
    tickSecond();
    EXPECT_EQ (root().GetIntValue (kPropControlsMode), 1);
}

TEST (ModalAlertRequestTest, ButtonsAnswerTheirValues)
{
    struct Case
    {
        int buttons;
        int chosen;
        int value;
    };

    // The last button answers 0 and those before it their position plus one, which is (chosen + 1)
    // % buttons. With three buttons, 0, 1 and 2 give 1, 2 and 0; a single button gives 0.
    const Case cases[] = { { 1, 0, 0 }, { 2, 0, 1 }, { 2, 1, 0 }, { 3, 0, 1 }, { 3, 1, 2 }, { 3, 2, 0 } };
    auto service = std::make_unique<ScriptedPromptService>();
    auto* script = service.get();
    const ScopedInstall installed (&PromptService::install, std::move (service));

    for (const auto& c : cases)
    {
        ModalAlertRequest alert { "Title", "Text", "Yes", "No", "Later", 2, c.buttons };
        testAccess (*script).answerQuestion (c.chosen);
        // No button answers -1, so a callback that is never called shows up as a wrong value.
        int value = -1;
        alert.Run ([&] (int answered) { value = answered; });
        EXPECT_EQ (value, c.value) << c.buttons << " buttons, chosen " << c.chosen;
        // Three labels are always passed in, but the prompt may show no more of them than the
        // button count says.
        EXPECT_EQ (testAccess (*script).getRecords().back().buttons.size(), c.buttons);
        EXPECT_EQ (testAccess (*script).getRecords().back().icon, PromptService::Icon::warning);
    }
}

TEST_F (SessionLoadingTest, AReloadLeavesPhantomPowerOffAndAsksOnceItIsDone)
{
    CMxInput* preamp = nullptr;
    auto* mixer = root().CMxBase::FindChild (kMixer, 0);

    // Takes the first input with a preamp, as phantom power needs one; the loop ends as soon as it
    // is found.
    for (int i = 0; preamp == nullptr && i < mixer->NumChildrenOfType (kInput); ++i)
        if (auto* input = dynamic_cast<CMxInput*> (mixer->FindChild (kInput, i));
            input != nullptr && input->HasPreamp())
            preamp = input;

    ASSERT_NE (preamp, nullptr);
    // The simulated unit is read by its own channel number, which need not equal the position of
    // the input in the mixer.
    const auto unitChannel = (uint32_t) preamp->GetHardwareInput();
    ASSERT_EQ (preamp->SetBoolValue (kProp48VEnable, true, 0), kMxSuccess);
    // The text records phantom power as on. It is then switched off, so any power seen later would
    // have to come from loading this text.
    const auto withPhantom = sessionText();
    ASSERT_EQ (preamp->SetBoolValue (kProp48VEnable, false, 0), kMxSuccess);
    ASSERT_EQ (SessionLoads::text (withPhantom, 0, false), kMxSuccess);
    // Lets whatever the first load left in the message queue finish before questions are held.
    // Otherwise its question could be taken for one from the loop below.
    pumpPendingMessages();
    testAccess (*prompts).holdQuestions();

    // A second load of the same text is a reload: the unit had no phantom power before it. The load ends with it
    // off and returns; the question opens after it, and only OK (its second button) powers the channel. A quit
    // answers Cancel.
    for (const auto answer : { 0, -1, 1 })
    {
        SCOPED_TRACE (answer);
        ASSERT_EQ (preamp->SetBoolValue (kProp48VEnable, false, 0), kMxSuccess);
        // The number of questions so far. It must not grow until messages are pumped, which shows
        // that the question is asked after the load has returned.
        const auto asked = testAccess (*prompts).getRecords().size();
        ASSERT_EQ (SessionLoads::text (withPhantom, 0, false), kMxSuccess);
        EXPECT_FALSE (preamp->GetBoolValue (kProp48VEnable));
        // Checks the unit as well as the property, since the property could read off while the
        // channel was powered.
        EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, unitChannel, 3), 0u);
        EXPECT_EQ (testAccess (*prompts).getRecords().size(), asked) << "nothing asked while the load runs";

        ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*prompts).getNumHeldQuestions() == 1; }));
        EXPECT_EQ (testAccess (*prompts).getRecords().back().title, "+48V Enabled In Session");
        EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, unitChannel, 3), 0u)
            << "nothing before the answer";

        // -1 is no button: it stands for a quit, in which all open prompts are closed.
        if (answer < 0)
            PromptService::closeOpenPrompts();
        else
            ASSERT_TRUE (testAccess (*prompts).answerHeldQuestion (answer));

        // A late OK, after the question has been settled, must not power the channel. The result
        // is ignored because no question should be left to answer.
        testAccess (*prompts).answerHeldQuestion (1);
        EXPECT_EQ (preamp->GetBoolValue (kProp48VEnable), answer == 1);
        EXPECT_EQ (Vexa2Simulation::TestAccess::getChannelParam (32768, unitChannel, 3), answer == 1 ? 1u : 0u);
        EXPECT_EQ (testAccess (*prompts).getNumHeldQuestions(), 0);
    }
}

TEST_F (SessionLoadingTest, MixersSharingAHardwareIdLoadAsDistinctUnitsInDistinctOrders)
{
    // The first id is repeated, then a later one, then one id fills all four mixers, the most a
    // session may hold.
    const std::vector<std::vector<uint64_t>> cases { { 32768, 32768 },
                                                     { 32768, 40000, 40000 },
                                                     { 32768, 32768, 32768, 32768 } };

    for (const auto& ids : cases)
    {
        SCOPED_TRACE (ids.size());
        // Every case starts again from one mixer, so mixers of the previous case cannot take part
        // in this one.
        MixerServer::NewSession (0, 32768);
        ASSERT_EQ (root().GetMixerCount(), 1);
        ASSERT_EQ (SessionLoads::text (sessionWithMixerIds (ids), 0, false), kMxSuccess);
        ASSERT_EQ (root().GetMixerCount(), (int) ids.size());
        EXPECT_EQ (mixerState(), kMixerStateRunning);

        // Sets drop repeats, so a size equal to the number of mixers proves that no two share an
        // id or a place in the unit order.
        std::set<uint64_t> distinct;
        std::set<CMxMixer*> reached;

        for (int i = 0; i < (int) ids.size(); ++i)
        {
            distinct.insert ((uint64_t) root().CMxBase::FindChild (kMixer, i)->GetInt64Value (kPropDeviceHwID));
            // GetMixer looks up by unit order, while FindChild above goes by position. Two mixers
            // with the same order would leave a gap, seen here as a null pointer.
            reached.insert (root().GetMixer (i));
        }

        EXPECT_EQ (distinct.size(), ids.size()) << "a repeated id is given to one mixer only";
        EXPECT_EQ (distinct.count (ids[0]), 1u);
        EXPECT_EQ (reached.count (nullptr), 0u) << "every unit order from 0 names a mixer";
        EXPECT_EQ (reached.size(), ids.size());
    }
}

// Mixers without a unit record hardware id 0: a session-only mixer and MADI mixers with no MADI unit connected.
// Loaded back into the running mixers, each element goes into its own mixer, not into the first without a unit.
TEST_F (SessionLoadingTest, MixersWithoutAUnitLoadBackIntoThemselves)
{
    MixerServer::AddMixer (kMixerTypeM64);
    MixerServer::AddMixer (kMixerTypeM64);
    MixerServer::AddMixer (kMixerTypeTalvern);
    ASSERT_EQ (root().GetMixerCount(), 4);

    const auto firstInput = [] (int position)
    { return root().CMxBase::FindChild (kMixer, position)->FindChild (kInput, 0); };

    // A different level for each position, -1, -2, -3 and -4, so that a mixer that received
    // another one's element can be told apart.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ (firstInput (i)->SetFloatValue (kPropFaderLevel, -1.0f - (float) i, 0), kMxSuccess);

    const auto rows = mixers();
    ASSERT_EQ (std::count_if (rows.begin(), rows.end(), [] (const auto& row) { return std::get<0> (row) == 0; }), 2)
        << "the MADI mixers";
    const auto text = sessionText();

    // All faders go to -30, a level the saved text does not hold here. If two elements were read
    // into the same mixer, the one passed over would still show -30.
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ (firstInput (i)->SetFloatValue (kPropFaderLevel, -30.0f, 0), kMxSuccess);

    const auto ids = mixerIds();
    ASSERT_EQ (SessionLoads::text (text, 0, false), kMxSuccess);
    ASSERT_EQ (mixerIds(), ids) << "read into the running mixers";

    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (firstInput (i)->GetFloatValue (kPropFaderLevel), -1.0f - (float) i) << "mixer " << i;
}

// A number that does not read is no value at all: the session holding it is refused before anything changes, and
// the one running stays, the values inside it included.
TEST_F (SessionLoadingTest, ASessionHoldingANumberThatDoesNotReadIsRefusedAndChangesNothing)
{
    auto* input = root().GetMixer (0)->FindChild (kInput, 0);
    // The values to be saved. Tempo and fader are changed again once the text is taken, so even a
    // partly read session would show: 132 instead of 90, or -6 instead of -12.
    ASSERT_EQ (root().SetFloatValue (kPropTempo, 132.0f, 0), kMxSuccess);
    ASSERT_EQ (input->SetFloatValue (kPropFaderLevel, -6.0f, 0), kMxSuccess);
    ASSERT_EQ (input->SetBoolValue (kPropMute, true, 0), kMxSuccess);
    const auto saved = sessionText();
    ASSERT_EQ (root().SetFloatValue (kPropTempo, 90.0f, 0), kMxSuccess);
    ASSERT_EQ (input->SetFloatValue (kPropFaderLevel, -12.0f, 0), kMxSuccess);
    const auto ids = mixerIds();

    // Cuts from the start of the first property with this id up to its closing tag, giving the
    // opening tag and the value, such as one ending in ">-6".
    const auto firstProperty = [&saved] (const char* id)
    {
        const auto start = saved.indexOf ("<property id=\"" + juce::String (id) + "\"");
        return saved.substring (start, saved.indexOf (start, "</property>"));
    };
    // Keeps the opening tag up to its last ">" and puts the new text after it, so ">-6" becomes
    // ">12abc" and the closing tag still follows.
    const auto replaced = [&saved] (const juce::String& element, const juce::String& text)
    { return saved.replace (element, element.upToLastOccurrenceOf (">", true, false) + text); };

    const auto tempo = firstProperty ("kPropTempo");
    const auto fader = firstProperty ("kPropFaderLevel");
    const auto mute = firstProperty ("kPropMute");
    const auto hardwareId = firstProperty ("kPropDeviceHwID");
    // Makes sure that the property found is the one of the input set above, as the first fader in
    // the text could belong to another object.
    ASSERT_TRUE (fader.endsWith (">-6")) << fader;

    // Besides text that is not a number, the rows hold numbers too large for 32 bits. Cut to 32
    // bits, 4294967296 would be 0 and 4294967298 would be 2, the very values they replace, so a
    // reader that drops the upper bits would load them unnoticed.
    const struct
    {
        juce::String session, reason;
    } cases[] = {
        { replaced (fader, "12abc"), "property kPropFaderLevel: \"12abc\" is not a number" },
        { replaced (fader, "-x"), "property kPropFaderLevel: \"-x\" is not a number" },
        { replaced (fader, "1.5.5"), "property kPropFaderLevel: \"1.5.5\" is not a number" },
        { replaced (fader, "nan"), "property kPropFaderLevel: \"nan\" is not a number" },
        { replaced (tempo, "-inf"), "property kPropTempo: \"-inf\" is not a number" },
        { replaced (tempo, "1e"), "property kPropTempo: \"1e\" is not a number" },
        { replaced (mute, "true"), "property kPropMute: \"true\" is not a number" },
        { replaced (hardwareId, "0x8000"), "property kPropDeviceHwID: \"0x8000\" is not a number" },
        { saved.replace ("relative_index=\"0\"", "relative_index=\"0abc\""),
          "attribute relative_index of mixer_object: \"0abc\" is not a number" },
        { saved.replace ("relative_index=\"0\"", "relative_index=\"4294967296\""),
          "attribute relative_index of mixer_object: \"4294967296\" is beyond 32 bits" },
        { saved.replace ("version=\"2\"", "version=\"4294967298\""),
          "attribute version of mixer_tree: \"4294967298\" is beyond 32 bits" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.reason);
        // An unchanged text would mean that the replacement matched nothing, and the case would
        // test a valid session.
        ASSERT_NE (c.session, saved);
        testing::internal::CaptureStderr();
        EXPECT_EQ (SessionLoads::text (c.session, 0, false), kMxErrSession);
        // The whole output is compared, so a second message or a different reason fails too.
        EXPECT_EQ (juce::String (testing::internal::GetCapturedStderr()), "ERROR: session refused: " + c.reason + "\n");
        EXPECT_FLOAT_EQ (root().GetFloatValue (kPropTempo), 90.0f);
        EXPECT_FLOAT_EQ (input->GetFloatValue (kPropFaderLevel), -12.0f);
        EXPECT_EQ (mixerIds(), ids);
    }

    // The undamaged text loads, so the refusals above were due to the altered values alone.
    EXPECT_EQ (SessionLoads::text (saved, 0, false), kMxSuccess);
    EXPECT_FLOAT_EQ (input->GetFloatValue (kPropFaderLevel), -6.0f);
}

// What the program writes reads back as it was: the sessions of every model, with values at the ends of their
// ranges and between them.
TEST_F (SessionLoadingTest, EverySessionTheProgramWritesReadsBackTheSame)
{
    auto& factory = *MixerFactory::getInstance();

    for (int i = 0; i < factory.GetNumTypes(); ++i)
    {
        // The default sessions go through the same number check that loading relies on; an empty
        // result means no malformed number was found.
        const auto document = MixerServer::ParseSessionText (factory.GetDefaultSession (factory.GetTypeIdAt (i)));
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (CMxXmlValue::FindMalformedNumber (*document->getChildByName ("mixer_tree")), "")
            << "model " << factory.GetTypeIdAt (i);
    }

    auto* input = root().GetMixer (0)->FindChild (kInput, 0);
    ASSERT_EQ (root().SetFloatValue (kPropTempo, 133.333333f, 0), kMxSuccess);
    ASSERT_EQ (input->SetFloatValue (kPropFaderLevel, -144.0f, 0), kMxSuccess);
    // 0.1 has no exact binary form, so it shows whether writing and reading back loses digits.
    ASSERT_EQ (input->SetFloatValue (kPropCRPanPosition, 0.1f, 0), kMxSuccess);
    ASSERT_EQ (input->SetFloatValue (kPropGain, 1.0e-5f, 0), kMxSuccess);
    const auto saved = sessionText();
    EXPECT_EQ (CMxXmlValue::FindMalformedNumber (*MixerServer::ParseSessionText (saved)->getChildByName ("mixer_tree")),
               "");

    // Moves the fader away from its saved level, so that equal texts at the end cannot come from a
    // load that did nothing.
    ASSERT_EQ (input->SetFloatValue (kPropFaderLevel, 0.0f, 0), kMxSuccess);
    ASSERT_EQ (SessionLoads::text (saved, 0, false), kMxSuccess);
    EXPECT_EQ (sessionText(), saved);
}

TEST_F (SessionLoadingTest, ASessionHoldingMoreThanRealUnitsHaveIsRefusedAndChangesNothing)
{
    const auto ids = mixerIds();
    const auto saved = sessionText();
    const auto document = MixerServer::ParseSessionText (saved);
    ASSERT_NE (document, nullptr);
    const auto* mixer =
        document->getChildByName ("mixer_tree")->getChildByName ("mixer_object")->getChildByName ("mixer_object");
    const auto* input = mixer->getChildByName ("mixer_object");
    ASSERT_EQ (CMxBase::XmlObjectTypeOf (*input), kInput);
    // Written without an XML header, because the text is inserted into the middle of another
    // document.
    const auto inputText = input->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    const auto firstInput = saved.indexOf ("<mixer_object type=\"kInput\"");
    ASSERT_GT (firstInput, 0);

    // Text inserted before the mixer's first input: more inputs, or more effects in that input.
    const auto withInputs = [&] (int count)
    {
        // Adds copies before the first input and keeps the existing ones. A count of 0 gives back
        // the saved text, which the last check uses.
        return saved.substring (0, firstInput) + juce::String::repeatedString (inputText, count)
               + saved.substring (firstInput);
    };

    const auto effects =
        juce::String::repeatedString ("<mixer_object type=\"kEffect\" relative_index=\"0\" version=\"1\"/>",
                                      SessionLimits::kMostEffectsPerChannel + 1);
    // The added copy starts at firstInput, so its closing tag lies at that offset plus its place
    // in inputText. Replacing 0 characters there inserts the nine effects inside the copy.
    const auto withEffects =
        withInputs (1).replaceSection (firstInput + inputText.lastIndexOf ("</mixer_object>"), 0, effects);

    // The reason a refusal gives tells where it was found: a text with more objects than any set of units has is
    // refused before it is parsed.
    const struct
    {
        const char* what;
        juce::String text;
        // True adds to the running session instead of replacing it. Four mixers are allowed by
        // themselves, but with the one already running they would make five.
        bool add;
        juce::String reason; // empty: not said again, as a refused addition for the same units is not
    } cases[] = {
        { "five mixers", sessionWithMixerIds ({ 32768, 32769, 32770, 32771, 32772 }), false, "more than 4 mixers" },
        { "inputs past the largest model", withInputs (SessionLimits::TestAccess::GetMostChannels (kInput)), false,
          "more than " + juce::String (SessionLimits::TestAccess::GetMostChannels (kInput)) + " inputs in a mixer" },
        { "an input of nine effects", withEffects, false, "more than 8 effects in a channel" },
        { "an input for every channel of 29248", withInputs (29248), false,
          "more than " + juce::String (SessionLimits::kMostObjectsInText) + " mixer objects" },
        { "four mixers added to one", sessionWithMixerIds ({ 32769, 32770, 32771, 32772 }), true, {} },
    };

    // A refusal costs reading the text, never the building of what it holds.
    const auto factory = std::make_shared<CountingObjectFactory> (EngineServices::Get().objectFactory);
    // Put in place after the texts are made, so that the count covers the loads alone.
    ScopedEngineServices::change ([&] (EngineServices& services) { services.objectFactory = factory; });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        testing::internal::CaptureStderr();
        EXPECT_EQ (SessionLoads::text (c.text, 0, c.add), kMxErrSession);
        const juce::String said (testing::internal::GetCapturedStderr());

        if (c.reason.isNotEmpty())
        {
            EXPECT_EQ (said, "ERROR: session refused: " + c.reason + "\n");
        }

        EXPECT_EQ (factory->made, 0) << "objects were built for a session that is refused";
        EXPECT_EQ (mixerIds(), ids) << "the running session stays as it was";
        EXPECT_EQ (mixerState(), kMixerStateRunning);
    }

    // Loads that build objects do so through the factory.
    EXPECT_EQ (SessionLoads::text (sessionWithMixerIds ({ 32769 }), 0, true), kMxSuccess);
    // Shows that loads do reach the counting factory. Without this, the zeros above could simply
    // mean that it was not in use.
    EXPECT_GT (factory->made, 0);
    EXPECT_EQ (SessionLoads::text (withInputs (0), 0, false), kMxSuccess)
        << "the running session's own text still loads";
}

TEST_F (SessionLoadingTest, AUnitOneMixerTooManyIsRefusedOnceForEachChangeOfTheUnits)
{
    // Plugs in the given number of units, with ids counting up from 32768, in place of those
    // present before.
    const auto plug = [] (int count)
    {
        std::vector<SimulationScenario::Unit> units;

        for (int i = 0; i < count; ++i)
            units.push_back (makeUnit (32768 + (uint64_t) i, kTalvern));

        setUnits (units);
    };
    // Counts how often the refusal appears in the captured output, searching on from one character
    // past each match.
    const auto refusalsIn = [] (const std::string& text)
    {
        int count = 0;

        for (auto at = text.find ("more than 4 mixers"); at != std::string::npos;
             at = text.find ("more than 4 mixers", at + 1))
            ++count;

        return count;
    };

    testing::internal::CaptureStderr();
    plug (5);

    // Several seconds with the same five units, which must give one refusal and not one per
    // second.
    for (int second = 0; second < 4; ++second)
        tickSecond();

    // The fifth unit leaves and comes back: the units changed, so the refusal is said again.
    plug (4);
    tickSecond();
    plug (5);

    for (int second = 0; second < 3; ++second)
        tickSecond();

    const auto said = testing::internal::GetCapturedStderr();
    EXPECT_EQ (root().GetMixerCount(), 4);
    // One refusal when the fifth unit first appears and one when it returns; the step down to four
    // units gives none.
    EXPECT_EQ (refusalsIn (said), 2) << said;
}

TEST_F (SessionLoadingTest, AQuitStopsALoadBetweenObjectsAndThePartLoadedIsNeverSaved)
{
    const auto defaultSession = Paths::getDefaultSessionsFolder().getChildFile ("Default.vexamix");
    int asked = 0;
    // The query answers false five times and true from the sixth on, so the load has begun when it
    // is told to stop.
    ScopedEngineServices::change ([&] (EngineServices& services)
                                  { services.loadAbandonQuery = [&] { return ++asked > 5; }; });
    EXPECT_NE (SessionLoads::text (sessionWithMixerIds ({ 32768, 40000 }), 0, false), kMxSuccess);
    EXPECT_TRUE (MixerServer::WasLoadAbandoned());
    EXPECT_FALSE (manager->SaveLastUsedSession());
    EXPECT_FALSE (Paths::getLastUsedSessionFile().existsAsFile());
    // Any default session already there is deleted first, so a file found after Stop could only
    // have been written by it.
    ASSERT_TRUE (! defaultSession.exists() || defaultSession.deleteFile());
    MixerServer::Stop();
    EXPECT_FALSE (defaultSession.exists()) << "the part of a session is not kept as the default";

    // The running server stops loads for the quit signal itself.
    start();
    // Starting again clears the abandoned mark, so the part of the test below begins without it.
    EXPECT_FALSE (MixerServer::WasLoadAbandoned());
    const auto ids = mixerIds();
    const auto text = sessionText();
    // Has to come before the raise: by default SIGTERM ends the process, and the test run with it.
    QuitSignals::install ([] {});
    ASSERT_EQ (::raise (SIGTERM), 0);
    EXPECT_TRUE (QuitSignals::isQuitRequested());
    EXPECT_EQ (SessionLoads::text (text, 0, false), kMxErrSession);
    QuitSignals::uninstall();
    EXPECT_EQ (mixerIds(), ids);
    // The same text loads once the handler is uninstalled, so the quit request does not outlast
    // it.
    EXPECT_EQ (SessionLoads::text (text, 0, false), kMxSuccess);
}
