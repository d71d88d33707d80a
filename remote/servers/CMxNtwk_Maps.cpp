/*
 * Translates between the mixer's objects and properties and the paths, names and values of the
 * network protocol. The constructor fills the name table that pathToProperty searches. Values
 * leave in two ways: answerData serves reads and builds on updateData, which leaves out 64-bit
 * values, while valueToText gives plain text. A void var means throughout that a value has no
 * network form.
 */
#include "CMxNtwk_Maps.h"

#include "mixer/objects/CMxPath.h"
#include "model/CMxBase.h"
#include "model/CMxPointerHandles.h"
#include "model/CMxValueBuffer.h"
#include "platform/text/NumberText.h"

namespace
{
CMxBase* objectOf (void* object)
{
    // The pointer must have been made from a CMxBase pointer; a void pointer carries no type to
    // check.
    return static_cast<CMxBase*> (object);
}
} // namespace

CMxNtwk_Maps::CMxNtwk_Maps()
{
    // Properties with an empty network name are not entered, so no path can reach them by name.
    for (int id = 0; id < kNumProperties; ++id)
        if (*CMxPropertyTable::GetNetworkName (id) != 0)
            addName (CMxPropertyTable::GetNetworkName (id), id);
}

//==============================================================================
void* CMxNtwk_Maps::pathToObject (const juce::String& path)
{
    // A single dot stands for the root.
    return CMxPath::FindObject (path == "." ? juce::String ("/") : path);
}

void* CMxNtwk_Maps::pathToProperty (const juce::String& path, int& propertyId)
{
    // FindObject leaves the part it did not use in the remainder, which is taken as the property
    // name. An empty remainder means the path names an object only.
    juce::String remainder;
    auto* object = CMxPath::FindObject (path, &remainder);

    if (object == nullptr || remainder.isEmpty())
        return nullptr;

    // For an unknown name the caller's id is overwritten with a negative number and the answer is
    // null. On the earlier return it is left untouched.
    propertyId = nameToId (remainder);
    return propertyId >= 0 ? object : nullptr;
}

juce::String CMxNtwk_Maps::objectToPath (void* object)
{
    return CMxPath::GetPath (objectOf (object));
}

void CMxNtwk_Maps::parseIDList (void* object, juce::Array<int>& ids)
{
    CMxValueBuffer value;

    // Without an object or a readable value the array stays as it was. Ids are otherwise appended,
    // so entries already in it remain: "12,40" adds 12 and then 40 if both are valid.
    if (object == nullptr || objectOf (object)->GetPropertyValue (kPropExportedProperties, value.data()) != kMxSuccess)
        return;

    for (const auto& piece : juce::StringArray::fromTokens (CMxValueBuffer::GetString (value.data()), ",", {}))
    {
        const int id = piece.getIntValue();

        if (CMxPropertyTable::IsValidId (id))
            ids.add (id);
    }
}

juce::String CMxNtwk_Maps::typeName (int propertyId)
{
    // Object ids and object types go by the name of a plain integer.
    switch (CMxPropertyTable::GetValueType (propertyId))
    {
        case kPTBoolean: return "bool";
        case kPTFloat: return "float";
        case kPTInt:
        case kPTObjectID:
        case kPTObjectType: return "int32";
        case kPTString: return "string";
        case kPTPointer: return "pointer";
        case kPTInt64: return "int64";
        case kPTReserved: return "list"; // no property has this type; the protocol still names it
        case kPTNameList: return "dictionary";
        default: return {};
    }
}

juce::String CMxNtwk_Maps::idToName (int propertyId)
{
    const auto* name = CMxPropertyTable::GetNetworkName (propertyId);
    return *name != 0 ? juce::String (name) : juce::String ("Unknown");
}

//==============================================================================
bool CMxNtwk_Maps::valueToVar (const CMxPropertyValue& value, juce::var& result)
{
    result = answerData (value);
    return ! result.isVoid();
}

juce::var CMxNtwk_Maps::answerData (const CMxPropertyValue& value)
{
    // A 64-bit value is read and answered, but its changes are not sent to subscribers: the application command,
    // which is one, is a trigger that reads as 0.
    return value.getType() == kPTInt64 ? juce::var ((juce::int64) value.asInt64()) : updateData (value);
}

juce::var CMxNtwk_Maps::updateData (const CMxPropertyValue& value)
{
    // Types without a case, such as name lists, give a void var, which valueToVar reports as false
    // and makeUpdate as null.
    switch (value.getType())
    {
        case kPTBoolean: return value.asBool();
        case kPTFloat: return (double) value.asFloat();
        case kPTInt:
        case kPTObjectType: return (int) value.asInt();
        case kPTString: return value.asString();
        // The client gets a handle in place of the address.
        case kPTPointer: return CMxPointerHandles::handleOf (value.asPointer());
        default: return {};
    }
}

std::unique_ptr<Ntwk_Command_Update> CMxNtwk_Maps::makeUpdate (const Ntwk_Path& address, const CMxPropertyValue& value)
{
    // Uses answerData, so a 64-bit value gets its update here. The caller must expect null.
    auto data = answerData (value);
    return data.isVoid() ? nullptr : std::make_unique<Ntwk_Command_Update> (address, data);
}

juce::String CMxNtwk_Maps::valueToText (const CMxPropertyValue& value)
{
    // A type without a case gives an empty text, which cannot be told from an empty string value.
    switch (value.getType())
    {
        case kPTBoolean: return value.asBool() ? "true" : "false";
        case kPTFloat: return NumberText::format (value.asFloat());
        case kPTInt: return juce::String (value.asInt());
        case kPTString: return value.asString();
        case kPTInt64: return juce::String ((juce::int64) value.asInt64());
        default: return {};
    }
}
