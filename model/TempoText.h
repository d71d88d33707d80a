#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** A tempo typed by a user: a plain number of beats per minute within the session tempo's range, and the words
    that refuse any other text. The rack's tempo dialog and the settings page's tempo field both read typed
    tempos this way, so the same text is refused in the same words wherever it is typed. */
class TempoText
{
public:
    /** The tempo a text names: one whole number (NumberText), spaces around it allowed; nothing for any other
        text or a number outside the session tempo's range. */
    static std::optional<float> parse (const juce::String& text);

    /** The message refusing a text that is not a tempo. */
    static juce::String refusal (const juce::String& text);

    /** The title of that message. */
    static juce::String refusalTitle() { return "Tempo"; }

    /** The session tempo's range (kPropTempo's). */
    static float lowest();
    static float highest();
};
