/*
 * Has the framework read its displays again, through a cast since refresh() is not const.
 */
#include "Rack_DisplayWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

void Rack_DisplayWatcher::Check()
{
    const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).refresh();
}
