// Compiled with the settings of the network layer, as every layer below the user interface is compiled: what those
// layers may use of JUCE and of the plug-in host's headers. check-gui-fence compiles the files of breaches/ the
// same way.
#include "mixer/objects/CMxInput.h"
#include "mixer/plugins/AudioPluginInstanceRegistry.h"
#include "mixer/plugins/CMxEffect.h"
#include "mixer/plugins/CMxParameter.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "mixer/plugins/PluginEditorHolder.h"
#include "mixer/plugins/PluginWindowControl.h"
#include "mixer/plugins/StEffectLoader.h"
#include "mixer/plugins/StPluginHelperBatch.h"
#include "platform/plugins/VexaHost.h"
#include "platform/plugins/VexaProgramFile.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_cryptography/juce_cryptography.h>
#include <juce_data_structures/juce_data_structures.h>

int layerProbe (juce::AudioPluginInstance* plugin)
{
    juce::AudioBuffer<float> buffer (1, 16);
    juce::ValueTree tree ("probe");
    return buffer.getNumSamples() + tree.getNumChildren() + CMxPluginHelper::GetPluginName (plugin).length();
}
