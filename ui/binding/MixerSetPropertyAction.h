#pragma once

#include "model/CMxTypes.h"
#include "ui/binding/MixerSetPropertyUndoableAction.h"

#include <array>

/** The undo record of an undoable write of a raw 1024-byte value buffer. */
class MixerSetPropertyAction : public MixerSetPropertyUndoableAction
{
public:
    using Buffer = std::array<char, kMxValueBufferSize>;

    MixerSetPropertyAction (uint32_t objectId, int propertyId, const Buffer& newValue, const Buffer& oldValue);

    /** The name given to the undo manager. */
    static constexpr const char* actionName = "Set property";

    /** Replaces the value that perform writes (a drag continuing the same edit). */
    void setNewValue (const Buffer& value) noexcept { newValue = value; }

    /** The value that perform writes. */
    const Buffer& getNewValue() const noexcept { return newValue; }

protected:
    int write (DMixer::CMxObject& object, bool writeNewValue, uint32_t flags) override;

private:
    Buffer newValue;
    Buffer oldValue;
};
