// refused: invalid use of incomplete type 'class juce::AudioPluginInstance'
#include "mixer/plugins/CMxEffect.h"

juce::String nameOf (CMxEffect& effect)
{
    return effect.GetInstance()->getName();
}
