#pragma once

#include <cstdint>
#include <optional>

/** The application's commands, as the command manager, the menus, remote clients (the root's kPropAppCommand) and
    the rack side name them, and how a kPropAppCommand value carries one. */
namespace AppCommandIDs
{
enum : int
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

/** The application command a kPropAppCommand value carries: target 2 in bits 48 to 55 and sub-target 0 in bits
    40 to 47, the command in the low 32 bits. None for a value addressed elsewhere (a unit's identify light). */
constexpr std::optional<int> commandOf (int64_t value)
{
    const auto bits = (uint64_t) value;

    if (((bits >> 48) & 0xFF) != 2 || ((bits >> 40) & 0xFF) != 0)
        return std::nullopt;

    return (int) (uint32_t) (bits & 0xFFFFFFFF);
}

/** True for a command the program has: one of those above, or a view filter between the first and the last. */
constexpr bool isKnown (int command)
{
    switch (command)
    {
        case quit:
        case openSession:
        case saveSession:
        case saveSessionAs:
        case openGivenSession:
        case newSession:
        case undo:
        case redo:
        case settings:
        case closeSettingsWindow:
        case showMixerWindow:
        case closeMixerWindow:
        case showPluginWindows:
        case closePluginWindows:
        case fitMixerWindowToScreen:
        case showRackWindows:
        case closeRackWindows:
        case openMeterApplication:
        case addLoginItem:
        case removeLoginItem:
        case enterMixdownMode:
        case twiddlePlugins:
        case preFaderMetering:
        case postFaderMetering: return true;
        default: return command >= firstViewFilter && command <= lastViewFilter;
    }
}

/** True for a kPropAppCommand value that sets the identify light of the first unit: 1 in bits 8 to 15 and 6 in
    bits 16 to 23, the light's mode in bits 0 to 7 (the root's device form). */
constexpr bool setsIdentifyLight (int64_t value)
{
    const auto bits = (uint64_t) value;
    return ((bits >> 8) & 0xFF) == 1 && ((bits >> 16) & 0xFF) == 6;
}

/** The kPropAppCommand value that carries a command. */
constexpr int64_t valueOf (int command)
{
    return (int64_t) ((2ULL << 48) | (uint32_t) command);
}

/** True for the commands that act only on the program's windows: showing, closing and fitting the mixer, plug-in
    and rack windows, the metering point and the view filters. These are the commands a peer on another host may
    run; every other one acts on this machine or on the work of its user: quitting, session files and their
    choosers, questions, the settings window, the login item, the meter application, undo and redo. */
constexpr bool actsOnlyOnWindows (int command)
{
    return (command >= showMixerWindow && command <= closeRackWindows)
           || (command >= preFaderMetering && command <= postFaderMetering)
           || (command >= firstViewFilter && command <= lastViewFilter);
}
} // namespace AppCommandIDs
