/*
 * Passes requests to close plug-in windows to the closers the user interface installed, or
 * straight to the rack viewports while there are none. The edit-knob mode is not held here but
 * forwarded to VexaHost.
 */
#include "mixer/PluginWindowControl.h"

#include "mixer/PlugInsViewportBase.h"
#include "platform/plugins/VexaHost.h"

namespace
{
PluginWindowControl::WindowClosers& installedClosers()
{
    static PluginWindowControl::WindowClosers closers;
    return closers;
}
} // namespace

void PluginWindowControl::SetWindowClosers (WindowClosers closers)
{
    installedClosers() = std::move (closers);
}

void PluginWindowControl::CloseWindowsFor (juce::AudioProcessor* plugin)
{
    // Each closer is tested by itself, so installing only one leaves the other request on its
    // viewport fallback.
    if (auto& close = installedClosers().closeWindowsFor)
        close (plugin);
    else
        PlugInsViewportBase::closeEditorsFor (plugin);
}

void PluginWindowControl::CloseAll()
{
    if (auto& close = installedClosers().closeAll)
        close();
    else
        PlugInsViewportBase::closeAllEditors();
}

void setVSTEditKnobMode (int mode)
{
    VexaHost::setEditKnobMode (mode);
}

int getVSTEditKnobMode()
{
    return VexaHost::getEditKnobMode();
}
