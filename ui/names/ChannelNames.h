#pragma once

#include <juce_core/juce_core.h>

/** The name of the hardware output an output destination routes to, in the long form of choosers ("Line 1-2") or
    the short form of tight places ("L1-2"), by mixer type and by whether the channel is a stereo pair. Empty where
    the mixer type has no such output (every destination of the Pellorin unit, stereo on the MADI unit,
    destinations 0 to 5 and above 23, and mixer type -1 of a channel without a mixer). */
juce::String getOutputDestinationName (int mixerTypeId, bool stereo, int destination, bool shortForm);
