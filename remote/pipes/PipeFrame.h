#pragma once

#include <juce_core/juce_core.h>

/** The kind of a pipe frame; its four bytes read as ASCII on the wire. */
enum PipeMessageKind : juce::int32
{
    kPipeCommand = 0x444E4D43,      ///< "CMND"
    kPipeNotification = 0x45544F4E, ///< "NOTE"
    kPipeResponse = 0x50534552      ///< "RESP"
};

/** The result of a pipe send. */
enum PipeStatus : juce::int32
{
    kPipeOK = 0,
    kPipeFailedToCreatePipe = -1,
    kPipeFailedToConnect = -2,
    kPipeMessageTooLarge = -3,
    kPipeSequenceNumberMismatch = -4,
    kPipeCommandCodeMismatch = -5,
    kPipeInvalidResponseSize = -6,
    kPipeNotOpen = -7,
    kPipeResponseTimeout = -8,
    kPipeMessageNotSent = -9
};

/** The commands and notifications of the pipe protocol. */
enum PipeCommandCode : juce::int32
{
    kPipeFindChild = 0,
    kPipeNumChildrenOfType = 1,
    kPipeGetProperty = 2,
    kPipeSetProperty = 3,
    kPipeAddPropertyChangeCallback = 4,
    kPipeRemovePropertyChangeCallback = 5,
    kPipeAddObjectChangeCallback = 6,
    kPipeRemoveObjectChangeCallback = 7,
    kPipeLoadFromSessionXml = 8,
    kPipeSaveToSessionXml = 9,
    kPipePropertyChangeNotification = 10,
    kPipeObjectChangeNotification = 11,
    kPipeRequestCommunicationPipe = 12,
    kPipeGetPropertyDescription = 0x1000
};

/** One frame of the pipe protocol: "[", kind, sequence number, code, status, the lengths of the two payload
    parts, the parts, "]"; integers 32-bit little-endian. A frame travels as one message of the pipe
    connection. */
struct PipeFrame
{
    static constexpr size_t headerSize = 24;           ///< kind to second length
    static constexpr size_t overheadSize = 26;         ///< start marker, header and end marker
    static constexpr size_t maxPayloadSize = 16 << 20; ///< largest sum of both parts accepted or sent

    juce::int32 kind = 0;
    juce::int32 sequence = 0;
    juce::int32 code = 0;
    juce::int32 status = 0;
    juce::MemoryBlock first;  ///< the first payload part
    juce::MemoryBlock second; ///< the second payload part

    /** The frame's bytes. */
    juce::MemoryBlock encode() const;

    /** The name of a kind, status or code for traces; "<unknown>" for other values. */
    static const char* kindName (juce::int32 kind);
    static const char* statusName (juce::int32 status);
    static const char* codeName (juce::int32 code);
};

/** Little-endian access to the integers of a payload. */
namespace PipeBytes
{
/** Appends a 32-bit integer. */
void appendInt (juce::MemoryBlock& block, juce::int32 value);
/** Appends a 64-bit integer. */
void appendInt64 (juce::MemoryBlock& block, juce::uint64 value);
/** The 32-bit integer at a byte offset of a block that holds it. */
juce::int32 readInt (const juce::MemoryBlock& block, size_t offset);
/** The 64-bit integer at a byte offset of a block that holds it. */
juce::uint64 readInt64 (const juce::MemoryBlock& block, size_t offset);
} // namespace PipeBytes
