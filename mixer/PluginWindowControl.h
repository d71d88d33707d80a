#pragma once

#include <functional>

namespace juce
{
class AudioProcessor;
}

/** The plug-in editor windows as the rest of the engine reaches them, without user-interface headers: closing
    the windows of a plug-in before it is deleted, and the edit-knob mode plug-ins receive before their editors
    are made.

    The user interface's plug-in windows install their closers when the first window opens. Until then no window
    exists, and closing only makes every rack viewport drop its editors. Message thread only. */
namespace PluginWindowControl
{
/** How the user interface closes its plug-in windows; each closer also makes the rack viewports drop their
    editors. */
struct WindowClosers
{
    /** Deletes every window showing the plug-in. */
    std::function<void (juce::AudioProcessor*)> closeWindowsFor;

    /** Deletes every window. */
    std::function<void()> closeAll;
};

/** Installs the user interface's closers (empty ones: none). */
void SetWindowClosers (WindowClosers closers);

/** Deletes every plug-in window that shows the plug-in, then every rack viewport drops its editor of it. */
void CloseWindowsFor (juce::AudioProcessor* plugin);

/** Deletes every plug-in window, then every rack viewport drops all its editors. */
void CloseAll();
} // namespace PluginWindowControl

/** Sets the process-wide edit-knob mode (0 circular, 1 relative circular, 2 linear) that each plug-in receives just
    before its editor is made; editors already open keep theirs. */
void setVSTEditKnobMode (int mode);

/** The edit-knob mode in force; 0 until set. */
int getVSTEditKnobMode();
