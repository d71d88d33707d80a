#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Tells its owner when a component may have started or stopped showing: when the visibility of the component
    or of any of its ancestors changes, or its window comes or goes. Blocks use it to run their timers only while
    they show. */
class ShowingWatcher : public juce::ComponentMovementWatcher
{
public:
    /** Calls onChange (with the component's isShowing) at each such change. */
    ShowingWatcher (juce::Component& component, std::function<void (bool showing)> onChange);

    void componentMovedOrResized (bool, bool) override {}
    void componentPeerChanged() override;
    void componentVisibilityChanged() override;

private:
    juce::Component& watched;
    std::function<void (bool)> onChange;
};
