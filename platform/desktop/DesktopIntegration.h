#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

/** The program's ties to the desktop that are single calls: bringing the program forward, keys to a DAW, the
    meter application, the alert panel and the coarse clock. All run on the message thread. */
class DesktopIntegration
{
public:
    /** Brings every visible window of the program to the front, the last one active with the focus. */
    static void activateApplication();

    /** Hands a key press the program does not use to a running DAW's window; true when it was posted. */
    static bool passKeystrokeToDAW (const juce::KeyPress& key);

    /** Starts the meter application: "Gaugewell & Control Panel.app" in the tools folder when it exists, else
        the application whose desktop entry is "com.brenmoor.gaugewell.desktop". On failure it shows the alert
        "Unable to launch Gaugewell" and answers false. */
    static bool launchMeterApplication();

    /** An alert with one "OK" button, through the prompt service; true once it is dismissed. */
    static bool showNativeAlert (const juce::String& title, const juce::String& message);

    /** Called before plug-in editor windows and alert windows are shown; there is nothing to prepare here. */
    static void prepareNativeWindow (void* nativeWindowHandle);

    /** The coarse clock: sixtieths of a second times 16. */
    static int32_t getTickMilliseconds();
};
