#pragma once

#include <juce_core/juce_core.h>

/** The scale the desktop asks programs to draw at, as GTK programs read it: the environment variable GDK_SCALE (a
    whole number) when set, else the X resource "Xft.dpi" over 96. It is kept between 1 and 4; 0 means the desktop
    says nothing, so the window system's own guess stands. */
class DesktopScale
{
public:
    /** The scale for a GDK_SCALE value (empty when unset) and the X resources text (as xrdb -query prints it). */
    static double fromSettings (const juce::String& gdkScale, const juce::String& xResources);

    /** The scale for this process's environment and the X display DISPLAY names; 0 without a display. */
    static double read();
};
