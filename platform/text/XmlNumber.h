#pragma once

#include <juce_core/juce_core.h>

#include <limits>
#include <optional>

/** Numbers in the attributes of XML from outside the process (a session's window state, settings): one whole JSON
    number (NumberText) or none, never a prefix of one as the framework's attribute readers take it ("1abc" as 1,
    "-x" as 0).

    An attribute that is missing gives nothing quietly; one whose text is no such number gives nothing and one
    "ERROR:" line naming the element, the attribute and the text, so the caller keeps what it has.
*/
class XmlNumber
{
public:
    /** The whole number of an attribute, within lowest and highest. */
    static std::optional<int> integer (const juce::XmlElement& element, juce::StringRef name,
                                       int lowest = std::numeric_limits<int>::min(),
                                       int highest = std::numeric_limits<int>::max());

    /** The number of an attribute, within the range of double. */
    static std::optional<double> number (const juce::XmlElement& element, juce::StringRef name);

    /** A yes-or-no attribute: "true", "false" or a whole number, true when not 0. */
    static std::optional<bool> flag (const juce::XmlElement& element, juce::StringRef name);
};
