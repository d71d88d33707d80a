/*
 * Turns typed text into a tempo by trimming it, reading it as a number and checking it against the
 * property table's limits, both of them included. The refusal message quotes the same two limits,
 * cut to whole numbers.
 */
#include "model/TempoText.h"

#include "model/CMxPropertyTable.h"
#include "model/CMxTypes.h"
#include "platform/text/NumberText.h"

float TempoText::lowest()
{
    return CMxPropertyTable::GetInfo (kPropTempo)->minimum;
}

float TempoText::highest()
{
    return CMxPropertyTable::GetInfo (kPropTempo)->maximum;
}

std::optional<float> TempoText::parse (const juce::String& text)
{
    const auto value = NumberText::parse (text.trim());

    if (! value || *value < lowest() || *value > highest())
        return std::nullopt;

    return (float) *value;
}

juce::String TempoText::refusal (const juce::String& text)
{
    return "\"" + text.trim() + "\" is not a tempo. Please enter a number from " + juce::String ((int) lowest())
           + " to " + juce::String ((int) highest()) + ".";
}
