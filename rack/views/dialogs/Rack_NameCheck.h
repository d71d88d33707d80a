#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The one check of a name the user typed for a preset or snapshot, or for their folders: each becomes one
    component of a path on the mixer. Message thread only. */
class Rack_NameCheck
{
public:
    /** Checks a name and returns at once (kind names what it is in the messages: "preset", "Snapshot"). A name
        that holds characters no file name may hold is offered in its legal form; valid hears the name to use when
        the user takes it, or at once when the name is legal. A name that can be no plain path component ("." or
        "..", one that would be hidden, one with a control character) is refused with a message saying why. An empty
        name, or one with no legal form, is dropped. */
    static void Check (juce::Component& owner, const juce::String& kind, const juce::String& name,
                       std::function<void (const juce::String& name)> valid);
};
