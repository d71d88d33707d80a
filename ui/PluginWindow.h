#pragma once

#include "ui/PluginWindowServices.h"
#include "ui/window/WindowFitter.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** A free-floating window showing the editors of one or more plug-ins, stacked one above the other and centred.
    Wherever it is asked to open, and as editors join it, it is moved into the work area of its display, frame
    included.

    The module keeps the open windows in a list from the least to the most recently activated, and a few options
    from the application settings ("PluginWindowsAlwaysOnTop", "PluginWindowsAreTransparent",
    "PluginWindowOpacity"). A window remembers its position in the settings when "UsePluginWindowPositionSavedInPrefs"
    is set, and passes key presses to the DAW when "EnableKeystrokePassingToDAW" is set.

    The module owns the windows it makes. A window is deleted when its close button is pressed or when any plug-in
    it shows is closed; deleting it deletes every editor it holds. Editors are made with the driver setting "PluginBarDisabled" held at the program's
    plug-in-bar flag. Message thread only.
*/
class PluginWindow : public juce::DocumentWindow
{
public:
    /** A window showing an editor (not null) of a plug-in, at (x, y) unless a remembered position applies; it takes
        the editor and joins the list of open windows. The caller makes it visible. */
    PluginWindow (juce::AudioProcessorEditor* editor, juce::AudioProcessor* plugin, int x, int y);

    /** Remembers the position when asked to, leaves the list of open windows and deletes every editor. */
    ~PluginWindow() override;

    //==============================================================================
    /** Installs the application services the windows use (see PluginWindowServices) and answers the ones it
        replaces. */
    static PluginWindowServices SetServices (PluginWindowServices services);

    /** Reads the always-on-top, transparency and opacity options from the settings. */
    static void LoadOptions();

    /** The window already showing the plug-in (existed true), else a new window with its editor (existed false);
        null when the plug-in makes no editor. A rack viewport showing the plug-in's editor hands it over (it shows a
        placeholder instead). The caller makes a new window visible and brings it to the front. */
    static PluginWindow* GetWindowFor (juce::AudioProcessor* plugin, int x, int y, bool& existed);

    /** The most recently activated open window showing the plug-in; null when none does. */
    static PluginWindow* FindWindowFor (juce::AudioProcessor* plugin);

    /** Adds the plug-in's editor below the editors of the window; nothing when the plug-in makes no editor or
        another window shows it. */
    static void AddEditor (juce::AudioProcessor* plugin, PluginWindow* window);

    /** Deletes every open window showing the plug-in, then every rack viewport drops its editor of it. */
    static void CloseWindowsFor (juce::AudioProcessor* plugin);

    /** Deletes every open window, then every rack viewport drops all its editors. */
    static void CloseAll();

    /** Makes every open window visible and brings it to the front, from the first to the last. */
    static void ShowAll();

    /** Gives every open window the always-on-top state; unless told not to, it also becomes the option new
        windows take. */
    static void SetAllAlwaysOnTop (bool onTop, bool doNotStore);

    /** Called by the application at shutdown; the windows need nothing then. */
    static void Shutdown();

    /** The open windows, from the least to the most recently activated. */
    static juce::Array<PluginWindow*> GetOpenWindows();

    //==============================================================================
    /** Passes the key press to the DAW when "EnableKeystrokePassingToDAW" is set; otherwise not handled. */
    bool keyPressed (const juce::KeyPress& key) override;

    /** Leaves the framework's remembered position alone. */
    void moved() override;

    /** A window that becomes active moves to the end of the open windows (unless a walk over them is running). */
    void activeWindowStatusChanged() override;

    /** Deletes the window. */
    void closeButtonPressed() override;

private:
    class PluginEditorContainer;

    /** A new editor of the plug-in for a window to own; null when it makes none or its editor is in another
        window. */
    static juce::AudioProcessorEditor* makeOwnEditor (juce::AudioProcessor& plugin);

    /** Deletes an open window: the module drops its ownership of it. */
    static void Delete (PluginWindow* window);

    /** Moves the window into the work area of its display, shrinking it only where it is larger. */
    void fitIntoWorkArea();

    juce::Array<juce::AudioProcessor*> plugins;
    bool constructed = false;
    bool rememberPosition = false;
    std::unique_ptr<PluginEditorContainer> container; ///< the content, shown but not owned by the window base
    WindowFitter fitter { *this, [this] { fitIntoWorkArea(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginWindow)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The plug-ins whose editors the window shows, in the order added. */
    const juce::Array<juce::AudioProcessor*>& GetPlugins() const { return plugins; }
};
