#pragma once

#include "model/CMxTypes.h"

#include <juce_core/juce_core.h>

/** A property's value as it reaches a reader outside the object: the property id with its value buffer, read
    by the type the property table declares for that id.

    Each accessor states the type it reads; asking a property for another type is a programming error (asserted)
    and answers zero or empty, so a reader that follows a fader's level reads it as the float it is. The buffer
    is borrowed and valid only as long as the caller's buffer is, as with every change notice.
*/
class CMxPropertyValue
{
public:
    /** The value of a property in range, in a buffer that is not null. */
    CMxPropertyValue (int propertyId, const void* buffer) noexcept;

    /** The property the value belongs to. */
    int getPropertyId() const noexcept { return propertyId; }

    /** The value type the property table declares (CMxPropertyType); -1 for an id out of range. */
    int getType() const noexcept { return type; }

    /** The value of a kPTBoolean property. */
    bool asBool() const noexcept;

    /** The value of a kPTFloat property. */
    float asFloat() const noexcept;

    /** The value of a kPTInt, kPTObjectID or kPTObjectType property. */
    int32_t asInt() const noexcept;

    /** The value of a kPTInt64 property. */
    int64_t asInt64() const noexcept;

    /** The text of a kPTString property. */
    juce::String asString() const;

    /** The in-process pointer of a kPTPointer property. Never use it on a value from outside the process. */
    void* asPointer() const noexcept;

    /** The raw buffer, for passing the value on through the object interface. */
    const void* getData() const noexcept { return buffer; }

private:
    bool holds (bool matches) const noexcept;

    int propertyId;
    int type;
    const void* buffer;
};
