/*
 * Manages a single settings window, which lives from the first show until it is closed. Showing
 * creates it on demand and places it from two stored coordinates, and closing writes the
 * coordinates back before the window is deleted. The settings file is fetched through the callback
 * at each use, so it may be absent at one call and present at the next.
 */
#include "ui/settings/SettingsWindowController.h"

#include "platform/files/SettingsFile.h"

SettingsWindowController::SettingsWindowController (juce::ApplicationCommandManager* commandManager,
                                                    std::function<juce::PropertiesFile*()> settingsFile)
    : commands (commandManager)
    , settings (std::move (settingsFile))
{
}

SettingsWindowController::~SettingsWindowController() = default;

void SettingsWindowController::showSettingsWindow()
{
    // Placing happens on creation alone, so a window that is already open stays where the user
    // moved it.
    if (window == nullptr)
    {
        window = std::make_unique<VexaKorvalaSettingsDialog> (commands);
        window->createContent();
        placeWindow();
    }

    window->setVisible (true);
    window->toFront (true);
}

void SettingsWindowController::placeWindow()
{
    auto* file = settings != nullptr ? settings() : nullptr;
    const auto read = [file] (const char* key)
    { return file != nullptr ? SettingsFile::intValue (*file, key).value_or (unsetPosition) : unsetPosition; };
    // One missing coordinate drops both: x = 200 without a y reads as 200 and -1024, and the
    // dialog gets no position.
    const auto x = read (xPositionKey);
    const auto y = read (yPositionKey);

    // The whole window is in the work area of a screen, however it was kept.
    window->placeInWorkArea (x == unsetPosition || y == unsetPosition ? std::nullopt
                                                                      : std::optional<juce::Point<int>> ({ x, y }));
}

void SettingsWindowController::closeSettingsWindow()
{
    if (window == nullptr)
        return;

    // The position has to be read while the window still exists, so this comes before the reset.
    if (auto* file = settings != nullptr ? settings() : nullptr)
    {
        file->setValue (xPositionKey, window->getX());
        file->setValue (yPositionKey, window->getY());
        file->saveIfNeeded();
    }

    window.reset();
}

void SettingsWindowController::deviceListChanged()
{
    if (window != nullptr)
        window->deviceListChanged();
}
