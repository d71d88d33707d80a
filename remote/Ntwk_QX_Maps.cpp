/*
 * Looks up property ids by name, with -1 for unknown names, and joins paths with one slash: "/"
 * gives "/x", "/a" gives "/a/x".
 */
#include "Ntwk_QX_Maps.h"

int Ntwk_QX_Maps::nameToId (const juce::String& name) const
{
    const auto found = nameTable.find (name);
    return found != nameTable.end() ? found->second : -1;
}

bool Ntwk_QX_Maps::isRoot (void* object)
{
    return object == pathToObject ("/");
}

juce::String Ntwk_QX_Maps::propertyPath (void* object, int propertyId)
{
    auto path = objectToPath (object);

    if (! path.endsWithChar ('/'))
        path << "/";

    return path + idToName (propertyId);
}
