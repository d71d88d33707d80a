#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Static art of a component that depends only on the size of the area it fills (stretched pictures, say),
    painted once per size into an image and drawn from there, so a paint costs one plain copy and no scaling.
    Scaled drawing rounds by where it lands, so the art is painted where it lies in the window, without alpha for
    an opaque owner: the picture is the same as the window's own painting of it. */
class SizedArtCache
{
public:
    /** Draws the art over the area of the owner, painting it through paintArt (at the area's size, from the
        origin) first when the area's size or its place in the window changed. */
    void draw (juce::Graphics& g, const juce::Component& owner, juce::Rectangle<int> area,
               const std::function<void (juce::Graphics&)>& paintArt);

private:
    juce::Image picture;
    juce::Rectangle<int> painted; ///< the area in the picture, where it lies in the window
};
