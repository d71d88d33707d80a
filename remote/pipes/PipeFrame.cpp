/*
 * Builds the wire bytes of a pipe frame and gives trace names to its numbers. PipeFrame::encode
 * writes the header through PipeBytes::appendInt, so its integers are little-endian on every host,
 * in the order that PipeFrameReader takes them apart. The remaining PipeBytes functions do the
 * same for integers inside a payload. The name functions return pointers to static text, which
 * callers must not free.
 */
#include "PipeFrame.h"

void PipeBytes::appendInt (juce::MemoryBlock& block, juce::int32 value)
{
    const auto wire = juce::ByteOrder::swapIfBigEndian ((juce::uint32) value);
    block.append (&wire, sizeof (wire));
}

void PipeBytes::appendInt64 (juce::MemoryBlock& block, juce::uint64 value)
{
    const auto wire = juce::ByteOrder::swapIfBigEndian (value);
    block.append (&wire, sizeof (wire));
}

// The caller must check the block's size first, as the assertion acts in debug builds only. An
// 8-byte block allows offsets 0 to 4.
juce::int32 PipeBytes::readInt (const juce::MemoryBlock& block, size_t offset)
{
    jassert (offset + 4 <= block.getSize());
    return (juce::int32) juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset);
}

juce::uint64 PipeBytes::readInt64 (const juce::MemoryBlock& block, size_t offset)
{
    jassert (offset + 8 <= block.getSize());
    return juce::ByteOrder::littleEndianInt64 (static_cast<const char*> (block.getData()) + offset);
}

// Parts of 3 and 5 bytes give 1 + 24 + 3 + 5 + 1 = 34 bytes. The payload limit is not checked
// here.
juce::MemoryBlock PipeFrame::encode() const
{
    juce::MemoryBlock bytes ("[", 1);

    // This order is the wire format: the reader expects the two lengths at header offsets 16 and
    // 20.
    for (const auto field :
         { kind, sequence, code, status, (juce::int32) first.getSize(), (juce::int32) second.getSize() })
        PipeBytes::appendInt (bytes, field);

    bytes.append (first.getData(), first.getSize());
    bytes.append (second.getData(), second.getSize());
    bytes.append ("]", 1);
    return bytes;
}

const char* PipeFrame::kindName (juce::int32 value)
{
    switch (value)
    {
        case kPipeCommand: return "Command";
        case kPipeNotification: return "Notification";
        case kPipeResponse: return "Response";
        default: return "<unknown>";
    }
}

const char* PipeFrame::statusName (juce::int32 value)
{
    // Indexed by the negated status, so the order must follow PipeStatus: -3 gives names[3],
    // "Message Too Large".
    static const char* const names[] = { "OK",
                                         "Failed To Create Pipe",
                                         "Failed To Connect",
                                         "Message Too Large",
                                         "Sequence Number Mismatch",
                                         "Command Code Mismatch",
                                         "Invalid Response Size",
                                         "Pipe Not Open",
                                         "Response Timeout",
                                         "Message Not Sent" };
    // The range is tested before negating, which keeps the index within 0 to 9.
    return value <= 0 && value >= -9 ? names[-value] : "<unknown>";
}

const char* PipeFrame::codeName (juce::int32 value)
{
    // Indexed by the code itself, so entries must stay in PipeCommandCode order from 0 to 12.
    static const char* const names[] = { "FindChild",
                                         "NumChildrenOfType",
                                         "GetProperty",
                                         "SetProperty",
                                         "AddPropertyChangeCallback",
                                         "RemovePropertyChangeCallback",
                                         "AddObjectChangeCallback",
                                         "RemoveObjectChangeCallback",
                                         "LoadFromSessionXml",
                                         "SaveToSessionXml",
                                         "PropertyChangeNotification",
                                         "ObjectChangeNotification",
                                         "RequestCommunicationPipe" };
    return value >= 0 && value <= 12 ? names[value] : "<unknown>";
}
