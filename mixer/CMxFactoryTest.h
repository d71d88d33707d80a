#pragma once

#include "model/CMxPostCommand.h"

class CMxMixer;

/** The base of the posted factory test commands: each acts on the mixer that its "path" parameter names, reads
    its other parameters as text and matches their words as whole words, ignoring case. The description of each
    command lists only "path". A posted value that holds no object, a path that names no mixer, a word that
    selects nothing and a mixer without the channel a command addresses fail with -1 before anything is set.
*/
class CMxFactoryTest : public CMxPostCommand
{
public:
    /** The result of a failed factory test. */
    static constexpr int kFailed = -1;

    /** A command registered under a command word. */
    explicit CMxFactoryTest (const juce::String& commandName);

    /** Adds "path" = "<path>" to the base's description. */
    void usage (juce::var& description) override;

protected:
    /** The mixer the posted object's "path" names; null for a value that holds no object, a path that names no
        object or an object that is not a mixer. */
    static CMxMixer* FindMixer (const juce::var& command);

    /** A parameter as text: a text as it is, a number as its decimal text, a boolean as "true" or "false", a
        missing parameter as empty text. False for a list or an object, which no parameter takes. */
    static bool ReadText (const juce::var& command, const juce::Identifier& name, juce::String& text);
};
