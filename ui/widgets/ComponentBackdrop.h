#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Paints what a component's parents, and their children below it, show where the component lies, so a component
    that changes often can be opaque: a change then repaints that component alone instead of every parent beneath
    it. The same paint calls run at the same place in the window as when the framework paints the parents, so the
    pixels are the same. Parents must not be translucent or transformed, which an opaque child cannot show. */
class ComponentBackdrop
{
public:
    /** Paints beneath the owner, in the owner's coordinates, from its first opaque parent (or its top-level one). */
    static void paint (const juce::Component& owner, juce::Graphics& g);

    /** True when what lies beneath the owner is its parents' own painting alone: no visible earlier sibling of the
        owner, nor of a parent up to the first opaque one, overlaps it. Such a backdrop changes only when the owner
        moves among its parents or a parent changes its look. */
    static bool isParentsOnly (const juce::Component& owner);

    /** The first opaque parent of the owner (or its top-level one), and where the owner lies in it; null for a
        component without a parent. */
    static const juce::Component* findOpaqueParent (const juce::Component& owner, juce::Point<int>& position);

private:
    /** Paints the parent of the child and the parent's children below the child, clipped to the child. */
    static void paintBeneath (const juce::Component& child, juce::Graphics& g);
};
