#pragma once

#include <juce_core/juce_core.h>

#include <cstring>

/** The system's text for an errno value. */
inline juce::String errnoText (int error)
{
    return juce::String::fromUTF8 (std::strerror (error));
}
