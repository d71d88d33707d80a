// refused: 'Viewport' in namespace 'juce' does not name a type
#include "mixer/plugins/CMxEffect.h"
#include "mixer/plugins/CMxParameter.h"
#include "mixer/plugins/StEffectLoader.h"
#include "platform/plugins/VexaProgramFile.h"

juce::Viewport viewport;
