#include "Rack_KeyboardFocus.h"

Rack_KeyboardFocus* Rack_KeyboardFocus::registry = nullptr;
int Rack_KeyboardFocus::lastFocusId = -1;

Rack_KeyboardFocus::Rack_KeyboardFocus()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);

    if (registry == nullptr)
        registry = this;

    juce::Desktop::getInstance().addFocusChangeListener (this);
}

Rack_KeyboardFocus::~Rack_KeyboardFocus()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);

    if (registry == this)
        registry = nullptr;

    targets.clear();
}

void Rack_KeyboardFocus::Register (int focusId, juce::Component* component)
{
    if (registry == nullptr || component == nullptr)
        return;

    // A registration whose component has gone makes room for a new one.
    auto& target = registry->targets[focusId];

    if (target == nullptr)
        target = component;
}

void Rack_KeyboardFocus::SetFocus (int focusId)
{
    if (registry == nullptr)
        return;

    const auto found = registry->targets.find (focusId);

    if (found == registry->targets.end() || found->second == nullptr)
        return;

    found->second->grabKeyboardFocus();
    lastFocusId = focusId;
}

int Rack_KeyboardFocus::GetFocusId()
{
    return lastFocusId;
}

bool Rack_KeyboardFocus::HasFocus (int focusId)
{
    if (registry == nullptr)
        return false;

    const auto found = registry->targets.find (focusId);
    return found != registry->targets.end() && found->second != nullptr && found->second->hasKeyboardFocus (true);
}

bool Rack_KeyboardFocus::hitTest (int, int)
{
    return false;
}

juce::RectangleList<int> Rack_KeyboardFocus::GetVisibleArea (juce::Component& focused) const
{
    auto* top = getParentComponent();

    if (top == nullptr || ! top->isParentOf (&focused))
        return {};

    // The component's area, cut by each of its parents' bounds and by the opaque parts of the siblings drawn in
    // front of it on the way up.
    juce::RectangleList<int> visible (getLocalArea (&focused, focused.getLocalBounds()));

    for (auto* child = &focused; child != top && ! visible.isEmpty(); child = child->getParentComponent())
    {
        auto* parent = child->getParentComponent();
        visible.clipTo (getLocalArea (parent, parent->getLocalBounds()));

        for (int i = parent->getIndexOfChildComponent (child) + 1; i < parent->getNumChildComponents(); ++i)
            if (auto* above = parent->getChildComponent (i); above != this)
                SubtractOpaqueParts (*above, getLocalArea (parent, parent->getLocalBounds()), visible);
    }

    return visible;
}

void Rack_KeyboardFocus::SubtractOpaqueParts (juce::Component& component, juce::Rectangle<int> clip,
                                              juce::RectangleList<int>& area) const
{
    if (! component.isVisible())
        return;

    // A child shows only within its parent.
    const auto bounds = getLocalArea (component.getParentComponent(), component.getBounds()).getIntersection (clip);

    if (bounds.isEmpty() || ! area.intersectsRectangle (bounds))
        return;

    if (component.isOpaque())
    {
        area.subtract (bounds);
        return;
    }

    for (auto* child : component.getChildren())
        SubtractOpaqueParts (*child, bounds, area);
}

void Rack_KeyboardFocus::paint (juce::Graphics& g)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || focused->getParentComponent() == nullptr)
        return;

    auto area = getLocalArea (focused, focused->getLocalBounds());

    if (HasFocus (0))
        area = area.withTop (area.getBottom() - 20);

    if (! g.clipRegionIntersects (area))
        return;

    // Only where the component can be seen: not where a parent cuts it off (an editor scrolled out of its
    // viewport) nor under what is drawn in front of it (the presets over the editors).
    const auto visible = GetVisibleArea (*focused);

    if (visible.isEmpty() || ! g.reduceClipRegion (visible))
        return;

    g.setColour (juce::Colour (0xFFFFFF00).withAlpha (0.55f));
    g.drawRect (area, 1);
}

void Rack_KeyboardFocus::globalFocusChanged (juce::Component*)
{
    // The outline follows the focus wherever it moves.
    repaint();
}
