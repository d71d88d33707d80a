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

VexaPluginEditor::~VexaPluginEditor()
{
    // A hosted plug-in's editor tells its processor it goes, so the processor stops calling it its active editor.
    processor.editorBeingDeleted (this);
}
