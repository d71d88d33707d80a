#include "mixer/PluginWindowControl.h"

#include "mixer/PluginWindow.h"
#include "platform/plugins/VexaHost.h"

void PluginWindowControl::CloseWindowsFor (juce::AudioProcessor* plugin)
{
    PluginWindow::CloseWindowsFor (plugin);
}

void PluginWindowControl::CloseAll()
{
    PluginWindow::CloseAll();
}

void setVSTEditKnobMode (int mode)
{
    VexaHost::setEditKnobMode (mode);
}

int getVSTEditKnobMode()
{
    return VexaHost::getEditKnobMode();
}
