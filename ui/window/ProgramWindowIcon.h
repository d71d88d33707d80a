#pragma once

#include "platform/desktop/X11TopLevelWindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Gives the program's windows the program's icon (_NET_WM_ICON), so task bars and window switchers show it: the
    windows open when it starts, then each new one as the X server announces it. Menus, tooltips and other
    temporary windows get none. Message thread only. */
class ProgramWindowIcon
{
public:
    ProgramWindowIcon();

    /** The icon the windows carry (128 pixels square). */
    static juce::Image getIcon();

private:
    void giveIcon (void* nativeWindow);

    X11TopLevelWindows windows;
    std::vector<unsigned long> icon; // as _NET_WM_ICON lays it out

    JUCE_DECLARE_NON_COPYABLE (ProgramWindowIcon)
};
