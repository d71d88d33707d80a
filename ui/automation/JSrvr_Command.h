#pragma once

#include <juce_core/juce_core.h>

namespace juce
{
class Component;
}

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

protected:
    /** Whether a press, click or drag on the component goes through as a mouse click on it would: a click outside
        the open pop-up menus closes them first and then reaches the component; one on a component that another
        modal window blocks tells that window (which shows it) and reaches nothing. */
    static bool reachesAsAClick (juce::Component& component);

private:
    const juce::String name;

    JUCE_DECLARE_NON_COPYABLE (JSrvr_Command)
};
