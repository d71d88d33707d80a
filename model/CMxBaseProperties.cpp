/*
 * Answers reads and writes of the properties the base itself handles, and describes properties as
 * JSON text. GetProperty and SetProperty do the bare access through CMxValueBuffer; id and null
 * checks, clamping, the dirty mark and notices belong to the set pipeline around them.
 * Descriptions combine the property table with the object's own default and end in
 * CMxJsonToCString, which allocates the text.
 */
#include "model/CMxBase.h"

// The base's own properties, their defaults, persistence and JSON descriptions.

#include "model/CMxValueBuffer.h"
#include "model/MixerServerTree.h"
#include "model/MixerSessionXml.h"
#include "platform/text/JsonText.h"
#include "platform/text/NumberText.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Integral numbers go into descriptions as JSON integers ("-144" rather than "-144.0").
juce::var jsonNumber (double value)
{
    // The bound stays below the int64 maximum of about 9.22e18, beyond which the cast is
    // undefined. 0.5 and values that are not finite stay doubles.
    if (std::isfinite (value) && value == std::floor (value) && std::abs (value) < 9.0e18)
        return juce::var ((juce::int64) value);

    return juce::var (value);
}
} // namespace

int CMxBase::GetPropertyDescription (int propertyId, char** description)
{
    if (! CMxPropertyTable::IsValidId (propertyId))
        return kMxErrProperty;

    if (description == nullptr)
        return kMxErrNotFound;

    return DescribeProperty (propertyId, description);
}

//==============================================================================
int CMxBase::GetProperty (int propertyId, void* value)
{
    switch (propertyId)
    {
        case kPropType: CMxValueBuffer::PutInt (value, objectType); return kMxSuccess;
        case kPropAbsoluteIndex:
        case kPropObjectID: CMxValueBuffer::PutInt (value, (int32_t) objectId); return kMxSuccess;
        case kPropParentRelativeIndex: CMxValueBuffer::PutInt (value, relativeIndex); return kMxSuccess;

        case kPropParentID:
            // The root has no parent to name, so the read fails instead of returning an id.
            if (objectType == kRoot)
                return kMxErrProperty;

            CMxValueBuffer::PutInt (value, (int32_t) parentId);
            return kMxSuccess;

        case kPropName: CMxValueBuffer::PutString (value, name); return kMxSuccess;

        case kPropExportedProperties:
        {
            // The set sorts the ids and drops duplicates: 9, 3 and 3 inserted give the text "3,9".
            std::set<int> ids;
            GetExportedProperties (ids);

            juce::StringArray texts;

            for (const auto id : ids)
                texts.add (juce::String (id));

            CMxValueBuffer::PutString (value, texts.joinIntoString (","));
            return kMxSuccess;
        }

        case kPropIsolate: CMxValueBuffer::PutBool (value, isolate); return kMxSuccess;
        default: return kMxErrProperty;
    }
}

int CMxBase::SetProperty (int propertyId, const void* value, uint32_t)
{
    // Type, ids and indices can be read but not set here: they fall to the default case.
    switch (propertyId)
    {
        case kPropName: name = CMxValueBuffer::GetString (value); return kMxSuccess;
        case kPropIsolate: isolate = CMxValueBuffer::GetBool (value); return kMxSuccess;
        default: return kMxErrProperty;
    }
}

int CMxBase::GetPropertyDefault (int, void*)
{
    // The base has no defaults. On this answer SetPropertyValue with kSetToDefault goes on with
    // the caller's value, clamped, and DescribeProperty leaves out the default key.
    return kMxErrProperty;
}

// FinishPropertyChange marks the session dirty for the properties that pass this test.
bool CMxBase::IsPersistentProperty (int propertyId)
{
    // The name, and the isolate state while sessions keep it, are written by WriteXmlProperties of every object.
    if (propertyId == kPropName || (propertyId == kPropIsolate && MixerServer::ShouldSaveIsolateState()))
        return true;

    const auto* info = CMxPropertyTable::GetInfo (propertyId);
    return info != nullptr && (info->flags & kPFPersistent) != 0;
}

int CMxBase::GetDeviceHwID (uint64_t* hardwareId)
{
    if (hardwareId == nullptr)
        return kMxErrNotFound;

    auto* mixer = FindAncestorOfType (this, kMixer);
    return mixer != nullptr ? mixer->GetDeviceHwID (hardwareId) : kMxErrNotFound;
}

//==============================================================================
void CMxBase::GetExportedProperties (std::set<int>& propertyIds)
{
    // Ids are added to the caller's set and nothing is cleared, so ids already in it are kept.
    propertyIds.insert (kPropType);
    propertyIds.insert (kPropParentRelativeIndex);
    propertyIds.insert (kPropName);
}

int CMxBase::DescribeProperty (int propertyId, char** description)
{
    const auto* info = CMxPropertyTable::GetInfo (propertyId);

    if (info == nullptr || description == nullptr)
        return kMxErrProperty;

    auto* object = new juce::DynamicObject();
    // The var shares ownership of the object: the early return in the switch frees it, and the raw
    // pointer stays usable while result lives.
    const juce::var result (object);
    bool flagKeys = true;

    switch (info->valueType)
    {
        case kPTBoolean: object->setProperty ("type", "bool"); break;

        case kPTFloat:
        {
            object->setProperty ("type", "float");
            object->setProperty ("min", jsonNumber (info->minimum));
            object->setProperty ("max", jsonNumber (info->maximum));

            alignas (8) char defaultValue[kMxValueBufferSize];

            // The default goes through text so that the description carries the decimal
            // NumberText::format gives, not the widened float: 0.1f as a double is about
            // 0.10000000149.
            if (GetDefaultValue (propertyId, defaultValue) == kMxSuccess)
                object->setProperty (
                    "default",
                    jsonNumber (NumberText::format (CMxValueBuffer::GetFloat (defaultValue)).getDoubleValue()));
            break;
        }

        case kPTInt:
        case kPTObjectType:
        case kPTInt64:
            object->setProperty ("type", "int");
            object->setProperty ("min", jsonNumber (info->minimum));
            object->setProperty ("max", jsonNumber (info->maximum));
            break;

        case kPTString: object->setProperty ("type", "string"); break;

        case kPTPointer:
            object->setProperty ("type", "pointer");
            object->setProperty ("readonly", true);
            // Readonly is already written; skipping the flag keys also leaves out noremote for
            // pointers.
            flagKeys = false;
            break;

        default: return kMxErrProperty; // object ids and name lists have no description
    }

    if (flagKeys)
    {
        if ((info->flags & kPFReadOnly) != 0)
            object->setProperty ("readonly", true);

        if ((info->flags & kPFNoRemote) != 0)
            object->setProperty ("noremote", true);
    }

    return CMxJsonToCString (result, description);
}

//==============================================================================

int CMxJsonToCString (const juce::var& value, char** text)
{
    if (text == nullptr)
        return kMxErrNotFound;

    // toRawUTF8 points into json, which must stay alive until the copy is done.
    const auto json = JsonText (value);
    const auto* utf8 = json.toRawUTF8();
    const auto length = std::strlen (utf8);

    *text = static_cast<char*> (std::malloc (length + 1));

    if (*text == nullptr)
        return kMxErrNotFound;

    // One byte more than the length brings the terminating zero along. The caller owns the block
    // and releases it with free.
    std::memcpy (*text, utf8, length + 1);
    return kMxSuccess;
}
