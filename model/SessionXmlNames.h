#pragma once

#include <juce_core/juce_core.h>

/** The element and attribute names of session XML, made once. An Identifier made from a text looks that text up
    in the process-wide string pool under a lock, which costs more than writing the property it names; session
    saves and loads name thousands of them.
*/
class SessionXmlNames
{
public:
    const juce::Identifier mixerObject { "mixer_object" };
    const juce::Identifier property { "property" };
    const juce::Identifier id { "id" };
    const juce::Identifier type { "type" };
    const juce::Identifier relativeIndex { "relative_index" };
    const juce::Identifier version { "version" };

    static const SessionXmlNames& get();
};
