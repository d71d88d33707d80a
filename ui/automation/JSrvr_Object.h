#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class Ntwk_Command;

/** How a component takes part in the UI-automation server: its properties (id, visible, x, y, width, height),
    its children and its commands.

    Every component is served: one without a mixin of its own gets the shared default mixin. A widget that
    serves more (a "state" property) derives from this class and constructs it with itself; the first mixin of
    a component stays registered until it is destroyed. Every operation takes the component, so one mixin can
    serve any component. Message thread only.
*/
class JSrvr_Object
{
public:
    /** A mixin for the component (null: a mixin of no component). */
    explicit JSrvr_Object (juce::Component* component);
    /** Unregisters the component. */
    virtual ~JSrvr_Object();

    /** The component's own mixin, else the shared default mixin; never null. */
    static JSrvr_Object& forComponent (const juce::Component* component);

    /** The ids served: 0 when the ID text is not empty, then 1 to 5, and 7 when the component has a name. */
    virtual void getPropertyIDs (juce::Component* component, juce::Array<int>& ids);
    /** Sets a property from a set command: ints for x, y, width and height, a bool for visible, a text for id;
        0, or 2000 for a value of the wrong kind or a size or position beyond what the displays can show. */
    virtual int setProperty (juce::Component* component, int propertyId, const Ntwk_Command& set);
    virtual bool getIntProperty (juce::Component* component, int propertyId, int& value);
    virtual bool getBoolProperty (juce::Component* component, int propertyId, bool& value);
    virtual bool getStringProperty (juce::Component* component, int propertyId, juce::String& value);
    /** The value as text: an int in decimal, a bool as "1" or "0", a text as it is. */
    virtual juce::String getPropertyString (juce::Component* component, int propertyId);
    virtual int getNumChildren (juce::Component* component);
    virtual juce::Component* getChild (juce::Component* component, int index);
    /** Adds a property's further description (its value list) to the result; nothing here. */
    virtual void getPropertyValues (juce::Component* component, int propertyId, juce::var& result);
    /** Adds the commands to the result; nothing here. */
    virtual void getCommands (juce::DynamicObject& result);
    /** Runs a posted command; 2002 here. */
    virtual int execute (const juce::var& data);

private:
    juce::Component* const component;

    JUCE_DECLARE_NON_COPYABLE (JSrvr_Object)
};
