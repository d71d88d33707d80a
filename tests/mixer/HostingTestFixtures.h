#pragma once

#include "ScopedEngineServices.h"
#include "TempHome.h"

#include "mixer/plugins/CMxEffect.h"
#include "mixer/plugins/CMxEffectRootRequests.h"
#include "mixer/plugins/CMxPluginHelper.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "engine/MixerServer.h"
#include "model/CMxValueBuffer.h"
#include "model/MixerSessionDirtyHook.h"
#include "platform/plugins/VexaPluginInstance.h"
#include "platform/plugins/VexaPluginManifest.h"
#include "platform/vexa2/Vexa2Simulation.h"
#include "tests/mixer/MixerObjectServices.h"
#include "tests/model/TestMixerObjects.h"
#include "tests/platform/VexaPluginFixtures.h"

#include <gtest/gtest.h>

#include <optional>

/** Sets a text property; answers the object's result. */
inline int setText (CMxBase& object, int propertyId, const juce::String& text)
{
    CMxValueBuffer value;
    CMxValueBuffer::PutString (value.data(), text);
    return object.SetPropertyValue (propertyId, value.data(), 0);
}

/** A root that keeps the settings the chains read, the mixer state and the session-dirty mark, and counts the
    requests the effects leave for it. */
class HostingRoot : public TestObject, public MixerSessionDirtyHook, public CMxEffectRootRequests
{
public:
    HostingRoot()
        : TestObject (kRoot, { kPropMixerState, kPropSampleRate, kPropBufferSize, kPropTempo }, "root")
    {
        EXPECT_EQ (SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    }

    void SetDirty (bool isDirty) override
    {
        if (GetIntValue (kPropMixerState) == kMixerStateRunning)
            dirty = isDirty;
    }

    bool GetDirty() override { return dirty; }
    void RequestDelayCompCheck() override { ++delayCompChecks; }
    void RequestLatencyPass() override { ++latencyPasses; }

    bool dirty = false;
    int delayCompChecks = 0;
    int latencyPasses = 0;
};

/** An input or aux bus for tests: a mixer object with an insert chain of nine slots, answering a settable unit
    hardware id. */
class HostingChannel : public CMxBase, public CMxPluginHelper
{
public:
    explicit HostingChannel (int type = kInput)
        : CMxBase (type, type == kInput ? "Input" : "Aux Bus", 1)
        , CMxPluginHelper (kChannelSlots)
    {
    }

    uint64_t GetOnlineDeviceHwID() override { return onlineHardwareId; }

    uint64_t onlineHardwareId = 0;
};

/** A fresh home (plug-ins folder, driver settings, caches), a running root with one mixer, and the plug-in
    manager made on first use and deleted at the end. */
class HostingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Vexa2Simulation::reset();
        auto services = mixerObjectServices();
        services.rootFactory = [] { return std::make_unique<HostingRoot>(); };
        engineServices.emplace (std::move (services));
        MixerServer::CreateRoot();
        mixer = new TestMixer (32768, 0);
        root().AddChild (mixer);
    }

    void TearDown() override
    {
        MixerServer::DestroyRoot();
        MixerPluginManager::deleteInstance();
        engineServices.reset();
        Vexa2Simulation::reset();
    }

    std::optional<ScopedEngineServices> engineServices;

    static HostingRoot& root() { return *static_cast<HostingRoot*> (MixerServer::GetRoot()); }

    static MixerPluginManager& manager() { return *MixerPluginManager::getInstance(); }

    /** A new channel under the mixer. */
    HostingChannel& addChannel (int type = kInput)
    {
        auto* channel = new HostingChannel (type);
        mixer->AddChild (channel);
        return *channel;
    }

    /** A catalogue plug-in by its name without the prefix; fails the test when it cannot be made. */
    static PluginInstancePtr makeKnown (const juce::String& name)
    {
        auto plugin = manager().CreatePluginByName (name);
        EXPECT_NE (plugin, nullptr) << name;
        return plugin;
    }

    static VexaPluginInstance* vexa (juce::AudioProcessor* plugin) { return VexaPluginInstance::from (plugin); }

    TempHome home;
    TestMixer* mixer = nullptr;
};
