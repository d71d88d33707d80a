#pragma once

#include "MessagePump.h"
#include "ScopedScriptedPrompts.h"
#include "ScopedEngineServices.h"
#include "TempHome.h"

#include "tests/mixer/MixerObjectServices.h"

#include "mixer/devices/CVexa2InfoDebugProxy.h"
#include "mixer/devices/IdentifyLEDSequencer.h"
#include "mixer/devices/MixerDeviceList.h"
#include "mixer/devices/ServerUnits.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxRoot.h"
#include "mixer/objects/CreateMixerObject.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "model/CMxValueBuffer.h"
#include "model/GlobalSettings.h"
#include "engine/MixerServer.h"
#include "platform/paths/Paths.h"
#include "platform/prompt/ScriptedPromptService.h"
#include "platform/simulation/SimulationScenarioSource.h"
#include "platform/vexa2/Vexa2Simulation.h"
#include "sdk/tcat/host/tools/pal_notify/simulation.h"

#include <gtest/gtest.h>

#include <optional>

namespace juce
{
/** Shows a list of driver calls readably in failure messages. */
inline void PrintTo (const StringArray& lines, std::ostream* out)
{
    *out << "[" << lines.joinIntoString (" | ") << "]";
}
} // namespace juce

/** A channel of a mixer for tests: any object type, storing the channel properties the mixer reads. */
class TestChannel : public CMxBase
{
public:
    explicit TestChannel (int type)
        : CMxBase (type, "channel", 1)
    {
    }

    std::map<int, int32_t> values {
        { kPropSolo, 0 }, { kPropOutputDestination, -1 }, { kPropIOType, 1 }, { kPropCRToSPDIF, 0 }
    };
    int applyAllCount = 0;

    void ApplyAllToHardware() override { ++applyAllCount; }

protected:
    int GetProperty (int propertyId, void* value) override
    {
        const auto found = values.find (propertyId);

        if (found == values.end())
            return CMxBase::GetProperty (propertyId, value);

        CMxValueBuffer::PutInt (value, found->second);
        return kMxSuccess;
    }

    int SetProperty (int propertyId, const void* value, uint32_t flags) override
    {
        if (values.count (propertyId) == 0)
            return CMxBase::SetProperty (propertyId, value, flags);

        values[propertyId] = CMxValueBuffer::GetInt (value);
        return kMxSuccess;
    }
};

/** A mixer that records the calls the root makes on its channels' plug-in chains. */
class RecordingMixer : public CMxMixer
{
public:
    explicit RecordingMixer (std::vector<juce::String>* journal)
        : log (journal)
    {
    }

    void SuspendPlugins() override
    {
        log->push_back ("suspend " + juce::String (GetRelativeIndex()));
        CMxMixer::SuspendPlugins();
    }

    void ResumePlugins() override
    {
        log->push_back ("resume " + juce::String (GetRelativeIndex()));
        CMxMixer::ResumePlugins();
    }

    void SetChannelSampleRate (int32_t rate) override
    {
        log->push_back ("rate " + juce::String (GetRelativeIndex()) + " " + juce::String (rate));
    }

private:
    std::vector<juce::String>* log;
};

/** A running mixer model over the simulated driver and DICE bus: fresh home and preferences, the engine's driver
    reference, the device list, a root with the posted commands of the program's engine services (mixerObjectServices),
    hand-stepped clocks and recorded waits. */
class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Vexa2Simulation::reset();
        tcat::dice::simulation::get().reset();
        scriptedPrompts.emplace();

        // Units coming online show the connecting window; it closes at once here.
        GlobalSettings::deleteInstance();
        ASSERT_TRUE (Paths::getSettingsFile ("QX Mixer Engine")
                         .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE "
                                           "name=\"MsecToWaitOnHWConnect\" val=\"0\"/></PROPERTIES>\n"));
        GlobalSettings::getInstance()->Load();

        auto services = mixerObjectServices();
        services.tickSource = [this] { return tick; };
        services.millisecondSource = [this] { return milliseconds; };
        services.rootWait = [this] (int ms) { journal.push_back ("wait " + juce::String (ms)); };
        engineServices.emplace (std::move (services));

        units.emplace();
        proxy = MixerServer::GetDriverRef();
        ASSERT_TRUE (MixerServer::CreateRoot());
        Vexa2Simulation::clearCallLog();
    }

    void TearDown() override
    {
        MixerServer::DestroyRoot();
        units.reset();
        // A plug-in manager made by the test lists this test's home: a later test in the process has its own.
        MixerPluginManager::deleteInstance();
        engineServices.reset();
        GlobalSettings::deleteInstance();
        pumpPendingMessages();
        tcat::dice::simulation::get().reset();
        scriptedPrompts.reset();
    }

    CMxRoot& root() { return *dynamic_cast<CMxRoot*> (MixerServer::GetRoot()); }

    /** Adds a mixer of a type for a hardware id (0 for a session-only one), online or not. */
    CMxMixer& addMixer (uint64_t hardwareId, int mixerTypeId, bool online = true, bool recording = false)
    {
        std::unique_ptr<CMxMixer> mixer;

        if (recording)
            mixer = std::make_unique<RecordingMixer> (&journal);
        else
            mixer = std::make_unique<CMxMixer>();

        auto* added = mixer.get();
        EXPECT_EQ (root().AddChild (mixer.release()), kMxSuccess);
        EXPECT_EQ (added->SetIntValue (kPropMixerTypeId, mixerTypeId, 0), kMxSuccess);
        EXPECT_EQ (added->SetInt64Value (kPropDeviceHwID, (int64_t) hardwareId, 0), kMxSuccess);

        if (online)
        {
            EXPECT_EQ (added->SetBoolValue (kPropDeviceOnline, true, 0), kMxSuccess);
        }

        return *added;
    }

    /** Adds a channel of an object type to a mixer. */
    static TestChannel& addChannel (CMxBase& mixer, int type)
    {
        auto* channel = new TestChannel (type);
        EXPECT_EQ (mixer.AddChild (channel), kMxSuccess);
        return *channel;
    }

    /** Replaces the simulated units: (hardware id, device kind, DSP count). */
    static void setUnits (const std::vector<std::tuple<uint64_t, uint32_t, size_t>>& units)
    {
        ASSERT_TRUE (SimulationScenarioSource::modify (
                         [&] (SimulationScenario& scenario)
                         {
                             scenario.units.clear();

                             for (const auto& [id, kind, dsps] : units)
                             {
                                 SimulationScenario::Unit unit;
                                 unit.hardwareId = id;
                                 unit.deviceKind = kind;
                                 unit.dsps.resize (dsps);
                                 scenario.units.push_back (unit);
                             }
                         })
                         .wasOk());
    }

    /** The driver calls recorded since the last clear, and clears the record. */
    static juce::StringArray takeCalls()
    {
        auto calls = Vexa2Simulation::getCallLog();
        Vexa2Simulation::clearCallLog();
        return calls;
    }

    TempHome home;
    std::optional<ServerUnits> units;
    CVexa2InfoDebugProxy* proxy = nullptr; // the units' driver reference
    std::optional<ScopedScriptedPrompts> scriptedPrompts;
    std::vector<juce::String> journal;
    uint32_t tick = 1000;
    uint32_t milliseconds = 1000;
    std::optional<ScopedEngineServices> engineServices;
};
