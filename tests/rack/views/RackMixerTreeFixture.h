#pragma once

#include <map>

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
        client.DispatchValue (paths.GetMeterValuePath (channel, meterIndex, kPropMeterLevel), level);
        client.DispatchValue (paths.GetMeterValuePath (channel, meterIndex, kPropMeterPeakLevel), peak);
        client.DispatchValue (paths.GetMeterValuePath (channel, meterIndex, kPropMeterClip), clip);
    }

    /** Stands for a view that shows meters, so the session follows them whatever the test builds. */
    struct : Rack_Meter_Listener
    {
        void meterChanged (int) override {}
    } meterView;

    /** A channel value arrives (kPropGainTapered, kPropFaderLevel and the like). */
    void channelValue (int channel, int propertyId, const juce::var& value)
    {
        client.DispatchValue (client.mixerPaths.GetChannelValuePath (channel, propertyId), value);
    }

    /** The server's reply to the request for the channels' tapered defaults: a channel's gain and fader-level
        defaults by channel; a channel missing from a map has no such default. */
    void taperedDefaults (const std::map<int, double>& gain, const std::map<int, double>& fader)
    {
        auto* channels = new juce::DynamicObject();

        for (int c = 0; c < client.mixerPaths.GetNumChannels(); ++c)
        {
            auto* properties = new juce::DynamicObject();

            for (const auto& [name, defaults] :
                 { std::make_pair ("GainTapered", &gain), std::make_pair ("FaderLevelTapered", &fader) })
            {
                auto* info = new juce::DynamicObject();
                info->setProperty ("type", "float");

                if (const auto found = defaults->find (c); found != defaults->end())
                    info->setProperty ("default", found->second);

                properties->setProperty (name, juce::var (info));
            }

            auto* node = new juce::DynamicObject();
            node->setProperty ("properties", juce::var (properties));
            channels->setProperty ("input_" + juce::String (c), juce::var (node));
        }

        auto* mixer = new juce::DynamicObject();
        mixer->setProperty ("children", juce::var (channels));
        auto* mixers = new juce::DynamicObject();
        mixers->setProperty ("mixer_0", juce::var (mixer));
        auto* root = new juce::DynamicObject();
        root->setProperty ("children", juce::var (mixers));
        session.SetTaperedDefaults (juce::var (root));
    }
};
