/*
 * Shows a button whose list is built afresh by its owner for each press, each automation set and
 * each request for the values. The class stores no item id: the owner knows the current choice,
 * and both a user's choice and an automation set end in its PopupItemChosen. The showing flag
 * lasts from the press until the menu's callback; it selects the frame and keeps a second list
 * from opening.
 */
#include "Rack_HoverPopup.h"

#include "rack/views/widgets/Rack_HoverPopupOwner.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "remote/network/Ntwk_Command.h"
#include "ui/automation/JSrvr_PropertyID.h"

namespace
{
/** The items of a menu that can be chosen, in menu order: no separators or headings. */
template <typename Function>
void forEachItem (juce::PopupMenu& menu, Function&& function)
{
    // Ends early once function returns true. The iterator does not descend into submenus, and id 0
    // is passed over because a menu reports 0 when it is closed without a choice.
    for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
    {
        const auto& item = items.getItem();

        if (! item.isSeparator && ! item.isSectionHeader && item.itemID > 0)
            if (function (item.itemID))
                return;
    }
}
} // namespace

//==============================================================================
Rack_HoverPopup::Item::Item (const juce::String& itemText, const juce::Drawable* itemIcon, bool isTicked)
    : text (itemText)
    , icon (itemIcon)
    , ticked (isTicked)
{
}

void Rack_HoverPopup::Item::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = 288;
    idealHeight = 60;
}

void Rack_HoverPopup::Item::paint (juce::Graphics& g)
{
    // At the ideal 288 x 60 the tick lies in x 10 to 30, the icon in 46 to 94, and the text starts
    // at 110 with 178 left for it.
    const int w = getWidth(), h = getHeight();
    const auto font = Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::body, Rack_LookAndFeel::TextStyle::light);

    if (isItemHighlighted())
        g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::selectionFill));

    if (ticked)
    {
        const auto tick = getLookAndFeel().getTickShape (1.0f);
        const auto area =
            juce::Rectangle<float> (10.0f, ((float) h - font.getHeight()) / 2.0f, 20.0f, font.getHeight());
        g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
        g.fillPath (tick, tick.getTransformToScaleToFit (area, true));
    }

    if (icon != nullptr)
        icon->drawWithin (g, juce::Rectangle<int> (46, 0, h - 12, h).toFloat(), juce::RectanglePlacement::centred,
                          1.0f);

    if (text.isNotEmpty())
    {
        g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
        g.setFont (font);
        Rack_LookAndFeel::DrawFittedText (g, text, h + 50, 0, w - (h + 50), h, juce::Justification::centredLeft, 0);
    }
}

//==============================================================================
Rack_HoverPopup::Rack_HoverPopup (Rack_HoverPopupOwner* popupOwner)
    : JSrvr_Object (this)
    , owner (popupOwner)
{
}

Rack_HoverPopup::~Rack_HoverPopup() = default;

void Rack_HoverPopup::SetText (const juce::String& newText)
{
    if (newText != text)
    {
        text = newText;
        repaint();
    }
}

void Rack_HoverPopup::SetIcon (const juce::Drawable* newIcon)
{
    // Compares pointers, so a picture altered in place causes no repaint here. The icon must
    // outlive its use, as paint draws through this pointer.
    if (newIcon != icon)
    {
        icon = newIcon;
        repaint();
    }
}

void Rack_HoverPopup::mouseEnter (const juce::MouseEvent&) {}

void Rack_HoverPopup::mouseDown (const juce::MouseEvent&)
{
    if (owner == nullptr || showing)
        return;

    // Set before the owner fills the menu; the callback below is what clears it.
    showing = true;
    repaint();

    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    owner->FillPopupMenu (*this, menu);

    // The list shows without a loop of its own. The popup may have gone by the time it closes (a window rebuilt
    // meanwhile), and with it the choice.
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetScreenArea (getScreenBounds()).withMinimumWidth (getWidth()),
        [self = juce::Component::SafePointer<Rack_HoverPopup> (this)] (int chosen)
        {
            if (self == nullptr)
                return;

            // 0 means that the list was closed without a choice: the owner hears nothing, but the
            // flag below is still cleared.
            if (chosen > 0)
                self->owner->PopupItemChosen (*self, chosen);

            // Tested again because the owner may have deleted this popup while handling the
            // choice.
            if (self != nullptr)
            {
                self->showing = false;
                self->repaint();
            }
        });
}

void Rack_HoverPopup::paint (juce::Graphics& g)
{
    // The frame is inset by 6 on each side; its upper two thirds hold the icon and the rest the
    // text. For 120 x 102: a is 90, b is 60 and c is 108, so the icon takes 40 x 60 at (40, 6),
    // centred across the width, and the text takes the 30 rows from 66 down to the frame's lower
    // edge at 96.
    const int a = getHeight() - 12;
    const int b = (2 * a) / 3;
    const int c = getWidth() - 12;

    Rack_LookAndFeel::DrawFrameImage (g, showing ? 28 : 24, 6, 6, c, a);

    if (const auto* arrow = Rack_Images::GetDrawable (Rack_Image_ArrowDown))
        arrow->drawWithin (g, { 16.0f, 0.0f, 20.0f, (float) a }, juce::RectanglePlacement::centred, 1.0f);

    if (icon != nullptr)
        icon->drawWithin (g, juce::Rectangle<int> ((c - b + 20) / 2 + 6, 6, b - 20, b).toFloat(),
                          juce::RectanglePlacement::centred, 1.0f);

    if (text.isNotEmpty())
    {
        g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
        g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::body, Rack_LookAndFeel::TextStyle::light));
        Rack_LookAndFeel::DrawFittedText (g, text, 6, b + 6, c, a - b, juce::Justification::centredTop, 0);
    }
}

void Rack_HoverPopup::getPropertyIDs (juce::Component* component, juce::Array<int>& ids)
{
    JSrvr_Object::getPropertyIDs (component, ids);
    ids.add (kJSrvrPropState);
}

int Rack_HoverPopup::setProperty (juce::Component* component, int propertyId, const Ntwk_Command& set)
{
    if (propertyId != kJSrvrPropState)
        return JSrvr_Object::setProperty (component, propertyId, set);

    int itemId = 0;

    // Tested before the owner, so a value that is no integer gets this answer even from a popup
    // without one.
    if (! set.GetDataInt (itemId))
        return kNotAnInteger;

    if (owner == nullptr)
        return kNoOwner;

    // A menu that is filled but not shown, so the id is checked against what a press would offer
    // now.
    juce::PopupMenu menu;
    owner->FillPopupMenu (*this, menu);
    bool found = false;
    // The assignment is also the answer that ends the walk. With items 3, 5 and 9 and a set to 5,
    // it stops at 5; going on to 9 would turn found false again.
    forEachItem (menu, [&] (int id) { return found = (id == itemId); });

    if (! found)
        return kNoSuchItem;

    // No list opens and the showing flag stays as it is; the owner has handled the choice before
    // the client gets its answer.
    owner->PopupItemChosen (*this, itemId);
    return kJSrvrDone;
}

bool Rack_HoverPopup::getIntProperty (juce::Component* component, int propertyId, int& value)
{
    // Without an owner there is no current choice to ask for, so the base class answers.
    if (propertyId != kJSrvrPropState || owner == nullptr)
        return JSrvr_Object::getIntProperty (component, propertyId, value);

    value = owner->GetCurrentItemId (*this);
    return true;
}

void Rack_HoverPopup::getPropertyValues (juce::Component*, int propertyId, juce::var& result)
{
    if (propertyId != kJSrvrPropState || owner == nullptr || ! result.isObject())
        return;

    juce::PopupMenu menu;
    owner->FillPopupMenu (*this, menu);
    juce::Array<juce::var> values;

    forEachItem (menu,
                 [&] (int id)
                 {
                     auto* item = new juce::DynamicObject();
                     item->setProperty ("value", id);
                     // The name comes from the owner because a custom row such as Item draws its
                     // text itself and keeps it private.
                     item->setProperty ("string", owner->GetItemText (*this, id));
                     values.add (juce::var (item));
                     // False keeps the walk going, so each item is listed.
                     return false;
                 });

    result.getDynamicObject()->setProperty ("values", values);
}
