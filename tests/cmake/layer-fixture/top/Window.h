/*
 * Derives Window from DocumentWindow; the using directive also reaches every includer.
 */
#pragma once

#include "mid/Mixer.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace juce;

class Window : public DocumentWindow
{
};
