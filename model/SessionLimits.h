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

    /** More "mixer_object" elements than any session holds: the most mixers, each with 64 channels (more than
        any model has) full of effects. Fixed, so texts are checked on any thread. */
    static constexpr int kMostObjectsInText = 1 + kMostMixers * (1 + 64 * (1 + kMostEffectsPerChannel));

    /** Empty when a "mixer_tree" holds no more than real units have; otherwise the reason it is refused. */
    static juce::String FindExcess (const juce::XmlElement& tree);

    /** Empty when a session text names no more "mixer_object" elements than kMostObjectsInText, so it is worth
        parsing; otherwise the reason it is refused. Linear in the text's length; safe on any thread. */
    static juce::String FindExcessInText (const juce::String& text);

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The most channels of an object type (kInput, kAuxBus, kOutput) in the mixer of any registered model; 0 for
        other types. */
    static int GetMostChannels (int objectType);
};
