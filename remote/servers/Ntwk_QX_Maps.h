#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** The translation between the paths of an object-tree server and its objects and property ids.

    Objects are opaque pointers the concrete maps hand out and take back; the server never looks inside them.
    A property path is the object's path, "/" and the property's name ("/mixer_0/Name"; the root's properties
    read "/Networking"). A concrete map fills the name table in its constructor and answers the rest.
*/
class Ntwk_QX_Maps
{
public:
    virtual ~Ntwk_QX_Maps() = default;

    /** The object a path names, or null. */
    virtual void* pathToObject (const juce::String& path) = 0;

    /** The object and property id a property path names; null (the id then means nothing) when it names no
        property. */
    virtual void* pathToProperty (const juce::String& path, int& propertyId) = 0;

    /** The path of an object; empty for an object that has none. */
    virtual juce::String objectToPath (void* object) = 0;

    /** Appends the ids of the properties the object exposes, in the object's order. */
    virtual void parseIDList (void* object, juce::Array<int>& ids) = 0;

    /** The name of a property's value type. */
    virtual juce::String typeName (int propertyId) = 0;

    /** The name of a property id; "Unknown" when the id has none. */
    virtual juce::String idToName (int propertyId) = 0;

    //==============================================================================
    /** The id of a property name (exact, case-sensitive); -1 when the name is unknown. */
    int nameToId (const juce::String& name) const;

    /** True when the object is the one the path "/" names. */
    bool isRoot (void* object);

    /** The object's path, "/" unless it already ends with one, and the property's name. */
    juce::String propertyPath (void* object, int propertyId);

    /** The same for an object whose path the caller already has (objectToPath). */
    juce::String propertyPath (juce::String objectPath, int propertyId);

protected:
    /** Enters a name for an id into the name table (constructors of concrete maps). */
    void addName (const juce::String& name, int propertyId) { nameTable[name] = propertyId; }

private:
    std::map<juce::String, int> nameTable;
};
