#pragma once

#include <juce_core/juce_core.h>

/** A command of the UI-automation server's root, posted to "/" as {"command": name, ...}. */
class JSrvr_Command
{
public:
    explicit JSrvr_Command (const juce::String& commandName)
        : name (commandName)
    {
    }
    virtual ~JSrvr_Command() = default;

    const juce::String& getName() const noexcept { return name; }

    /** Describes the command in the result object: its "command" name and, in subclasses, its parameters. */
    virtual void usage (juce::DynamicObject& result);
    /** Runs the command; a result code (0 done, 2002 not supported). */
    virtual int execute (const juce::var& data) = 0;

private:
    const juce::String name;

    JUCE_DECLARE_NON_COPYABLE (JSrvr_Command)
};
