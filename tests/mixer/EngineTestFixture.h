#pragma once

#include "tests/platform/PlatformTestAccess.h"
#include "MessagePump.h"
#include "ScopedEngineServices.h"
#include "ScopedScriptedPrompts.h"
#include "SessionLoads.h"
#include "TempHome.h"
#include "TestPrinters.h"

#include "tests/mixer/HotPlugSequences.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxRoot.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "model/ApplicationServices.h"
#include "model/CMxValueBuffer.h"
#include "model/GlobalSettings.h"
#include "engine/MixerServer.h"
#include "engine/MixerServerUpdateTimer.h"
#include "engine/MixerSessionLoading.h"
#include "model/MixerSessionXml.h"
#include "engine/PipeServerHandle.h"
#include "engine/SessionFileManager.h"
#include "platform/paths/Paths.h"
#include "platform/prompt/ScriptedPromptService.h"
#include "platform/services/ScopedInstall.h"
#include "platform/simulation/SimulationScenarioSource.h"
#include "platform/vexa2/Vexa2Simulation.h"
#include "sdk/tcat/host/tools/pal_notify/simulation.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

/** Application services of a test: its session file manager, the commands the engine asked for and, when a test
    gives them, the names of the output destinations. */
class TestApplicationServices : public ApplicationServices
{
public:
    explicit TestApplicationServices (SessionFileManager& m)
        : manager (m)
    {
    }

    SessionFileManager* getSessionFileManager() override { return &manager; }

    bool invokeCommandAsync (int commandId) override
    {
        commands.push_back (commandId);
        return true;
    }

    juce::String getOutputDestinationName (int mixerTypeId, bool stereo, int code) override
    {
        return destinationNamer ? destinationNamer (mixerTypeId, stereo, code) : juce::String();
    }

    SessionFileManager& manager;
    std::vector<int> commands;
    std::function<juce::String (int mixerTypeId, bool stereo, int code)> destinationNamer;
};

/** A stand-in for the pipe server that notes when the mixer server makes and deletes it. */
class TestPipeServer : public PipeServerHandle
{
public:
    explicit TestPipeServer (std::vector<juce::String>& journal)
        : log (journal)
    {
        log.push_back ("pipe server started");
    }

    ~TestPipeServer() override
    {
        const auto defaultSession = Paths::getDefaultSessionsFolder().getChildFile ("Default.vexamix");
        log.push_back (defaultSession.existsAsFile() ? "pipe server deleted after the Default session was saved"
                                                     : "pipe server deleted");
    }

private:
    std::vector<juce::String>& log;
};

/** The whole engine over simulated units: a fresh home whose engine preferences wait 20 ms for units to connect,
    a scripted prompt service, the application's session file manager (default type 3) and services; each run
    has a pipe server stand-in and the test's undo manager. Tests choose the units, then start the mixer server. */
class EngineTest : public ::testing::Test
{
protected:
    // Talvern units are device kind 3 with two DSPs, 16-channel units kind 6, 64-channel MADI units kind 10.
    static constexpr uint32_t kTalvern = 3, kT16 = 6, kM64 = 10;

    void SetUp() override
    {
        writeEnginePreferences ({ { "MsecToWaitOnHWConnect", "20" } });
        SimulationScenarioSource::reload();
        Vexa2Simulation::reset();
        tcat::dice::simulation::get().reset();

        scriptedPrompts.emplace();
        prompts = &**scriptedPrompts;

        manager = std::make_unique<SessionFileManager>();
        manager->SetDefaultMixerTypeId (3);
        auto services = std::make_unique<TestApplicationServices> (*manager);
        app = services.get();
        appServices.emplace (&ApplicationServices::install, std::move (services));
    }

    void TearDown() override
    {
        MixerServer::Stop();
        appServices.reset();
        manager.reset();
        tcat::dice::simulation::get().reset();
        scriptedPrompts.reset();
        SimulationScenarioSource::reload();
    }

    /** Writes engine preferences before the server reads them. */
    static void writeEnginePreferences (const std::vector<std::pair<juce::String, juce::String>>& values)
    {
        juce::String xml;

        for (const auto& [name, value] : values)
            xml << "<VALUE name=\"" << name << "\" val=\"" << value << "\"/>";

        ASSERT_TRUE (Paths::getSettingsFile ("QX Mixer Engine")
                         .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + xml
                                           + "</PROPERTIES>\n"));
    }

    /** A unit on the driver and the bus. */
    static SimulationScenario::Unit makeUnit (uint64_t hardwareId, uint32_t kind, uint32_t firmware = 0x05020000)
    {
        SimulationScenario::Unit unit;
        unit.hardwareId = hardwareId;
        unit.deviceKind = kind;
        unit.firmwareVersion = firmware;
        SimulationScenario::Dice dice;
        dice.guid = 0x0001F2FFFE000000ull + hardwareId;
        dice.master = hardwareId == 32768;
        unit.dice = dice;
        return unit;
    }

    /** Replaces the connected units. */
    static void setUnits (const std::vector<SimulationScenario::Unit>& units)
    {
        ASSERT_TRUE (SimulationScenarioSource::modify ([&] (SimulationScenario& s) { s.units = units; }).wasOk());
    }

    /** Replaces the connected units by those of a hot-plug step. */
    static void plugUnits (const std::vector<HotPlugSequence::Unit>& units)
    {
        std::vector<SimulationScenario::Unit> made;

        for (const auto& unit : units)
        {
            made.push_back (makeUnit (unit.hardwareId, unit.deviceKind));
            made.back().online = unit.online;
        }

        setUnits (made);
    }

    /** Starts the mixer server and lets the first device check (posted by the start's one-second tick) run; the
        timers are then left to the test, which steps them by hand. */
    void start()
    {
        MixerServer::Start ({ [this] { return std::make_unique<TestPipeServer> (journal); }, &undo });
        ASSERT_TRUE (MixerServer::IsRunning());
        MixerServer::GetUpdateTimer()->stopTimers();
        pumpPendingMessages();
        settle();
    }

    /** One second of the engine: the one-second tick, then the device check it posts. */
    static void tickSecond()
    {
        MixerServer::GetUpdateTimer()->timerCallback (MixerServerUpdateTimer::kSlowTimer);
        pumpPendingMessages();
        settle();
    }

    /** Waits until units that came meanwhile have settled behind their connecting notices, and for the work that
        waited for the notices. */
    static void settle()
    {
        EXPECT_TRUE (pumpMessagesUntil ([] { return ! MixerServer::IsConnectingToHardware(); }))
            << "a connecting notice stayed open";
        pumpPendingMessages();
    }

    static CMxRoot& root() { return *dynamic_cast<CMxRoot*> (MixerServer::GetRoot()); }

    /** The mixers as (hardware id, mixer type, online), by child position. */
    static std::vector<std::tuple<uint64_t, int, bool>> mixers()
    {
        std::vector<std::tuple<uint64_t, int, bool>> list;

        for (int i = 0, n = root().GetMixerCount(); i < n; ++i)
        {
            auto* mixer = root().CMxBase::FindChild (kMixer, i);
            list.emplace_back ((uint64_t) mixer->GetInt64Value (kPropDeviceHwID), mixer->GetIntValue (kPropMixerTypeId),
                               mixer->GetBoolValue (kPropDeviceOnline));
        }

        return list;
    }

    static juce::String sessionName() { return root().GetStringValue (kPropSessionGetName); }

    static bool dirty() { return root().GetBoolValue (kPropDirty); }

    /** Makes a persistent change, as a user's edit would. */
    static void editSession()
    {
        EXPECT_EQ (root().SetFloatValue (kPropTempo, root().GetFloatValue (kPropTempo) + 1.0f, 0), kMxSuccess);
    }

    /** What a session command's completion heard; the scripted prompts answer before the command returns. */
    static bool heard (const std::function<void (std::function<void (bool)>)>& command)
    {
        std::optional<bool> answer;
        command ([&answer] (bool done) { answer = done; });
        EXPECT_TRUE (answer.has_value()) << "the command answered before it returned";
        return answer.value_or (false);
    }

    bool saveSession()
    {
        return heard ([this] (auto done) { manager->SaveSession (done); });
    }
    bool saveSessionAs()
    {
        return heard ([this] (auto done) { manager->SaveSessionAs (done); });
    }
    bool openSession()
    {
        return heard ([this] (auto done) { manager->OpenSession (done); });
    }
    bool newSession (int mixerTypeId)
    {
        return heard ([this, mixerTypeId] (auto done) { manager->NewSession (mixerTypeId, done); });
    }

    /** The prompts of one kind with a title. */
    int countPrompts (ScriptedPromptService::Kind kind, const juce::String& title) const
    {
        int count = 0;

        for (const auto& record : testAccess (*prompts).getRecords())
            if (record.kind == kind && record.title == title)
                ++count;

        return count;
    }

    TempHome home;
    std::optional<ScopedScriptedPrompts> scriptedPrompts;
    ScriptedPromptService* prompts = nullptr;
    std::unique_ptr<SessionFileManager> manager;
    std::optional<ScopedInstall<std::unique_ptr<ApplicationServices>>> appServices;
    TestApplicationServices* app = nullptr;
    juce::UndoManager undo;
    std::vector<juce::String> journal;
};
