/*
 * Reads a borrowed value buffer by type, with the type looked up once at construction. Each typed
 * accessor first passes its type test through holds, so a mismatch or a null buffer gives an empty
 * answer before the buffer is touched.
 */
#include "model/CMxPropertyValue.h"

#include "model/CMxPropertyTable.h"
#include "model/CMxValueBuffer.h"

// An id out of range gets type -1, which matches no accessor.
CMxPropertyValue::CMxPropertyValue (int id, const void* valueBuffer) noexcept
    : propertyId (id)
    , type (CMxPropertyTable::GetValueType (id))
    , buffer (valueBuffer)
{
    jassert (CMxPropertyTable::IsValidId (id));
    jassert (valueBuffer != nullptr);
}

bool CMxPropertyValue::holds (bool matches) const noexcept
{
    // The caller reads the property as a type the table does not give it.
    jassert (matches);
    // Needed besides the assertion, which does nothing in release builds.
    return matches && buffer != nullptr;
}

bool CMxPropertyValue::asBool() const noexcept
{
    return holds (type == kPTBoolean) && CMxValueBuffer::GetBool (buffer);
}

float CMxPropertyValue::asFloat() const noexcept
{
    return holds (type == kPTFloat) ? CMxValueBuffer::GetFloat (buffer) : 0.0f;
}

int32_t CMxPropertyValue::asInt() const noexcept
{
    // These three types share one 32-bit form in the buffer.
    return holds (type == kPTInt || type == kPTObjectID || type == kPTObjectType) ? CMxValueBuffer::GetInt (buffer) : 0;
}

int64_t CMxPropertyValue::asInt64() const noexcept
{
    return holds (type == kPTInt64) ? CMxValueBuffer::GetInt64 (buffer) : 0;
}

juce::String CMxPropertyValue::asString() const
{
    return holds (type == kPTString) ? CMxValueBuffer::GetString (buffer) : juce::String();
}

void* CMxPropertyValue::asPointer() const noexcept
{
    return holds (type == kPTPointer) ? CMxValueBuffer::GetPointer (buffer) : nullptr;
}
