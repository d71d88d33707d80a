#pragma once

#include "model/CMxTypes.h"

namespace DMixer
{
/** The interface every mixer object offers to user interfaces, servers and commands.

    Values cross it in 1024-byte value buffers (see CMxValueBuffer); property ids are CMxPropertyID numbers and
    results are CMxResult codes. Callers hold objects through this interface (or CMxBase) and never delete them.
    The defaults here answer "not handled": CMxBase implements the whole interface. A setter's status cannot be
    dropped unnoticed: a caller acts on a refusal, passes it on, or discards it on purpose with (void).
*/
class CMxObject
{
public:
    virtual ~CMxObject() = default;

    /** Writes the current value of a property into the buffer. */
    virtual int GetPropertyValue (int /*propertyId*/, void* /*value*/) { return kMxErrProperty; }

    /** Writes the class default of a property into the buffer. */
    virtual int GetDefaultValue (int /*propertyId*/, void* /*value*/) { return kMxErrProperty; }

    /** Sets a property from the buffer, with the EditModeFlags of the writer. */
    [[nodiscard]] virtual int SetPropertyValue (int /*propertyId*/, const void* /*value*/, uint32_t /*flags*/)
    {
        return kMxErrProperty;
    }

    /** Hands out a one-line JSON description of a property, allocated with malloc; the caller frees it. */
    virtual int GetPropertyDescription (int /*propertyId*/, char** /*description*/) { return kMxErrProperty; }

    /** The value of a kPTInt property; 0 on a type mismatch or a failed read. */
    virtual int32_t GetIntValue (int /*propertyId*/) { return 0; }

    /** The value of a kPTBoolean property; false on a type mismatch or a failed read. */
    virtual bool GetBoolValue (int /*propertyId*/) { return false; }

    /** The value of a kPTFloat property; 0 on a type mismatch or a failed read. */
    virtual float GetFloatValue (int /*propertyId*/) { return 0.0f; }

    /** The value of a kPTInt64 property; 0 on a type mismatch or a failed read. */
    virtual int64_t GetInt64Value (int /*propertyId*/) { return 0; }

    /** The class default of a kPTInt property; 0 on a type mismatch or without a default. */
    virtual int32_t GetIntDefault (int /*propertyId*/) { return 0; }

    /** The class default of a kPTBoolean property; false on a type mismatch or without a default. */
    virtual bool GetBoolDefault (int /*propertyId*/) { return false; }

    /** The class default of a kPTFloat property; 0 on a type mismatch or without a default. */
    virtual float GetFloatDefault (int /*propertyId*/) { return 0.0f; }

    /** The class default of a kPTInt64 property; 0 on a type mismatch or without a default. */
    virtual int64_t GetInt64Default (int /*propertyId*/) { return 0; }

    /** Sets a kPTInt property; kMxErrValueType on a type mismatch. */
    [[nodiscard]] virtual int SetIntValue (int /*propertyId*/, int32_t /*value*/, uint32_t /*flags*/)
    {
        return kMxErrValueType;
    }

    /** Sets a kPTBoolean property; kMxErrValueType on a type mismatch. */
    [[nodiscard]] virtual int SetBoolValue (int /*propertyId*/, bool /*value*/, uint32_t /*flags*/)
    {
        return kMxErrValueType;
    }

    /** Sets a kPTFloat property; kMxErrValueType on a type mismatch. */
    [[nodiscard]] virtual int SetFloatValue (int /*propertyId*/, float /*value*/, uint32_t /*flags*/)
    {
        return kMxErrValueType;
    }

    /** Sets a kPTInt64 property; kMxErrValueType on a type mismatch. */
    [[nodiscard]] virtual int SetInt64Value (int /*propertyId*/, int64_t /*value*/, uint32_t /*flags*/)
    {
        return kMxErrValueType;
    }

    /** Registers a callback for changes of one property; its handle goes to the out argument. */
    virtual int AddPropertyChangeCallback (int /*propertyId*/, CMxPropertyChangeCallback /*callback*/,
                                           void* /*userData*/, CMxCallbackHandle* /*handle*/)
    {
        return kMxErrNotSupported;
    }

    /** Removes a property-change registration by its handle. */
    virtual int RemovePropertyChangeCallback (int /*propertyId*/, CMxCallbackHandle /*handle*/)
    {
        return kMxErrNotSupported;
    }

    /** Registers a callback for children changes and destruction of this object. */
    virtual int AddObjectChangeCallback (CMxObjectChangeCallback /*callback*/, void* /*userData*/,
                                         CMxCallbackHandle* /*handle*/)
    {
        return kMxErrNotSupported;
    }

    /** Removes an object-change registration by its handle. */
    virtual int RemoveObjectChangeCallback (CMxCallbackHandle /*handle*/) { return kMxErrNotSupported; }

    /** The child of a type at a relative index, or null. */
    virtual CMxObject* FindChild (int /*objectType*/, int /*index*/) { return nullptr; }

    /** The number of children of a type. */
    virtual int NumChildrenOfType (int /*objectType*/) { return 0; }
};
} // namespace DMixer
