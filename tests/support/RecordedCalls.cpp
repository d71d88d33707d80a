/*
 * Spells an expected call as text with the hardware id first, although callers pass it last, and
 * gathers such texts in order.
 */
#include "RecordedCalls.h"

juce::String deviceParam (int parameter, uint32_t value, uint64_t hardwareId)
{
    return "SetDeviceParam(" + juce::String (hardwareId) + ", " + juce::String (parameter) + ", " + juce::String (value)
           + ")";
}

juce::StringArray lines (std::initializer_list<juce::String> items)
{
    juce::StringArray array;

    for (const auto& item : items)
        array.add (item);

    return array;
}
