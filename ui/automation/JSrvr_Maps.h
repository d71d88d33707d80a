#pragma once

#include "remote/servers/Ntwk_QX_Maps.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The paths of the UI-automation server. "/" is the root (JSrvr_Root); "/N" is the desktop's top-level
    component N (a window); every further number segment names a child by index: "/2/5" is child 5 of window 2,
    "/2/5/x" its left edge, "/id" the root's id. A path with anything else in it names nothing. Paths are only
    ever resolved by walking the live component tree, so nothing from a client is taken as an address. */
class JSrvr_Maps : public Ntwk_QX_Maps
{
public:
    JSrvr_Maps();

    /** The component a path names, or null. */
    static juce::Component* findComponent (const juce::String& path);
    /** The path of a component ("/" for the root's own component); empty for null. */
    static juce::String pathOf (const juce::Component* component);

    void* pathToObject (const juce::String& path) override;
    void* pathToProperty (const juce::String& path, int& propertyId) override;
    juce::String objectToPath (void* object) override;
    void parseIDList (void* object, juce::Array<int>& ids) override;
    juce::String typeName (int propertyId) override;
    juce::String idToName (int propertyId) override;
};
