#include "model/CMxXmlValue.h"

#include "model/CMxValueBuffer.h"
#include "platform/text/NumberText.h"

#include <charconv>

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
    const auto result = std::to_chars (text, text + sizeof (text), (uint64_t) value);
    return juce::String (text, (size_t) (result.ptr - text));
}

int64_t CMxXmlValue::ParseInt64 (const juce::String& text)
{
    const auto utf8 = text.trimStart().toStdString();
    const auto* begin = utf8.data();
    const auto* end = begin + utf8.size();

    if (begin != end && *begin == '-')
    {
        int64_t signedValue = 0;
        const auto result = std::from_chars (begin, end, signedValue);
        return result.ec == std::errc() ? signedValue : 0;
    }

    if (begin != end && *begin == '+')
        ++begin;

    uint64_t unsignedValue = 0;
    const auto result = std::from_chars (begin, end, unsignedValue);
    return result.ec == std::errc() ? (int64_t) unsignedValue : 0;
}
