/*
 * Typed reads and writes of properties, built on the untyped calls that pass a value through a
 * void* buffer. Numbers and booleans go through two templates, readTyped and writeTyped, which
 * compare the type CMxPropertyTable declares for the property with that of T before they use the
 * buffer; TypedValue supplies that type and the conversion. Strings take their own path through a
 * CMxValueBuffer object.
 */
#include "model/CMxBase.h"

// Reads and sets of properties as typed values.

#include "model/CMxValueBuffer.h"

namespace
{
// The value type and buffer form of each typed accessor.
template <typename T>
struct TypedValue;

template <>
struct TypedValue<int32_t>
{
    static constexpr int type = kPTInt;
    static int32_t get (const void* buffer) noexcept { return CMxValueBuffer::GetInt (buffer); }
    static void put (void* buffer, int32_t value) noexcept { CMxValueBuffer::PutInt (buffer, value); }
};

template <>
struct TypedValue<bool>
{
    static constexpr int type = kPTBoolean;
    static bool get (const void* buffer) noexcept { return CMxValueBuffer::GetBool (buffer); }
    static void put (void* buffer, bool value) noexcept { CMxValueBuffer::PutBool (buffer, value); }
};

template <>
struct TypedValue<float>
{
    static constexpr int type = kPTFloat;
    static float get (const void* buffer) noexcept { return CMxValueBuffer::GetFloat (buffer); }
    static void put (void* buffer, float value) noexcept { CMxValueBuffer::PutFloat (buffer, value); }
};

template <>
struct TypedValue<int64_t>
{
    static constexpr int type = kPTInt64;
    static int64_t get (const void* buffer) noexcept { return CMxValueBuffer::GetInt64 (buffer); }
    static void put (void* buffer, int64_t value) noexcept { CMxValueBuffer::PutInt64 (buffer, value); }
};

// Reads a value or a default (through the given read) as T; zero when the property is of another value type or
// the read fails. A read as another type than the table's is the caller's mistake, asserted as CMxPropertyValue
// does.
template <typename T>
T readTyped (CMxBase& object, int (CMxBase::*read) (int, void*), int propertyId)
{
    const auto declared = CMxPropertyTable::GetValueType (propertyId) == TypedValue<T>::type;
    jassert (declared);
    alignas (8) char value[kMxValueBufferSize];
    // The order of the tests matters: value starts uninitialised, so it is decoded only after the
    // type has matched and the read has succeeded. T {} gives 0, 0.0f or false, so a caller cannot
    // tell a failed read from a stored zero.
    return declared && (object.*read) (propertyId, value) == kMxSuccess ? TypedValue<T>::get (value) : T {};
}

// Sets a value of type T; kMxErrValueType when the property is of another value type.
template <typename T>
int writeTyped (CMxBase& object, int propertyId, T value, uint32_t flags)
{
    // A mismatch is refused before SetPropertyValue is reached, and without an assertion, since a
    // session file can cause one: text marked as a float for a kPTInt property ends here, and
    // ReadXmlProperties goes on to the next property.
    if (CMxPropertyTable::GetValueType (propertyId) != TypedValue<T>::type)
        return kMxErrValueType;

    // Eight bytes hold the widest T specialised above, int64_t; a wider one would need a larger
    // buffer.
    alignas (8) char buffer[8];
    TypedValue<T>::put (buffer, value);
    return object.SetPropertyValue (propertyId, buffer, flags);
}
} // namespace

int32_t CMxBase::GetIntValue (int propertyId)
{
    return readTyped<int32_t> (*this, &CMxBase::GetPropertyValue, propertyId);
}

bool CMxBase::GetBoolValue (int propertyId)
{
    return readTyped<bool> (*this, &CMxBase::GetPropertyValue, propertyId);
}

float CMxBase::GetFloatValue (int propertyId)
{
    return readTyped<float> (*this, &CMxBase::GetPropertyValue, propertyId);
}

int64_t CMxBase::GetInt64Value (int propertyId)
{
    return readTyped<int64_t> (*this, &CMxBase::GetPropertyValue, propertyId);
}

int32_t CMxBase::GetIntDefault (int propertyId)
{
    return readTyped<int32_t> (*this, &CMxBase::GetDefaultValue, propertyId);
}

bool CMxBase::GetBoolDefault (int propertyId)
{
    return readTyped<bool> (*this, &CMxBase::GetDefaultValue, propertyId);
}

float CMxBase::GetFloatDefault (int propertyId)
{
    return readTyped<float> (*this, &CMxBase::GetDefaultValue, propertyId);
}

int64_t CMxBase::GetInt64Default (int propertyId)
{
    return readTyped<int64_t> (*this, &CMxBase::GetDefaultValue, propertyId);
}

int CMxBase::SetIntValue (int propertyId, int32_t value, uint32_t flags)
{
    // T is deduced from value, so the parameter's type picks the TypedValue specialisation and
    // with it the property type that is accepted.
    return writeTyped (*this, propertyId, value, flags);
}

int CMxBase::SetBoolValue (int propertyId, bool value, uint32_t flags)
{
    return writeTyped (*this, propertyId, value, flags);
}

int CMxBase::SetFloatValue (int propertyId, float value, uint32_t flags)
{
    return writeTyped (*this, propertyId, value, flags);
}

int CMxBase::SetInt64Value (int propertyId, int64_t value, uint32_t flags)
{
    return writeTyped (*this, propertyId, value, flags);
}

juce::String CMxBase::GetStringValue (int propertyId)
{
    CMxValueBuffer value;

    // The type is tested first so that the bytes of a number are never decoded as text; a mismatch
    // gives an empty string without an assertion.
    if (CMxPropertyTable::GetValueType (propertyId) != kPTString
        || GetPropertyValue (propertyId, value.data()) != kMxSuccess)
        return {};

    return CMxValueBuffer::GetString (value.data());
}
