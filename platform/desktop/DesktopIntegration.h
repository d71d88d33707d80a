#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

/** The program's ties to the desktop that are single calls and need no window: the meter application, the alert
    panel and the coarse clock. Bringing the windows forward and handing keys to a DAW belong to the user interface
    (DesktopWindows). All run on the message thread. */
class DesktopIntegration
{
public:
    /** Starts the meter application: "Gaugewell & Control Panel.app" in the tools folder when it exists, else
        the application whose desktop entry is "com.brenmoor.gaugewell.desktop". On failure it shows the alert
        "Unable to launch Gaugewell" and answers false. */
    static bool launchMeterApplication();

    /** An alert with one "OK" button, through the prompt service; true once it is dismissed. */
    static bool showNativeAlert (const juce::String& title, const juce::String& message);
};
