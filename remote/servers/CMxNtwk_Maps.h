#pragma once

#include "remote/network/Ntwk_Command.h"
#include "remote/servers/Ntwk_QX_Maps.h"

#include "model/CMxPropertyValue.h"

#include <array>
#include <memory>

/** The maps of the mixer network server: mixer object paths (CMxPath), the network name of each of the 216
    property ids, and the conversions of property values into JSON values and update commands.

    Objects are CMxBase pointers. A property path is the object's path and the property's network name, which
    may itself hold "." or "/" ("/mixer_0/input_2/effect.1/Power"). Names compare exactly.
*/
class CMxNtwk_Maps : public Ntwk_QX_Maps
{
public:
    /** Fills the name table with every property's network name. */
    CMxNtwk_Maps();

    /** The object a complete object path names ("." is the root), or null. */
    void* pathToObject (const juce::String& path) override;

    /** The deepest object the path reaches and the property its rest names; null when the rest is empty or
        names no property. */
    void* pathToProperty (const juce::String& path, int& propertyId) override;

    /** The object's path ("/" for the root, "/mixer_0/input_3" below it). */
    juce::String objectToPath (void* object) override;

    /** Appends the ids of the object's kPropExportedProperties list, in order; ids outside the table are left
        out. */
    void parseIDList (void* object, juce::Array<int>& ids) override;

    /** The network name of a property's value type: "bool", "float", "int32", "string", "pointer", "int64",
        "list", "dictionary"; empty for an id out of range. */
    juce::String typeName (int propertyId) override;

    /** The network name of a property id; "Unknown" outside the table. */
    juce::String idToName (int propertyId) override;

    //==============================================================================
    /** The JSON value of a property's value, by its value type (answerData); false (nothing written) for the types
        that have none (object ids, name lists). */
    static bool valueToVar (const CMxPropertyValue& value, juce::var& result);

    /** The data an update carries for a property's value, by its value type; void for the types that are not
        sent as updates (object ids, 64-bit integers, name lists). */
    static juce::var updateData (const CMxPropertyValue& value);

    /** The data that answers a get or a set of a property's value: updateData, and a 64-bit integer's value. */
    static juce::var answerData (const CMxPropertyValue& value);

    /** A data command answering with a property's value for a path (answerData); null where that is void. */
    static std::unique_ptr<Ntwk_Command_Update> makeUpdate (const Ntwk_Path& path, const CMxPropertyValue& value);

    /** The text of a property's value for a "values" list: "true"/"false", the number's "%.9g" text, the decimal
        integer, the text itself; empty for object ids, object types, pointers and name lists. */
    static juce::String valueToText (const CMxPropertyValue& value);
};
