// refused: 'Label' in namespace 'juce' does not name a type
#include "mixer/objects/CMxInput.h"
#include "mixer/plugins/MixerPluginManager.h"

juce::Label label;
