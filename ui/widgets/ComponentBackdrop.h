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

    /** Paints beneath the owner as paint does, but for the owner's own earlier siblings; paintSiblings then paints
        the rest. */
    static void paintParents (const juce::Component& owner, juce::Graphics& g);

    /** Paints the earlier siblings of the owner that lie beneath it, in the owner's coordinates. */
    static void paintSiblings (const juce::Component& owner, const juce::Array<juce::Component*>& siblings,
                               juce::Graphics& g);

    /** The visible earlier siblings of the owner that overlap it, in the order they paint. */
    static juce::Array<juce::Component*> findSiblingsBeneath (const juce::Component& owner);

    /** The first opaque parent of the owner (or its top-level one), and where the owner lies in it; null for a
        component without a parent. */
    static juce::Component* findOpaqueParent (const juce::Component& owner, juce::Point<int>& position);

private:
    /** Paints the parent of the child and what lies beneath the parent, clipped to the child. */
    static void paintBeneath (const juce::Component& child, juce::Graphics& g);
};
