/*
 * Paints into a component what its ancestors and earlier siblings show at its place. paintBeneath
 * climbs parent by parent until one is opaque or none is left, and paints on the way back, so the
 * farthest layer comes first. Each level moves the origin by a component's position and narrows
 * the clip, inside a saved state that undoes both.
 */
#include "ui/widgets/ComponentBackdrop.h"

void ComponentBackdrop::paint (const juce::Component& owner, juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);

    if (g.reduceClipRegion (owner.getLocalBounds()))
    {
        paintBeneath (owner, g);
        paintSiblings (owner, findSiblingsBeneath (owner), g);
    }
}

juce::Component* ComponentBackdrop::findOpaqueParent (const juce::Component& owner, juce::Point<int>& position)
{
    position = {};
    juce::Component* found = nullptr;

    // Positions add up on the way: an owner at (5, 5) in a clear panel at (10, 20) of an opaque
    // window gives (15, 25).
    for (auto* child = &owner; auto* parent = child->getParentComponent(); child = parent)
    {
        position += child->getPosition();
        found = parent;

        if (parent->isOpaque())
            break;
    }

    return found;
}

void ComponentBackdrop::paintParents (const juce::Component& owner, juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);

    if (g.reduceClipRegion (owner.getLocalBounds()))
        paintBeneath (owner, g);
}

void ComponentBackdrop::paintSiblings (const juce::Component& owner, const juce::Array<juce::Component*>& siblings,
                                       juce::Graphics& g)
{
    auto* parent = owner.getParentComponent();

    if (parent == nullptr || siblings.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    // This switches to the parent's coordinates, in which the siblings are placed. For an owner at
    // (30, 10), a sibling at (20, 5) starts at (-10, -5) in the owner.
    g.setOrigin (-owner.getPosition());

    // The framework clips every component to its parent's bounds.
    if (g.reduceClipRegion (parent->getLocalBounds().getIntersection (owner.getBounds())))
    {
        for (auto* sibling : siblings)
        {
            // Origins accumulate, so each sibling needs its own state to start again from the
            // parent's origin.
            juce::Graphics::ScopedSaveState siblingState (g);
            g.setOrigin (sibling->getPosition());

            if (g.reduceClipRegion (sibling->getLocalBounds()))
                sibling->paintEntireComponent (g, false);
        }
    }
}

juce::Array<juce::Component*> ComponentBackdrop::findSiblingsBeneath (const juce::Component& owner)
{
    juce::Array<juce::Component*> found;

    if (auto* parent = owner.getParentComponent())
    {
        for (auto* sibling : parent->getChildren())
        {
            // Children are held from back to front, so those after the owner paint over it and do
            // not belong to its backdrop.
            if (sibling == &owner)
                break;

            if (sibling->isVisible() && sibling->getBounds().intersects (owner.getBounds()))
                found.add (sibling);
        }
    }

    return found;
}

void ComponentBackdrop::paintBeneath (const juce::Component& child, juce::Graphics& g)
{
    auto* parent = child.getParentComponent();

    if (parent == nullptr)
        return;

    jassert (! parent->isTransformed() && parent->getAlpha() >= 1.0f);

    juce::Graphics::ScopedSaveState state (g);
    g.setOrigin (-child.getPosition());

    // The framework clips every component to its parent's bounds.
    if (! g.reduceClipRegion (parent->getLocalBounds()))
        return;

    // A parent that is not opaque lets what is behind it show, so that is painted first, then the
    // parent's earlier siblings, then the parent itself.
    if (! parent->isOpaque())
    {
        paintBeneath (*parent, g);
        paintSiblings (*parent, findSiblingsBeneath (*parent), g);
    }

    juce::Graphics::ScopedSaveState parentState (g);
    // Only the parent's own paint runs: painting it entirely would also draw its children, the
    // child included.
    parent->paint (g);
}
