#pragma once

#include <functional>

namespace juce
{
class AudioProcessor;
}

/** The plug-in editor windows as the rest of the engine reaches them, without user-interface headers: closing
    the windows of a plug-in before it is deleted, and the edit-knob mode and plug-in-bar flag in force while
    editors are made.

    The user interface's plug-in windows install their closers when the first window opens. Until then no window
    exists, and closing only makes every registered editor holder (the rack's viewports) drop its editors.
    Message thread only. */
namespace PluginWindowControl
{
/** How the user interface closes its plug-in windows; each closer also makes every editor holder drop its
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

/** Deletes every plug-in window that shows the plug-in, then every editor holder drops its editor of it. */
void CloseWindowsFor (juce::AudioProcessor* plugin);

/** Deletes every plug-in window, then every editor holder drops all its editors. */
void CloseAll();

/** The process-wide plug-in-bar flag: what the driver setting "PluginBarDisabled" holds while plug-ins and their
    editors are made. False until set; the application sets it at start. */
bool GetPluginBarDisabled();

/** Sets the plug-in-bar flag. */
void SetPluginBarDisabled (bool disabled);
} // namespace PluginWindowControl

/** Sets the process-wide edit-knob mode (0 circular, 1 relative circular, 2 linear) that each plug-in receives just
    before its editor is made; editors already open keep theirs. */
void setVSTEditKnobMode (int mode);
