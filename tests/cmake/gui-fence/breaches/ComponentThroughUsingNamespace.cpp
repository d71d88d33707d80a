// refused: expected class-name before '{' token
#include "mixer/plugins/MixerPluginManager.h"

using namespace juce;

struct Strip : Component
{
};
