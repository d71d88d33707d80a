#pragma once

#include "mid/Mixer.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Window : public juce::DocumentWindow
{
};
