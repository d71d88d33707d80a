#pragma once

#include <juce_graphics/juce_graphics.h>

namespace juce
{
class Component;
}

/** What the X server shows in a rectangle of the screen, as an image (null without a display). Unlike a
    component snapshot it includes what OpenGL drew into native child windows. The messages posted so far and
    every window's pending repaints are done first, so the picture shows the windows as they are now. */
juce::Image grabScreenArea (juce::Rectangle<int> screenArea);

/** What the X server shows in a rectangle of the screen right now, without letting any window paint first. */
juce::Image grabScreenAreaAsItIs (juce::Rectangle<int> screenArea);

/** Fills a rectangle of the screen on the X server over every window, behind the windows' back: they learn
    nothing of it, so what they paint afterwards shows exactly what they repainted. */
void paintScreenArea (juce::Rectangle<int> screenArea, juce::Colour colour);

/** True once a component's window has handled every event the X server sent it before the call (a focus change
    it asked for, say): the component's centre is painted over behind the window's back and then exposed, and the
    window repaints it only after it has read the events that came before the exposure. A component that repaints
    by itself (a meter) would answer too early. */
bool handleWindowEventsSentSoFar (juce::Component& component);
