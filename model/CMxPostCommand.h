#pragma once

#include <juce_core/juce_core.h>

#include <optional>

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

protected:
    /** The whole number in a field of the posted object: an integer, a double without fraction, or a text holding
        a whole JSON number (NumberText), within 64 bits. A missing field gives whenMissing; any other value gives
        nothing and reports (CMxFailureLog) the command, the field and the value, so the command can be refused. */
    std::optional<juce::int64> ReadInteger (const juce::var& command, const juce::Identifier& field,
                                            juce::int64 whenMissing) const;

    /** A yes-or-no field of the posted object: a bool, true or false as text, or a whole number as ReadInteger
        takes it (true when not 0). A missing field is false; any other value gives nothing and is reported. */
    std::optional<bool> ReadFlag (const juce::var& command, const juce::Identifier& field) const;

private:
    const juce::String name;

    JUCE_DECLARE_NON_COPYABLE (CMxPostCommand)
};
