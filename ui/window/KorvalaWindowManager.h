#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class KorvalaWindow;

/** The application's hold on the mixer window: creates, shows, closes and fits it, keeps its geometry in the
    settings file "Tolvane" and its state ("korvala_window") while it is closed, and answers the names and ticks
    of the commands that belong to the window (metering and view filters).

    The application owns one manager; it passes its command manager (the window's menus and keys invoke the
    application's commands through it) and its settings file. Message thread only.
*/
class KorvalaWindowManager
{
public:
    /** The command ids the manager answers information for. */
    enum CommandIds
    {
        preFaderMeteringCommand = 0x11000,
        postFaderMeteringCommand = 0x11001,
        firstViewFilterCommand = 0x12000,
        lastViewFilterCommand = 0x12009
    };

    /** The value of an unset stored position. */
    static constexpr int unsetPosition = -1024;

    /** The command manager and settings may be null; getSettings is asked each time, as the file comes and goes
        with the application. */
    KorvalaWindowManager (juce::ApplicationCommandManager* commandManager,
                          std::function<juce::PropertiesFile*()> getSettings);
    ~KorvalaWindowManager();

    /** Brings the program forward; builds the window when there is none, else shows it in front with the focus. */
    void showMixerWindow();

    /** Builds the window on the root's first mixer at its stored place and size, with the kept state; with a
        window already there it is bound to that mixer again. Nothing without a root. */
    void createMixerWindow();

    /** Keeps the window's state, stores its geometry, deletes it and writes the last-used session. */
    void closeMixerWindow();

    /** Fits a shown window to its display, or back. */
    void fitMixerWindowToScreen();

    //==============================================================================
    /** The window state for a session file: the open window's, else a copy of the kept one, else null. */
    std::unique_ptr<juce::XmlElement> getWindowState() const;

    /** Takes the window state of a loaded session: the open window applies it, else a copy is kept. */
    void setWindowState (const juce::XmlElement& element);

    //==============================================================================
    /** Fills in what the window knows of a command: the ticks of the metering commands and the names,
        descriptions and ticks of the view-filter commands (category "View"; without a window the name and
        description "bad init of view menu - 15"). Answers false for other commands, leaving the info alone. */
    bool getCommandInfo (int commandId, juce::ApplicationCommandInfo& info) const;

private:
    juce::PropertiesFile* settings() const { return getSettings != nullptr ? getSettings() : nullptr; }

    juce::ApplicationCommandManager* commandManager;
    std::function<juce::PropertiesFile*()> getSettings;
    std::unique_ptr<KorvalaWindow> window;
    std::unique_ptr<juce::XmlElement> keptState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaWindowManager)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The window, or null. */
    KorvalaWindow* getMixerWindow() const noexcept { return window.get(); }
    /** The state kept while there is no window, or null. */
    const juce::XmlElement* getKeptWindowState() const noexcept { return keptState.get(); }
};
