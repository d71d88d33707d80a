#pragma once

#include "RackViewsFixture.h"

#include "rack/client/Rack_MixerPaths.h"

/** The shared rack objects of RackViewsFixture, connected (without a server) to a mixer tree of one mixer whose
    channels each have eight inserts and four meters, so values can arrive as if the server sent them. */
class RackMixerTreeFixture : public RackViewsFixture
{
protected:
    ~RackMixerTreeFixture() override { session.RemoveMeterListener (&meterView); }

    /** Reads a tree of the given channels; the channels listed become stereo pairs (left channels). */
    void setMixer (int numChannels, int bankSize, std::initializer_list<int> pairs = {})
    {
        juce::String channels;

        for (int c = 0; c < numChannels; ++c)
        {
            juce::String children;

            for (int s = 0; s < 8; ++s)
                children << (s > 0 ? "," : "") << "\"effect_" << s
                         << "\": {\"properties\": {\"Type\": {\"value\": 5}}}";

            for (int m = 0; m < 4; ++m)
                children << ",\"meter_" << m << "\": {\"properties\": {\"Type\": {\"value\": 7}}}";

            channels << (c > 0 ? "," : "") << "\"input_" << c << "\": {\"properties\": {\"Type\": {\"value\": 2}}, "
                     << "\"children\": {" << children << "}}";
        }

        client.mixerPaths.SetFromTree (juce::JSON::parse (
            R"({"properties": {"Type": {"value": 0}}, "children": {"mixer_0": {"properties": {"Type": {"value": 1}},
                "children": {)"
            + channels + "}}}}"));
        session.SetConnected (true);
        setChannels (numChannels, bankSize, pairs);
        session.SetNumInsertSlots (8);
        session.AddMeterListener (&meterView);
        session.MixerTreeChanged();
    }

    /** A meter's values arrive (meter 0..3 of the channel). */
    void meter (int channel, int meterIndex, float level, float peak, bool clip)
    {
        const auto& paths = client.mixerPaths;
        client.DispatchValue (paths.GetMeterValuePath (channel, meterIndex, "MeterLevel"), level);
        client.DispatchValue (paths.GetMeterValuePath (channel, meterIndex, "MeterPeakLevel"), peak);
        client.DispatchValue (paths.GetMeterValuePath (channel, meterIndex, "MeterClip"), clip);
    }

    /** Stands for a view that shows meters, so the session follows them whatever the test builds. */
    struct : Rack_Meter_Listener
    {
        void meterChanged (int) override {}
    } meterView;

    /** A channel value arrives ("GainTapered", "FaderLevel" and the like). */
    void channelValue (int channel, const juce::String& property, const juce::var& value)
    {
        client.DispatchValue (client.mixerPaths.GetChannelValuePath (channel, property), value);
    }
};
