#pragma once

#include "low/Clock.h"
#include "side/Side.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>
