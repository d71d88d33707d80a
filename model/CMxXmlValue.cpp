/*
 * Converts property values between their buffer bytes and the text in session XML, and checks a
 * whole tree for numbers that would not read. Format picks the text form by value type, and the
 * Parse methods trim the text and return an empty optional when it is not a number.
 * FindMalformedNumber walks the tree and uses Reads for property values and a 32-bit check for
 * attributes, so its answer depends on Reads accepting the same texts as the Parse methods.
 */
#include "model/CMxXmlValue.h"

#include "model/CMxValueBuffer.h"
#include "model/MixerServerTree.h"
#include "platform/text/NumberText.h"

#include <charconv>
#include <limits>
#include <vector>

juce::String CMxXmlValue::Format (int valueType, const void* value)
{
    switch (valueType)
    {
        case kPTBoolean:
        {
            // Shared texts, as a save writes thousands of flags. Never destroyed: a session can be saved from an
            // exit handler, after the function statics are gone.
            static const auto* const on = new juce::String ("1");
            static const auto* const off = new juce::String ("0");
            return CMxValueBuffer::GetBool (value) ? *on : *off;
        }

        case kPTInt: return juce::String (CMxValueBuffer::GetInt (value));
        case kPTInt64: return FormatInt64 (CMxValueBuffer::GetInt64 (value));
        case kPTFloat: return FormatFloat (CMxValueBuffer::GetFloat (value));
        case kPTString: return CMxValueBuffer::GetString (value);
        default: return {};
    }
}

juce::String CMxXmlValue::FormatFloat (float value)
{
    return NumberText::format ((double) value);
}

juce::String CMxXmlValue::FormatInt64 (int64_t value)
{
    char text[24];
    // The cast makes -1 come out as 18446744073709551615. That is 20 digits, the longest result,
    // so 24 characters are enough. to_chars writes no NUL, which is why the length is taken from
    // result.ptr.
    const auto result = std::to_chars (text, text + sizeof (text), (uint64_t) value);
    return juce::String (text, (size_t) (result.ptr - text));
}

std::optional<int64_t> CMxXmlValue::ParseInt64 (const juce::String& text)
{
    const auto utf8 = text.trim().toStdString();

    // from_chars reports success after reading only a leading run of digits, so this check of the
    // whole text is what keeps a prefix from being accepted.
    if (! NumberText::isInteger (utf8))
        return std::nullopt;

    const auto* begin = utf8.data();
    const auto* end = begin + utf8.size();

    // Negative text needs the signed overload, since from_chars does not accept a minus sign for
    // an unsigned type.
    if (*begin == '-')
    {
        int64_t signedValue = 0;
        const auto result = std::from_chars (begin, end, signedValue);
        return result.ec == std::errc() ? std::optional<int64_t> (signedValue) : std::nullopt;
    }

    uint64_t unsignedValue = 0;
    const auto result = std::from_chars (begin, end, unsignedValue);
    // Text above the signed maximum keeps its bits: 18446744073709551615 becomes -1, undoing
    // FormatInt64. A value past 64 bits sets result.ec and gives nothing.
    return result.ec == std::errc() ? std::optional<int64_t> ((int64_t) unsignedValue) : std::nullopt;
}

std::optional<int32_t> CMxXmlValue::ParseInt (const juce::String& text)
{
    // Clamping happens in 64 bits before the cast, so 3000000000 gives 2147483647 rather than a
    // wrapped negative number.
    if (const auto value = NumberText::parseInteger (text.trim()))
        return (int32_t) juce::jlimit ((juce::int64) std::numeric_limits<int32_t>::min(),
                                       (juce::int64) std::numeric_limits<int32_t>::max(), *value);

    return std::nullopt;
}

std::optional<float> CMxXmlValue::ParseFloat (const juce::String& text)
{
    if (const auto value = NumberText::parse (text.trim()))
        return (float) *value;

    return std::nullopt;
}

std::optional<bool> CMxXmlValue::ParseBool (const juce::String& text)
{
    if (const auto value = NumberText::parseInteger (text.trim()))
        return *value != 0;

    return std::nullopt;
}

int CMxXmlValue::IntAttribute (const juce::XmlElement& element, juce::StringRef name, int fallback)
{
    if (! element.hasAttribute (name))
        return fallback;

    // Unlike ParseInt, a number beyond the int range is not clamped here but replaced by the
    // fallback.
    return (int) NumberText::parseIntegerWithin (element.getStringAttribute (name).trim(),
                                                 std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
        .value_or (fallback);
}

bool CMxXmlValue::Reads (int valueType, const juce::String& text)
{
    switch (valueType)
    {
        case kPTBoolean:
        // The size of the integer is not checked, in keeping with ParseInt, which clamps large
        // values instead of refusing them.
        case kPTInt: return NumberText::isInteger (text.trim().toStdString());
        case kPTInt64: return ParseInt64 (text).has_value();
        case kPTFloat: return ParseFloat (text).has_value();
        default: return true;
    }
}

juce::String CMxXmlValue::FindMalformedNumber (const juce::XmlElement& tree)
{
    const auto& typeNames = MixerServer::GetPropertyTypeNames();
    juce::String reason;

    // An attribute's reason: no number at all, or a whole number its 32-bit reader would wrap round.
    const auto attributeRefusal = [] (const juce::String& text) -> juce::String
    {
        if (NumberText::parseIntegerWithin (text.trim(), std::numeric_limits<int>::min(),
                                            std::numeric_limits<int>::max()))
            return {};

        // The range check has already failed, so text that is still an integer can only be too
        // large or too small; anything else gets the general refusal.
        return NumberText::isInteger (text.trim().toStdString()) ? "\"" + text + "\" is beyond 32 bits"
                                                                 : NumberText::refusal (text);
    };

    // Without recursion: the walk need not rely on the document's nesting being bounded.
    std::vector<const juce::XmlElement*> pending { &tree };

    while (! pending.empty() && reason.isEmpty())
    {
        // Taking from the back visits the last child first, so with several bad elements the one
        // reported need not be the first in the document.
        const auto* element = pending.back();
        pending.pop_back();

        if (element->hasTagName ("property"))
        {
            const auto type = typeNames.GetNumber (element->getStringAttribute ("type"), -1);
            const auto text = element->getAllSubText();

            if (! Reads (type, text))
                reason = "property " + element->getStringAttribute ("id") + ": " + NumberText::refusal (text);

            // The text below a property was already gathered by getAllSubText, so its children are
            // not walked.
            continue;
        }

        // A missing attribute is accepted, but one that is present and empty goes through the
        // check. If several on one element are refused, the last in this list supplies the reason.
        for (const auto* attribute : { "version", "relative_index", "index" })
            if (element->hasAttribute (attribute))
                if (const auto refusal = attributeRefusal (element->getStringAttribute (attribute));
                    refusal.isNotEmpty())
                    reason = juce::String ("attribute ") + attribute + " of " + element->getTagName() + ": " + refusal;

        for (const auto* child : element->getChildIterator())
            pending.push_back (child);
    }

    return reason;
}
