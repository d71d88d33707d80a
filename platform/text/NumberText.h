#pragma once

#include <juce_core/juce_core.h>

/** The one text form of numbers in session files and network commands: C-locale "%.9g".

    0.1f gives "0.100000001", -144 gives "-144", 1.0 gives "1". The result does not depend on the process locale.
*/
class NumberText
{
public:
    /** The "%.9g" text of a number; floats are widened to double first, as printf does. */
    static juce::String format (double value);
};
