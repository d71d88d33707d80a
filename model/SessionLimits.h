#pragma once

#include <juce_core/juce_core.h>

/** What a session may hold: no more mixers than a set of units makes, no more channels in a mixer than the
    largest model has, and no more insert effects in a channel than it has slots. The channel counts come from
    the registered mixer templates' default sessions. Sessions beyond this come only from damaged or hostile
    files; they are refused before anything is changed. Message thread only.
*/
class SessionLimits
{
public:
    /** The most mixers in one session: four 64-channel MADI units. */
    static constexpr int kMostMixers = 4;

    /** The most insert effects under one channel. */
    static constexpr int kMostEffectsPerChannel = 8;

    /** The most channels of an object type (kInput, kAuxBus, kOutput) in the mixer of any registered model; 0 for
        other types. */
    static int GetMostChannels (int objectType);

    /** The most "mixer_object" elements a whole session may hold. */
    static int GetMostObjects();

    /** Empty when a "mixer_tree" holds no more than real units have; otherwise the reason it is refused. */
    static juce::String FindExcess (const juce::XmlElement& tree);

    /** Empty when a session text names no more "mixer_object" elements than a session may hold, so it is worth
        parsing; otherwise the reason it is refused. Linear in the text's length. */
    static juce::String FindExcessInText (const juce::String& text);
};
