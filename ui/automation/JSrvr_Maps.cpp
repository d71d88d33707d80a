/*
 * Translates between path texts and live components in both directions. A lookup splits the path
 * into segments and, except for the root, walks down from a desktop window, asking the mixin of
 * each component for the next child; pathOf climbs the parents instead. Objects leave here as void
 * pointers holding a juce::Component*, and objectToPath and parseIDList cast them back on that
 * assumption. Nothing is cached, so a path holds only while the order of windows and children
 * stays the same.
 */
#include "JSrvr_Maps.h"

#include "remote/network/Ntwk_Command.h"
#include "ui/automation/JSrvr_Object.h"
#include "ui/automation/JSrvr_PropertyID.h"
#include "ui/automation/JSrvr_Root.h"

namespace
{
// The array index is the property id, so the order here must follow JSrvr_PropertyID.
const char* const propertyNames[kJSrvrNumProperties] = {
    "id", "visible", "x", "y", "width", "height", "state", "name"
};

/** The segments of a path after its leading "/" (the text before it is ignored). */
juce::StringArray segmentsOf (juce::String path)
{
    Ntwk_RemoveTrailingSlash (path);
    juce::StringArray segments;
    // "/2/5" splits into "", "2" and "5"; dropping the first leaves the two numbers.
    segments.addTokens (path, "/", "");
    segments.remove (0);
    return segments;
}

bool isNumberSegment (const juce::String& segment, int& number)
{
    // Converting back catches what getIntValue lets through: "5a" and "05" both read as 5, and
    // neither equals "5".
    number = segment.getIntValue();
    return segment == juce::String (number);
}

/** The component named by the segments [0, count): none for no segments, else a window and children by index. */
juce::Component* walk (const juce::StringArray& segments, int count)
{
    int number = 0;

    if (count <= 0 || ! isNumberSegment (segments[0], number))
        return nullptr;

    auto* component = juce::Desktop::getInstance().getComponent (number);

    for (int i = 1; i < count && component != nullptr; ++i)
    {
        if (! isNumberSegment (segments[i], number))
            return nullptr;

        component = JSrvr_Object::forComponent (component).getChild (component, number);
    }

    return component;
}
} // namespace

JSrvr_Maps::JSrvr_Maps()
{
    for (int id = 0; id < kJSrvrNumProperties; ++id)
        addName (propertyNames[id], id);
}

juce::Component* JSrvr_Maps::findComponent (const juce::String& path)
{
    const auto segments = segmentsOf (path);

    if (segments.isEmpty())
        return nullptr;

    if (segments.size() == 1 && segments[0].isEmpty())
        return &JSrvr_Root::getInstance()->getComponent();

    return walk (segments, segments.size());
}

juce::String JSrvr_Maps::pathOf (const juce::Component* component)
{
    if (component == nullptr)
        return {};

    if (JSrvr_Root::isRootComponent (component))
        return "/";

    // The recursion builds the text from the window down: for child 5 of window 2 it returns "/2",
    // then adds "/5".
    if (auto* parent = component->getParentComponent())
        return pathOf (parent) + "/" + juce::String (parent->getIndexOfChildComponent (component));

    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i) == component)
            return "/" + juce::String (i);

    // The component is in no desktop window. Index -1 is out of range, so looking this path up
    // gives null.
    return "/-1";
}

void* JSrvr_Maps::pathToObject (const juce::String& path)
{
    return findComponent (path);
}

void* JSrvr_Maps::pathToProperty (const juce::String& path, int& propertyId)
{
    const auto segments = segmentsOf (path);

    if (segments.isEmpty())
        return nullptr;

    // For "/2/5/x" the last segment gives id 2, and the two segments before it lead to the
    // component.
    propertyId = nameToId (segments[segments.size() - 1]);

    if (propertyId < 0)
        return nullptr;

    if (segments.size() == 1)
        return &JSrvr_Root::getInstance()->getComponent();

    return walk (segments, segments.size() - 1);
}

juce::String JSrvr_Maps::objectToPath (void* object)
{
    return pathOf (static_cast<juce::Component*> (object));
}

void JSrvr_Maps::parseIDList (void* object, juce::Array<int>& ids)
{
    if (auto* component = static_cast<juce::Component*> (object))
        JSrvr_Object::forComponent (component).getPropertyIDs (component, ids);
}

juce::String JSrvr_Maps::typeName (int propertyId)
{
    if (propertyId == kJSrvrPropID || propertyId == kJSrvrPropName)
        return "string";

    if (propertyId == kJSrvrPropVisible)
        return "bool";

    // The range takes in "state" as an int, although JSrvr_Object itself does not serve it.
    return propertyId >= kJSrvrPropX && propertyId <= kJSrvrPropState ? "int32" : "";
}

juce::String JSrvr_Maps::idToName (int propertyId)
{
    return juce::isPositiveAndBelow (propertyId, (int) kJSrvrNumProperties) ? propertyNames[propertyId] : "Unknown";
}
