/*
 * Builds the path and name helpers on what a concrete map answers.
 */
#include "Ntwk_QX_Maps.h"

int Ntwk_QX_Maps::nameToId (const juce::String& name) const
{
    const auto found = nameTable.find (name);
    return found != nameTable.end() ? found->second : -1;
}

bool Ntwk_QX_Maps::isRoot (void* object)
{
    // The root is looked up anew on each call, so the answer follows the map if its root object
    // changes.
    return object == pathToObject ("/");
}

juce::String Ntwk_QX_Maps::propertyPath (void* object, int propertyId)
{
    return propertyPath (objectToPath (object), propertyId);
}

juce::String Ntwk_QX_Maps::propertyPath (juce::String objectPath, int propertyId)
{
    if (! objectPath.endsWithChar ('/'))
        objectPath << "/";

    return objectPath + idToName (propertyId);
}
