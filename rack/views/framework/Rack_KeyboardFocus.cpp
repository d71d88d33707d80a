#include "Rack_KeyboardFocus.h"

Rack_KeyboardFocus* Rack_KeyboardFocus::registry = nullptr;
int Rack_KeyboardFocus::lastFocusId = -1;

Rack_KeyboardFocus::Rack_KeyboardFocus()
{
    JUCE_ASSERT_MESSAGE_THREAD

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
    JUCE_ASSERT_MESSAGE_THREAD

    if (registry == nullptr || component == nullptr)
        return;

    // A registration whose component has gone makes room for a new one.
    auto& target = registry->targets[focusId];

    if (target == nullptr)
        target = component;
}

void Rack_KeyboardFocus::SetFocus (int focusId)
{
    JUCE_ASSERT_MESSAGE_THREAD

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
    JUCE_ASSERT_MESSAGE_THREAD

    return lastFocusId;
}

bool Rack_KeyboardFocus::HasFocus (int focusId)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (registry == nullptr)
        return false;

    const auto found = registry->targets.find (focusId);
    return found != registry->targets.end() && found->second != nullptr && found->second->hasKeyboardFocus (true);
}

bool Rack_KeyboardFocus::hitTest (int, int)
{
    return false;
}

void Rack_KeyboardFocus::paint (juce::Graphics& g)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == nullptr || focused->getParentComponent() == nullptr)
        return;

    auto area = getLocalArea (focused->getParentComponent(), focused->getBounds());

    if (HasFocus (0))
        area = area.withTop (area.getBottom() - 20);

    g.setColour (juce::Colour (0xFFFFFF00).withAlpha (0.55f));
    g.drawRect (area, 1);
}

void Rack_KeyboardFocus::globalFocusChanged (juce::Component*)
{
    // The outline follows the focus wherever it moves.
    repaint();
}
