/*
 * Reads typed values from XML attributes through NumberText. The three readers share one path: a
 * missing attribute returns at once, the trimmed text is parsed, and a text that fails goes
 * through refuse, which logs it before nothing is returned.
 */
#include "XmlNumber.h"

#include "platform/log/ProgramLog.h"
#include "platform/text/NumberText.h"

namespace
{
void refuse (const juce::XmlElement& element, juce::StringRef name, const juce::String& what)
{
    ProgramLog::error ("ERROR: attribute " + juce::String (name) + " of " + element.getTagName() + " holds \""
                       + element.getStringAttribute (name) + "\", which is no " + what + "; it is not used");
}
} // namespace

std::optional<int> XmlNumber::integer (const juce::XmlElement& element, juce::StringRef name, int lowest, int highest)
{
    if (! element.hasAttribute (name))
        return std::nullopt;

    // Trimming lets " 12 " pass, which NumberText alone would refuse. The bounds are ints, so the
    // cast cannot lose bits: 4294967297 is refused, not wrapped to 1.
    if (const auto value = NumberText::parseIntegerWithin (element.getStringAttribute (name).trim(), lowest, highest))
        return (int) *value;

    refuse (element, name, "whole number from " + juce::String (lowest) + " to " + juce::String (highest));
    return std::nullopt;
}

std::optional<double> XmlNumber::number (const juce::XmlElement& element, juce::StringRef name)
{
    if (! element.hasAttribute (name))
        return std::nullopt;

    if (const auto value = NumberText::parse (element.getStringAttribute (name).trim()))
        return value;

    refuse (element, name, "number");
    return std::nullopt;
}

std::optional<bool> XmlNumber::flag (const juce::XmlElement& element, juce::StringRef name)
{
    if (! element.hasAttribute (name))
        return std::nullopt;

    const auto text = element.getStringAttribute (name).trim();

    if (text == "true" || text == "false")
        return text == "true";

    // The bounds admit the whole 64-bit range, yet a number beyond it is refused, where
    // parseInteger would give the nearest end. "-1" is true; "1.0" and "True" are refused.
    if (const auto value = NumberText::parseIntegerWithin (text, std::numeric_limits<juce::int64>::min(),
                                                           std::numeric_limits<juce::int64>::max()))
        return *value != 0;

    refuse (element, name, "true, false or whole number");
    return std::nullopt;
}
