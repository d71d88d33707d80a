#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>

/** The line the unit simulation records for a device parameter sent to a unit (32768 unless named). */
juce::String deviceParam (int parameter, uint32_t value, uint64_t hardwareId = 32768);

/** A list of texts, to compare with recorded calls or written lines. */
juce::StringArray lines (std::initializer_list<juce::String> items);
