/*
 * Turns visibility and window changes into calls with the current isShowing; the same state can be
 * reported twice running.
 */
#include "ui/blocks/ShowingWatcher.h"

ShowingWatcher::ShowingWatcher (juce::Component& component, std::function<void (bool showing)> callback)
    : juce::ComponentMovementWatcher (&component)
    , watched (component)
    , onChange (std::move (callback))
{
}

void ShowingWatcher::componentPeerChanged()
{
    onChange (watched.isShowing());
}

void ShowingWatcher::componentVisibilityChanged()
{
    onChange (watched.isShowing());
}
