#pragma once

#include "ui/automation/JSrvr_Command.h"

/** "press": {"command": "press", "path": component path}. Carries out the component's own "press" action, the
    one it offers accessibility clients: this is how a test tool chooses an item of an open pop-up menu, whose
    items take no mouse events of their own. */
class JSrvr_Command_Press : public JSrvr_Command
{
public:
    JSrvr_Command_Press();

    void usage (juce::DynamicObject& result) override;
    /** 0 once pressed; 2002 when the path names no component or the component has no press action. */
    int execute (const juce::var& data) override;
};
