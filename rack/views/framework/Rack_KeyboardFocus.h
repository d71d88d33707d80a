#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

/** The registry of the rack's keyboard-focus targets (focus id -> component) and a transparent overlay that
    outlines the component holding keyboard focus in yellow, where that component can be seen.

    The first overlay made while no registry exists becomes the process-wide registry (the first window's);
    the static operations work on it and do nothing while there is none. Focus ids: 0 channel-group navigator,
    1 channel-select navigator, 2 channel strip, 3-5 the assignment lists, 6-7 the snapshot lists. The overlay
    takes no mouse events. Message thread only.
*/
class Rack_KeyboardFocus : public juce::Component, private juce::FocusChangeListener
{
public:
    /** A transparent overlay; the registry when none exists. */
    Rack_KeyboardFocus();
    ~Rack_KeyboardFocus() override;

    /** Registers a component under a focus id; the first registration of an id stays while its component
        lives. */
    static void Register (int focusId, juce::Component* component);
    /** Gives keyboard focus to the component of the id, which becomes the last focus id; an id without a
        component changes nothing. */
    static void SetFocus (int focusId);
    /** The last focus id given focus, -1 before the first. */
    static int GetFocusId();
    /** Whether the component of the id, or one of its children, has keyboard focus. */
    static bool HasFocus (int focusId);

    /** The part of a component inside this overlay's parent that shows on screen, in this overlay's coordinates
        (where the outline may be drawn); empty for a component elsewhere. */
    juce::RectangleList<int> GetVisibleArea (juce::Component& focused) const;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;

private:
    void globalFocusChanged (juce::Component* focused) override;
    /** Takes from the area the parts of a component (or of its children) that paint every pixel they cover, within
        the clip (the parent's bounds, in this overlay's coordinates). */
    void SubtractOpaqueParts (juce::Component& component, juce::Rectangle<int> clip,
                              juce::RectangleList<int>& area) const;

    std::map<int, juce::Component::SafePointer<juce::Component>> targets;

    static Rack_KeyboardFocus* registry;
    static int lastFocusId;

    JUCE_DECLARE_NON_COPYABLE (Rack_KeyboardFocus)
};
