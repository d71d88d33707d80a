#pragma once

#include <juce_core/juce_core.h>

/** One destination a send selector offers: its name and the input's properties for that send. A property id of 0
    means the row has no such property. */
struct SendDestinationRow
{
    juce::String name;
    int bypassProperty = 0; ///< the send is on while this property is not 1
    int levelProperty = 0;  ///< the send level in dB
    int taperedLevelProperty = 0;
    int panProperty = 0;
    int leftMeterProperty = 0, rightMeterProperty = 0;
    int leftClipProperty = 0, rightClipProperty = 0;
    int leftPeakProperty = 0, rightPeakProperty = 0;
};
