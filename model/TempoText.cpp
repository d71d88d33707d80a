#include "model/TempoText.h"

#include "model/CMxPropertyTable.h"
#include "model/CMxTypes.h"

#include <cmath>
#include <cstdlib>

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
    const auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return std::nullopt;

    // The process runs in the C locale: a point is the decimal separator whatever the user's locale.
    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    const double value = std::strtod (utf8.c_str(), &end);

    if (end == nullptr || *end != '\0' || ! std::isfinite (value) || value < lowest() || value > highest())
        return std::nullopt;

    return (float) value;
}

juce::String TempoText::refusal (const juce::String& text)
{
    return "\"" + text.trim() + "\" is not a tempo. Please enter a number from " + juce::String ((int) lowest())
           + " to " + juce::String ((int) highest()) + ".";
}
