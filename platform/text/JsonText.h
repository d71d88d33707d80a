#pragma once

#include <juce_core/juce_core.h>

/** The JSON text of a value on one line, as juce::JSON writes it, but readable by every JSON reader: the framework
    writes the control character BEL as "\a", which JSON does not have, so it becomes "\u0007" (every other control
    character already leaves the framework escaped). */
juce::String JsonText (const juce::var& value);
