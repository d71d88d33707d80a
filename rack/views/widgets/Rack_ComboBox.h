#pragma once

#include "ui/automation/JSrvr_Object.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The rack's combo box: a framework combo box drawn with the rack's frame images (its own label and button stay
    hidden), an arrow, an optional picture before the text, and the text.

    For the UI-automation server it adds property 6 ("state"): the selected item id; setting it selects an item
    as a user's choice would, and its value list names every item that has a text. Its users set the public fields
    after construction. Message thread only.
*/
class Rack_ComboBox : public juce::ComboBox, public JSrvr_Object
{
public:
    /** Answer of a "state" set that names no item. */
    static constexpr int kNoSuchItem = 2001;

    Rack_ComboBox();
    ~Rack_ComboBox() override = default;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void getPropertyIDs (juce::Component* component, juce::Array<int>& ids) override;
    int setProperty (juce::Component* component, int propertyId, const Ntwk_Command& set) override;
    bool getIntProperty (juce::Component* component, int propertyId, int& value) override;
    void getPropertyValues (juce::Component* component, int propertyId, juce::var& result) override;

    const juce::Drawable* image = nullptr; ///< picture drawn before the text (not owned)
    int imageWidth = 0;                    ///< width of the picture's place; 0 draws no picture
    juce::Font font;                       ///< the text's font
    int frameNormal = 24;                  ///< frame image when not pressed
    int framePressed = 28;                 ///< frame image while pressed

private:
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE (Rack_ComboBox)
};
