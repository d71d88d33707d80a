#pragma once

#include "VexaPluginManifest.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

/** One parameter of a DSP plug-in, as its manifest declares it.

    The value is normalized (0..1); a stepped parameter holds only the positions of its value texts, so a value
    set between them moves to the nearest one. Value texts carry the unit ("-12.0 dB"). Setting the value does not notify listeners: the host calls
    setValueNotifyingHost (or the plug-in its own notification) when listeners should hear of it.
*/
class VexaPluginParameter : public juce::HostedAudioProcessorParameter
{
public:
    /** Makes the parameter at its default value. */
    explicit VexaPluginParameter (const VexaPluginManifest::Parameter& declared);

    /** The normalized value a requested one becomes: limited to 0..1 and, when stepped, moved to a step. */
    float quantize (float normalized) const;

    juce::String getParameterID() const override;
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    juce::String getText (float normalized, int maximumStringLength) const override;
    /** The value a text stands for (VexaPluginManifest::Parameter::parseText); the current value, with an
        "ERROR:" line naming the text, for a text that stands for none. */
    float getValueForText (const juce::String& text) const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    juce::StringArray getAllValueStrings() const override;

private:
    const VexaPluginManifest::Parameter declared;
    std::atomic<float> value;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaPluginParameter)
};
