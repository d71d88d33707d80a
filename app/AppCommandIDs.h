#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The application's commands, as the command manager, the menus, remote clients ("kPropAppCommand") and the
    rack side name them. */
namespace AppCommandIDs
{
enum : juce::CommandID
{
    quit = 0x1001,
    openSession = 0x2100,
    saveSession = 0x2101,
    saveSessionAs = 0x2102,
    openGivenSession = 0x2103,
    newSession = 0x2104,
    undo = 0x3000,
    redo = 0x3001,
    settings = 0x4000,
    closeSettingsWindow = 0x4001,
    showMixerWindow = 0x5000,
    closeMixerWindow = 0x5001,
    showPluginWindows = 0x5002,
    closePluginWindows = 0x5003,
    fitMixerWindowToScreen = 0x5004,
    showRackWindows = 0x5005,
    closeRackWindows = 0x5006,
    openMeterApplication = 0x6000,
    addLoginItem = 0x7000,
    removeLoginItem = 0x7001,
    enterMixdownMode = 0x10000,
    twiddlePlugins = 0x10001,
    preFaderMetering = 0x11000,
    postFaderMetering = 0x11001,
    firstViewFilter = 0x12000,
    lastViewFilter = 0x12009
};
} // namespace AppCommandIDs
