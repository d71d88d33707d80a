#pragma once

#include "tests/platform/PlatformTestAccess.h"
#include "MixerTestFixture.h"

#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxMeter.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "model/EditModeFlags.h"
#include "model/MixerFactory.h"
#include "model/MixerSessionXml.h"
#include "platform/plugins/VexaPluginInstance.h"
#include "SessionLoads.h"

#include <cstring>

/** The prompt service the fixture installs. */
inline ScriptedPromptService& prompts()
{
    return static_cast<ScriptedPromptService&> (PromptService::get());
}

/** A float property's value, which must be readable. */
inline float readFloat (CMxBase& object, int propertyId)
{
    CMxValueBuffer value;
    EXPECT_EQ (object.GetPropertyValue (propertyId, value.data()), kMxSuccess) << propertyId;
    return CMxValueBuffer::GetFloat (value.data());
}

/** A running mixer model whose mixers come from the templates' default sessions, over simulated units whose meter
    words hold still; the inputs' pauses are recorded instead of slept, and the plug-in manager is made on first
    use and deleted at the end. */
class InputTest : public MixerTest
{
protected:
    void SetUp() override
    {
        MixerTest::SetUp();
        setUnits ({});
        ScopedEngineServices::change ([this] (EngineServices& services)
                                      { services.inputWait = [this] (int ms) { waits.push_back (ms); }; });
        EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    }

    /** The device kind of a simulated unit of a mixer type. */
    static uint32_t deviceKindOf (int mixerTypeId) { return mixerTypeId == kMixerTypeM64 ? 10u : 3u; }

    /** Plugs in a unit for a mixer type whose meter words read as stored. */
    static void plugUnit (uint64_t hardwareId, int mixerTypeId)
    {
        SimulationScenario::Unit unit;
        unit.hardwareId = hardwareId;
        unit.deviceKind = deviceKindOf (mixerTypeId);
        unit.liveMeters = false;
        ASSERT_TRUE (Vexa2Simulation::TestAccess::plugUnit (unit).wasOk());
        MixerServer::GetDeviceList().Refresh();
    }

    /** Adds the default mixer of a template for a unit (plugged in first), online or offline; answers it. */
    CMxMixer& loadTemplate (int mixerTypeId, uint64_t hardwareId = 32768, bool online = true)
    {
        if (Vexa2Simulation::TestAccess::getStatusWord (hardwareId, 0) == std::nullopt)
            plugUnit (hardwareId, mixerTypeId);

        const auto document =
            MixerServer::ParseSessionText (MixerFactory::getInstance()->GetDefaultSession (mixerTypeId));
        EXPECT_NE (document, nullptr);

        // Aux buses and outputs may have no classes yet, which would make the templates read as newer sessions.
        MixerServer::SetWarnNewerVersion (false);
        EXPECT_EQ (SessionLoads::tree (&root(), document->getChildByName ("mixer_tree"), true), kMxSuccess);

        auto* mixer = dynamic_cast<CMxMixer*> (root().CMxBase::FindChild (kMixer, root().GetMixerCount() - 1));
        EXPECT_EQ (mixer->SetInt64Value (kPropDeviceHwID, (int64_t) hardwareId, 0), kMxSuccess);

        if (online)
        {
            EXPECT_EQ (mixer->SetBoolValue (kPropDeviceOnline, true, 0), kMxSuccess);
        }

        // The prompts of the test start here, after the connecting window of the unit coming online.
        scriptedPrompts.reset();
        scriptedPrompts.emplace();
        takeCalls();
        return *mixer;
    }

    /** The input of a mixer at a child index. */
    static CMxInput& input (CMxMixer& mixer, int index)
    {
        auto* found = dynamic_cast<CMxInput*> (mixer.FindChild (kInput, index));
        EXPECT_NE (found, nullptr) << index;
        return *found;
    }

    /** The input of a mixer on a hardware input. */
    static CMxInput& inputOn (CMxMixer& mixer, int hardwareInput)
    {
        for (int i = 0; i < mixer.NumChildrenOfType (kInput); ++i)
            if (mixer.FindChild (kInput, i)->GetIntValue (kPropFWSynchIn) == hardwareInput)
                return input (mixer, i);

        ADD_FAILURE() << "no input on hardware input " << hardwareInput;
        return input (mixer, 0);
    }

    /** The last value written to a channel parameter of unit 32768, read as a float. */
    static float channelFloat (uint32_t channel, uint32_t parameter, uint64_t hardwareId = 32768)
    {
        const auto bits = Vexa2Simulation::TestAccess::getChannelParam (hardwareId, channel, parameter);
        EXPECT_TRUE (bits.has_value()) << "channel " << channel << " parameter " << parameter;
        float value = 0.0f;
        const auto raw = bits.value_or (0);
        std::memcpy (&value, &raw, sizeof (value));
        return value;
    }

    /** The left and right gains last written for a channel and bus of unit 32768. */
    static std::pair<float, float> busGains (uint32_t channel, int bus, uint64_t hardwareId = 32768)
    {
        return { Vexa2Simulation::TestAccess::getMixerBusParam (hardwareId, channel, bus, 0).value_or (99.0f),
                 Vexa2Simulation::TestAccess::getMixerBusParam (hardwareId, channel, bus, 1).value_or (99.0f) };
    }

    /** The calls among a list that start with a text. */
    static juce::StringArray callsStartingWith (const juce::StringArray& calls, const juce::String& start)
    {
        juce::StringArray found;

        for (const auto& call : calls)
            if (call.startsWith (start))
                found.add (call);

        return found;
    }

    /** Sets a pointer-valued property. */
    static int setPointer (CMxBase& object, int propertyId, void* pointer)
    {
        CMxValueBuffer value;
        CMxValueBuffer::PutPointer (value.data(), pointer);
        return object.SetPropertyValue (propertyId, value.data(), 0);
    }

    /** A catalogue plug-in by its name without the prefix. */
    static PluginInstancePtr makePlugin (const juce::String& name)
    {
        auto plugin = MixerPluginManager::getInstance()->CreatePluginByName (name);
        EXPECT_NE (plugin, nullptr) << name;
        return plugin;
    }

    /** Runs one 20 ms tick of the whole tree. */
    void tick20ms()
    {
        tick += 16;
        CMxBase::UpdateTree (&root(), 0);
    }

    std::vector<int> waits;
};
