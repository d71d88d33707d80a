/*
 * Reads and changes the properties of components for the automation server, and finds the mixin
 * responsible for each. A registry maps component addresses to mixins; constructors add to it,
 * destructors remove from it, and forComponent falls back to one shared mixin when it finds no
 * entry. The operations work on the target passed in, not on the registered component, which is
 * what lets the shared mixin serve them all. The registry has no lock, so it relies on being used
 * from one thread.
 */
#include "JSrvr_Object.h"

#include "remote/network/Ntwk_Command.h"
#include "ui/automation/JSrvr_PropertyID.h"
#include "ui/automation/JSrvr_ScreenLimits.h"

#include <map>

namespace
{
std::map<const juce::Component*, JSrvr_Object*>& registry()
{
    static std::map<const juce::Component*, JSrvr_Object*> mixins;
    return mixins;
}

/** The name a test tool finds a component by: its own name, else the title it gives accessibility clients, which
    is how the items of a pop-up menu (nameless components) tell their text. */
juce::String nameOf (juce::Component& component)
{
    if (component.getName().isNotEmpty())
        return component.getName();

    if (auto* handler = component.getAccessibilityHandler())
        return handler->getTitle();

    return {};
}
} // namespace

JSrvr_Object::JSrvr_Object (juce::Component* componentToServe)
    : component (componentToServe)
{
    // emplace keeps an existing entry, so a second mixin for the same component is built but
    // forComponent does not return it.
    if (component != nullptr)
        registry().emplace (component, this);
}

JSrvr_Object::~JSrvr_Object()
{
    if (component == nullptr)
        return;

    // The comparison with this protects the first mixin's entry when a second, unregistered one
    // for the same component is destroyed.
    if (const auto found = registry().find (component); found != registry().end() && found->second == this)
        registry().erase (found);
}

JSrvr_Object& JSrvr_Object::forComponent (const juce::Component* target)
{
    if (const auto found = registry().find (target); target != nullptr && found != registry().end())
        return *found->second;

    // Built without a component, this mixin never enters the registry, and its destructor leaves
    // the registry alone.
    static JSrvr_Object defaultMixin (nullptr);
    return defaultMixin;
}

void JSrvr_Object::getPropertyIDs (juce::Component* target, juce::Array<int>& ids)
{
    ids.clear();

    if (target == nullptr)
        return;

    if (target->getComponentID().isNotEmpty())
        ids.add (kJSrvrPropID);

    // "state" lies outside this range, so a widget that serves it has to override this method and
    // add the id.
    for (int id = kJSrvrPropVisible; id <= kJSrvrPropHeight; ++id)
        ids.add (id);

    if (nameOf (*target).isNotEmpty())
        ids.add (kJSrvrPropName);
}

int JSrvr_Object::setProperty (juce::Component* target, int propertyId, const Ntwk_Command& set)
{
    if (target == nullptr)
        return kJSrvrCannotSet;

    int number = 0;
    bool flag = false;
    juce::String text;

    if (set.GetDataInt (number))
    {
        // The two flags choose among four limits: x is a horizontal position, y a vertical
        // position, width a horizontal size and height a vertical size.
        const bool horizontal = propertyId == kJSrvrPropX || propertyId == kJSrvrPropWidth;
        const bool isPosition = propertyId == kJSrvrPropX || propertyId == kJSrvrPropY;

        if (isPosition ? ! JSrvr_ScreenLimits::allowsPosition (number, horizontal)
                       : ! JSrvr_ScreenLimits::allowsSize (number, horizontal))
            return kJSrvrCannotSet;

        switch (propertyId)
        {
            // Each JUCE call sets a pair of values, so the other one is read back to keep it: x =
            // 40 on a component at (10, 20) moves it to (40, 20).
            case kJSrvrPropX: target->setTopLeftPosition (number, target->getY()); return kJSrvrDone;
            case kJSrvrPropY: target->setTopLeftPosition (target->getX(), number); return kJSrvrDone;
            case kJSrvrPropWidth: target->setSize (number, target->getHeight()); return kJSrvrDone;
            case kJSrvrPropHeight: target->setSize (target->getWidth(), number); return kJSrvrDone;
            default: return kJSrvrCannotSet;
        }
    }

    // An int never gets this far: sent for "visible", it was refused in the branch above.
    if (set.GetDataBool (flag))
    {
        if (propertyId != kJSrvrPropVisible)
            return kJSrvrCannotSet;

        target->setVisible (flag);
        return kJSrvrDone;
    }

    // Text is accepted for the ID alone, which keeps the served name read only.
    if (set.GetDataString (text) && propertyId == kJSrvrPropID)
    {
        target->setComponentID (text);
        return kJSrvrDone;
    }

    return kJSrvrCannotSet;
}

bool JSrvr_Object::getIntProperty (juce::Component* target, int propertyId, int& value)
{
    if (target == nullptr)
        return false;

    switch (propertyId)
    {
        case kJSrvrPropX: value = target->getX(); return true;
        case kJSrvrPropY: value = target->getY(); return true;
        case kJSrvrPropWidth: value = target->getWidth(); return true;
        case kJSrvrPropHeight: value = target->getHeight(); return true;
        // The caller's value stays untouched when false is returned.
        default: return false;
    }
}

bool JSrvr_Object::getBoolProperty (juce::Component* target, int propertyId, bool& value)
{
    if (target == nullptr || propertyId != kJSrvrPropVisible)
        return false;

    value = target->isVisible();
    return true;
}

bool JSrvr_Object::getStringProperty (juce::Component* target, int propertyId, juce::String& value)
{
    if (target == nullptr || (propertyId != kJSrvrPropID && propertyId != kJSrvrPropName))
        return false;

    value = propertyId == kJSrvrPropID ? target->getComponentID() : nameOf (*target);
    return true;
}

juce::String JSrvr_Object::getPropertyString (juce::Component* target, int propertyId)
{
    int number = 0;
    bool flag = false;
    juce::String text;

    // These getters are virtual, so a subclass that serves one more property in any of them gets
    // its text form here as well.
    if (getIntProperty (target, propertyId, number))
        return juce::String (number);

    if (getBoolProperty (target, propertyId, flag))
        return flag ? "1" : "0";

    if (getStringProperty (target, propertyId, text))
        return text;

    return {};
}

int JSrvr_Object::getNumChildren (juce::Component* target)
{
    return target != nullptr ? target->getNumChildComponents() : 0;
}

juce::Component* JSrvr_Object::getChild (juce::Component* target, int index)
{
    // An index out of range gives null, which ends the path walk in JSrvr_Maps.
    return target != nullptr ? target->getChildComponent (index) : nullptr;
}

void JSrvr_Object::getPropertyValues (juce::Component*, int, juce::var&) {}

void JSrvr_Object::getCommands (juce::DynamicObject&) {}

int JSrvr_Object::execute (const juce::var&)
{
    return kJSrvrNotSupported;
}
