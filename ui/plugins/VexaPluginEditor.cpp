#include "VexaPluginEditor.h"

#include "platform/plugins/VexaPluginInstance.h"

VexaPluginEditor::VexaPluginEditor (VexaPluginInstance& plugin, int width, int height)
    : GenericAudioProcessorEditor (plugin)
{
    // The plug-in window sizes itself to its editors, so the editor keeps the size the plug-in declares.
    setResizable (false, false);
    setSize (width, height);
    setName (plugin.getName());
}

VexaPluginEditor::~VexaPluginEditor()
{
    // A hosted plug-in's editor tells its processor it goes, so the processor stops calling it its active editor.
    processor.editorBeingDeleted (this);
}

juce::AudioProcessorEditor* VexaPluginEditor::create (VexaPluginInstance& plugin, int width, int height)
{
    return new VexaPluginEditor (plugin, width, height);
}
