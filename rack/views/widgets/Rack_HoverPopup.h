#pragma once

#include "ui/automation/JSrvr_Object.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_HoverPopupOwner;

/** A framed button with an icon above its text that opens a list built by its owner when pressed (hovering over
    it changes nothing); the owner hears of the choice.

    For the UI-automation server it adds property 6 ("state"): the owner's current item id; setting it chooses
    the item as the user would, and its value list names each item of the owner's list by the owner's text.
    Message thread only.
*/
class Rack_HoverPopup : public juce::Component, public JSrvr_Object
{
public:
    /** Answers of a "state" set beside 0 and 2000. */
    static constexpr int kNoSuchItem = 2001;
    static constexpr int kNoOwner = 2002;
    static constexpr int kNotAnInteger = 2003;

    /** A row of the popup's list: tick, icon and text, 288 x 60 pixels. */
    class Item : public juce::PopupMenu::CustomComponent
    {
    public:
        /** A row with its text, icon (not owned, may be null) and tick. */
        Item (const juce::String& text, const juce::Drawable* icon, bool ticked);

        void getIdealSize (int& idealWidth, int& idealHeight) override;
        void paint (juce::Graphics& g) override;

    private:
        const juce::String text;
        const juce::Drawable* const icon;
        const bool ticked;
    };

    /** A popup of the owner (not owned, may be null). */
    explicit Rack_HoverPopup (Rack_HoverPopupOwner* owner);
    ~Rack_HoverPopup() override;

    /** Changes the text under the icon. */
    void SetText (const juce::String& newText);
    /** Changes the icon (not owned). */
    void SetIcon (const juce::Drawable* newIcon);

    const juce::String& GetText() const noexcept { return text; }

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    void getPropertyIDs (juce::Component* component, juce::Array<int>& ids) override;
    int setProperty (juce::Component* component, int propertyId, const Ntwk_Command& set) override;
    bool getIntProperty (juce::Component* component, int propertyId, int& value) override;
    void getPropertyValues (juce::Component* component, int propertyId, juce::var& result) override;

private:
    Rack_HoverPopupOwner* const owner;
    juce::String text;
    const juce::Drawable* icon = nullptr;
    bool showing = false;

    JUCE_DECLARE_NON_COPYABLE (Rack_HoverPopup)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Whether the list is open. */
    bool IsShowing() const noexcept { return showing; }
};
