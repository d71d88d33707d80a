#include "NumberText.h"

#include <charconv>

juce::String NumberText::format (double value)
{
    // std::to_chars ignores the locale, unlike snprintf, whose decimal point follows LC_NUMERIC.
    char text[40];
    const auto result = std::to_chars (text, text + sizeof (text), value, std::chars_format::general, 9);
    return juce::String (text, (size_t) (result.ptr - text));
}
