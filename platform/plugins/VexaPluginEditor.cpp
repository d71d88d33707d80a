#include "VexaPluginEditor.h"

#include "VexaPluginInstance.h"

VexaPluginEditor::VexaPluginEditor (VexaPluginInstance& plugin, int width, int height)
    : GenericAudioProcessorEditor (plugin)
{
    // The plug-in window sizes itself to its editors, so the editor keeps the size the plug-in declares.
    setResizable (false, false);
    setSize (width, height);
    setName (plugin.getName());
}

VexaPluginEditor::~VexaPluginEditor() = default;
