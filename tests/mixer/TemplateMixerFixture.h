#pragma once

#include "MixerTestFixture.h"
#include "SessionLoads.h"

#include "model/MixerFactory.h"
#include "model/MixerSessionXml.h"

#include <cstring>

/** Mixers built from the templates' default sessions over simulated units of the matching models, with the
    plug-in manager made on first use and deleted at the end. */
class TemplateMixerTest : public MixerTest
{
protected:
    /** The device type code of a simulated unit for a mixer type. */
    static uint32_t deviceKindFor (int mixerTypeId)
    {
        return mixerTypeId == kMixerTypeT16 ? 13u : mixerTypeId == kMixerTypeM64 ? 16u : 6u;
    }

    /** Loads the default session of a mixer type as a new mixer and gives it a simulated unit of that model,
        online or not; the driver calls made so far are dropped. Every unit loaded so far stays plugged in. */
    CMxMixer& loadTemplate (int mixerTypeId, uint64_t hardwareId = 32768, bool online = true)
    {
        units.emplace_back (hardwareId, deviceKindFor (mixerTypeId), 2);
        setUnits (units);

        const auto before = root().GetMixerCount();
        EXPECT_EQ (SessionLoads::text (MixerFactory::getInstance()->GetDefaultSession (mixerTypeId), 0, before > 0),
                   kMxSuccess);
        EXPECT_EQ (root().GetMixerCount(), before + 1);

        // The root's own lookup goes by unit order: the new mixer is the last child.
        auto& mixer = *dynamic_cast<CMxMixer*> (root().CMxBase::FindChild (kMixer, before));
        EXPECT_EQ (mixer.SetInt64Value (kPropDeviceHwID, (int64_t) hardwareId, 0), kMxSuccess);

        if (online)
        {
            EXPECT_EQ (mixer.SetBoolValue (kPropDeviceOnline, true, 0), kMxSuccess);
        }

        Vexa2Simulation::clearCallLog();
        return mixer;
    }

    /** The driver calls recorded since the last clear that contain a text, and clears the record. */
    static juce::StringArray takeCallsContaining (const juce::String& text)
    {
        juce::StringArray found;

        for (const auto& line : takeCalls())
            if (line.contains (text))
                found.add (line);

        return found;
    }

    /** The float carried in the bits of a channel parameter value. */
    static float floatFromBits (uint32_t bits)
    {
        float value = 0.0f;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    std::vector<std::tuple<uint64_t, uint32_t, size_t>> units;
};
