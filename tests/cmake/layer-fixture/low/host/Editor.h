/*
 * Takes the JUCE editor base class from Plugin.h, its only include.
 */
#pragma once

#include "Plugin.h"

class Editor : public juce::AudioProcessorEditor
{
};
