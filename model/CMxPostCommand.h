#pragma once

#include <juce_core/juce_core.h>

/** A named command that clients post to a mixer object (in practice the root) as a JSON object
    {"command": name, parameters...}.

    The object's command map owns its handlers (CMxBase::AddCommand) and runs them by name
    (CMxBase::ExecuteCommand). Subclasses pass their command word to this constructor.
*/
class CMxPostCommand
{
public:
    /** A handler registered under the given command word. */
    explicit CMxPostCommand (const juce::String& commandName);

    virtual ~CMxPostCommand() = default;

    /** The command word clients send in "command". */
    const juce::String& GetName() const noexcept { return name; }

    /** Fills a description object of the command's parameters: the base sets "command" to the command word;
        subclasses call it and add one placeholder text per parameter. */
    virtual void usage (juce::var& description);

    /** Runs the command with the whole posted object; 0 on success, a negative CMxResult on failure. */
    virtual int execute (const juce::var& command) = 0;

private:
    const juce::String name;

    JUCE_DECLARE_NON_COPYABLE (CMxPostCommand)
};
