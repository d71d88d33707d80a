#include "ui/widgets/ComponentBackdrop.h"

void ComponentBackdrop::paint (const juce::Component& owner, juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState state (g);

    if (g.reduceClipRegion (owner.getLocalBounds()))
        paintBeneath (owner, g);
}

bool ComponentBackdrop::isParentsOnly (const juce::Component& owner)
{
    for (auto* child = &owner; auto* parent = child->getParentComponent(); child = parent)
    {
        for (auto* sibling : parent->getChildren())
        {
            if (sibling == child)
                break;

            if (sibling->isVisible() && sibling->getBounds().intersects (child->getBounds()))
                return false;
        }

        if (parent->isOpaque())
            break;
    }

    return true;
}

const juce::Component* ComponentBackdrop::findOpaqueParent (const juce::Component& owner, juce::Point<int>& position)
{
    position = {};
    const juce::Component* found = nullptr;

    for (auto* child = &owner; auto* parent = child->getParentComponent(); child = parent)
    {
        position += child->getPosition();
        found = parent;

        if (parent->isOpaque())
            break;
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

    if (! parent->isOpaque())
        paintBeneath (*parent, g);

    {
        juce::Graphics::ScopedSaveState parentState (g);
        parent->paint (g);
    }

    for (auto* sibling : parent->getChildren())
    {
        if (sibling == &child)
            break;

        if (sibling->isVisible() && sibling->getBounds().intersects (child.getBounds()))
        {
            juce::Graphics::ScopedSaveState siblingState (g);
            g.setOrigin (sibling->getPosition());

            if (g.reduceClipRegion (sibling->getLocalBounds()))
                sibling->paintEntireComponent (g, false);
        }
    }
}
