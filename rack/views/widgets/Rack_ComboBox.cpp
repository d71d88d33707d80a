/*
 * Paints a framework combo box by hand and offers its selection to automation clients. The mouse
 * handlers keep the pressed flag that paint turns into a frame, then let the framework open and
 * track the list. Automation works with item ids, not positions, and a set goes through the
 * framework's own selection, so the box's listeners hear of it.
 */
#include "Rack_ComboBox.h"

#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "remote/network/Ntwk_Command.h"
#include "ui/automation/JSrvr_PropertyID.h"

Rack_ComboBox::Rack_ComboBox()
    : juce::ComboBox (juce::String())
    , JSrvr_Object (this)
    , font (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::body, Rack_LookAndFeel::TextStyle::light))
{
}

void Rack_ComboBox::mouseDown (const juce::MouseEvent& event)
{
    pressed = true;
    juce::ComboBox::mouseDown (event);
}

void Rack_ComboBox::mouseUp (const juce::MouseEvent& event)
{
    pressed = false;
    juce::ComboBox::mouseUp (event);
}

void Rack_ComboBox::paint (juce::Graphics& g)
{
    // Being disabled wins over being pressed.
    const int frame = isEnabled() ? (pressed ? framePressed : frameNormal) : 26;
    Rack_LookAndFeel::DrawFrameImage (g, frame, 0, 0, getWidth(), getHeight());

    // The left edge of what is still to be drawn. With the arrow and a picture 40 wide it goes 0,
    // 30, 90; in a box 200 wide the text then runs from 96 to 194.
    int x = 0;

    if (const auto* arrow = Rack_Images::GetDrawable (Rack_Image_ArrowDown))
    {
        arrow->drawWithin (g, { 10.0f, 0.0f, 20.0f, (float) getHeight() }, juce::RectanglePlacement::centred, 1.0f);
        x = 30;
    }

    if (image != nullptr && imageWidth > 0)
    {
        image->drawWithin (g, juce::Rectangle<int> (x + 10, 0, imageWidth, getHeight()).toFloat(),
                           juce::RectanglePlacement::centred, 1.0f);
        x += imageWidth + 20;
    }

    // A little room on both sides, so left-aligned text does not touch the arrow.
    g.setColour (
        Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    Rack_LookAndFeel::DrawFittedText (g, getText(), x + 6, 0, getWidth() - x - 12, getHeight(), getJustificationType(),
                                      0);
}

void Rack_ComboBox::resized()
{
    // The framework lays out its children first, then they are hidden again. A hidden child gets
    // no clicks either, so a press lands on the box itself.
    juce::ComboBox::resized();

    // The box draws everything itself; the framework's label and button would only cover it.
    for (auto* child : getChildren())
        child->setVisible (false);
}

void Rack_ComboBox::getPropertyIDs (juce::Component* component, juce::Array<int>& ids)
{
    JSrvr_Object::getPropertyIDs (component, ids);
    ids.add (kJSrvrPropState);
}

int Rack_ComboBox::setProperty (juce::Component* component, int propertyId, const Ntwk_Command& set)
{
    int itemId = 0;

    if (propertyId != kJSrvrPropState || ! set.GetDataInt (itemId))
        return JSrvr_Object::setProperty (component, propertyId, set);

    // No item can have the id 0, so a set to 0 is refused here and cannot clear the selection.
    if (indexOfItemId (itemId) < 0)
        return kNoSuchItem;

    // Synchronous, so the listeners have run before the client gets its answer.
    setSelectedId (itemId, juce::sendNotificationSync);
    return kJSrvrDone;
}

bool Rack_ComboBox::getIntProperty (juce::Component* component, int propertyId, int& value)
{
    if (propertyId != kJSrvrPropState)
        return JSrvr_Object::getIntProperty (component, propertyId, value);

    // 0 when nothing is selected.
    value = getSelectedId();
    return true;
}

void Rack_ComboBox::getPropertyValues (juce::Component*, int propertyId, juce::var& result)
{
    if (propertyId != kJSrvrPropState || ! result.isObject())
        return;

    juce::Array<juce::var> values;

    for (int i = 0; i < getNumItems(); ++i)
    {
        const auto text = getItemText (i);

        if (text.isEmpty())
            continue;

        // The var made from it below holds a reference and so takes over ownership.
        auto* item = new juce::DynamicObject();
        item->setProperty ("value", getItemId (i));
        item->setProperty ("string", text);
        values.add (juce::var (item));
    }

    result.getDynamicObject()->setProperty ("values", values);
}
