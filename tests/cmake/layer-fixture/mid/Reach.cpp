// Paths that the compiler would follow out of an include root, and what stays allowed.
#include "./low/Clock.h"
#include "low/../top/Window.h"
#include "../low/Clock.h"
#include <juce_core/../juce_gui_basics/juce_gui_basics.h>
#include </usr/share/juce/modules/juce_gui_basics/juce_gui_basics.h>
#include <../share/juce/modules/juce_gui_basics/juce_gui_basics.h>

#define WINDOW_HEADER "top/Window.h"
#include WINDOW_HEADER

using namespace juce;

struct Strip : Component
{
};
