#pragma once

#include <juce_core/juce_core.h>

/** Who the program is on the desktop: its name and version, as "--version" and the settings window give them, and
    the id its installed menu entry, icon and metadata are named by. Both come from the build (CMakeLists.txt). */
class ProgramIdentity
{
public:
    /** "Korvala". */
    static juce::String getName();

    /** The version, such as "7.4.3". */
    static juce::String getVersion();

    /** The name, a blank and the version. */
    static juce::String getNameAndVersion();

    /** The desktop id ("com.brenmoor.korvala"): the installed .desktop file's name and the icon's name. */
    static juce::String getDesktopId();
};
