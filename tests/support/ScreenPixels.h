#pragma once

#include <juce_graphics/juce_graphics.h>

/** What the X server shows in a rectangle of the screen, as an image (null without a display). Unlike a
    component snapshot it includes what OpenGL drew into native child windows. The messages posted so far and
    every window's pending repaints are done first, so the picture shows the windows as they are now. */
juce::Image grabScreenArea (juce::Rectangle<int> screenArea);

/** What the X server shows in a rectangle of the screen right now, without letting any window paint first. */
juce::Image grabScreenAreaAsItIs (juce::Rectangle<int> screenArea);

/** Fills a rectangle of the screen on the X server over every window, behind the windows' back: they learn
    nothing of it, so what they paint afterwards shows exactly what they repainted. */
void paintScreenArea (juce::Rectangle<int> screenArea, juce::Colour colour);
