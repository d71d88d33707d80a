#pragma once

#include "model/CMxPostCommand.h"

class CMxMixer;

/** The base of the posted factory test commands: each acts on the mixer that its "path" parameter names, reads
    its setting from one more parameter as text and matches its words as whole words, ignoring case. The
    description of each command lists only "path". A posted value that holds no object, a path that names no
    mixer, a setting parameter that is a list or an object, a word that selects nothing and a mixer without the
    channel a command addresses fail with -1 before anything is set, and say why (CMxFailureLog).
*/
class CMxFactoryTestCommand : public CMxPostCommand
{
public:
    /** The result of a failed factory test. */
    static constexpr int kFailed = -1;

    /** A command registered under a command word that takes its setting from the named parameter. */
    CMxFactoryTestCommand (const juce::String& commandName, const juce::Identifier& settingName);

    /** Adds "path" = "<path>" to the base's description. */
    void usage (juce::var& description) override;

    /** Runs the test on the mixer the path names with its setting; kFailed when either cannot be read. */
    int execute (const juce::var& command) override;

protected:
    /** Carries out the test on a mixer with the setting read as text; the posted object holds any further
        parameter. */
    virtual int executeOn (CMxMixer& mixer, const juce::String& setting, const juce::var& command) = 0;

    /** The mixer the posted object's "path" names; null for a value that holds no object, a path that names no
        object or an object that is not a mixer. */
    static CMxMixer* FindMixer (const juce::var& command);

    /** A parameter as text: a text as it is, a number as its decimal text, a boolean as "true" or "false", a
        missing parameter as empty text. False for a list or an object, which no parameter takes. */
    static bool ReadText (const juce::var& command, const juce::Identifier& name, juce::String& text);

private:
    const juce::Identifier settingName;
};
