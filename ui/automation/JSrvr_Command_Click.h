#pragma once

#include "ui/automation/JSrvr_Command.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** "click": {"command": "click", "path": component path, "x", "y" (optional)}. A button is clicked the way a
    user click reaches it (delivered through the message queue: listeners, toggling, commands); any other
    component gets a mouse-down and a mouse-up at (x, y), its centre by default. */
class JSrvr_Command_Click : public JSrvr_Command, private juce::Button::Listener
{
public:
    JSrvr_Command_Click();
    ~JSrvr_Command_Click() override;

    void usage (juce::DynamicObject& result) override;
    int execute (const juce::var& data) override;

private:
    void buttonClicked (juce::Button* button) override;
    void buttonStateChanged (juce::Button*) override {}

    juce::Array<juce::Component::SafePointer<juce::Button>> listenedTo;
};
