/*
 * Passes requests to close plug-in windows to installed callbacks, or to the registered editor
 * holders when there are none, and keeps the plug-in-bar flag.
 */
#include "mixer/plugins/PluginWindowControl.h"

#include "mixer/plugins/PluginEditorHolder.h"
#include "platform/plugins/VexaHost.h"

namespace
{
PluginWindowControl::WindowClosers& installedClosers()
{
    static PluginWindowControl::WindowClosers closers;
    return closers;
}

bool pluginBarDisabled = false;
} // namespace

void PluginWindowControl::SetWindowClosers (WindowClosers closers)
{
    installedClosers() = std::move (closers);
}

void PluginWindowControl::CloseWindowsFor (juce::AudioProcessor* plugin)
{
    // An installed closer runs alone, so it must make the holders drop their editors itself; they
    // are called from here only while it is empty.
    if (auto& close = installedClosers().closeWindowsFor)
        close (plugin);
    else
        PluginEditorHolder::closeEditorsFor (plugin);
}

void PluginWindowControl::CloseAll()
{
    if (auto& close = installedClosers().closeAll)
        close();
    else
        PluginEditorHolder::closeAllEditors();
}

bool PluginWindowControl::GetPluginBarDisabled()
{
    return pluginBarDisabled;
}

void PluginWindowControl::SetPluginBarDisabled (bool disabled)
{
    pluginBarDisabled = disabled;
}

void setVSTEditKnobMode (int mode)
{
    VexaHost::setEditKnobMode (mode);
}
