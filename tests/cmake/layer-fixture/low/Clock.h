#pragma once

#include "KorvalaResources.h"

#include <juce_core/juce_core.h>

// Never a juce::AlertWindow here,
/* nor a juce::DocumentWindow:
   class Clock : public juce::Component */
class Clock;
