#pragma once

#include "ui/settings/VexaKorvalaSettingsDialog.h"

#include <functional>
#include <memory>

/** What the application does with its settings window: creates it on the "Settings" command (or shows the one
    that exists), places it where it was last closed (the settings keys "KorvalaSettingsWindowXPosition" and
    "KorvalaSettingsWindowYPosition", -1024 when unset), stores that position and deletes it on "Close Settings
    Window", and passes on changes of the device list. Message thread only. */
class SettingsWindowController
{
public:
    static constexpr const char* xPositionKey = "KorvalaSettingsWindowXPosition";
    static constexpr const char* yPositionKey = "KorvalaSettingsWindowYPosition";
    static constexpr int unsetPosition = -1024;

    /** A controller for the application's command manager (its key mappings work in the window, and the window's
        close button runs "Close Settings Window") and settings file (may answer null: positions are then not
        kept). */
    SettingsWindowController (juce::ApplicationCommandManager* commandManager,
                              std::function<juce::PropertiesFile*()> settingsFile);

    /** Deletes the window without storing its position. */
    ~SettingsWindowController();

    /** Shows the window and brings it to the front, creating and placing it when there is none. */
    void showSettingsWindow();

    /** Stores the window's position, saves the settings file and deletes the window; nothing without one. */
    void closeSettingsWindow();

    /** The root's device list changed: an open window's Interface page selects its unit again. */
    void deviceListChanged();

    /** The window, or null. */
    VexaKorvalaSettingsDialog* getWindow() const noexcept { return window.get(); }

private:
    void placeWindow();

    juce::ApplicationCommandManager* const commands;
    std::function<juce::PropertiesFile*()> settings;
    std::unique_ptr<VexaKorvalaSettingsDialog> window;

    JUCE_DECLARE_NON_COPYABLE (SettingsWindowController)
};
