#include "JsonText.h"

juce::String JsonText (const juce::var& value)
{
    const auto text = juce::JSON::toString (value, true);

    if (! text.contains ("\\a"))
        return text;

    // Outside strings the framework writes no backslash, and inside them every backslash starts an escape, so
    // reading the text escape by escape finds each "\a".
    juce::String result;
    result.preallocateBytes (text.getNumBytesAsUTF8() + 16);

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c != '\\' || p.isEmpty())
        {
            result += c;
            continue;
        }

        const auto escaped = p.getAndAdvance();

        if (escaped == 'a')
            result += "\\u0007";
        else
            result << "\\" << juce::String::charToString (escaped);
    }

    return result;
}
