/*
 * Redeclares createEditor alone, so Plugin stays abstract like its JUCE base.
 */
#pragma once

#include "../Clock.h"

#include <juce_audio_processors/juce_audio_processors.h>

class Plugin : public juce::AudioPluginInstance
{
    juce::AudioProcessorEditor* createEditor() override;
};
