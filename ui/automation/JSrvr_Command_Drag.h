#pragma once

#include "ui/automation/JSrvr_Command.h"

/** "drag": {"command": "drag", "path": component path, "x", "y", "toX", "toY" (all optional)}. The component
    gets a mouse-down at (x, y) (its centre by default), mouse-drags along the way and a mouse-up at (toX, toY)
    (the start by default: a plain press and release), straight to the component's own mouse handlers, as for
    a component that acts on the press itself. The events are posted to the message queue as a user's arrive, so
    one that opens a modal loop (a pop-up menu) leaves the server answering while it is open. */
class JSrvr_Command_Drag : public JSrvr_Command
{
public:
    /** The drags delivered between the press and the release. */
    static constexpr int steps = 8;

    JSrvr_Command_Drag();

    void usage (juce::DynamicObject& result) override;
    /** 0 once the events are queued; 2002 when the path names no component. */
    int execute (const juce::var& data) override;
};
