#pragma once

#include "model/CMxTypes.h"

#include <juce_core/juce_core.h>

#include <memory>

/** A property value buffer: 1024 bytes, 8-byte aligned and zeroed, plus the helpers that read and write the
    typed value in the first bytes of any such buffer.

    Values are copied with memcpy, so a buffer may hold any alignment of bytes from a pipe or file.
*/
class CMxValueBuffer
{
public:
    /** A zeroed buffer. */
    CMxValueBuffer() noexcept;

    /** The bytes, for the object interface. */
    void* data() noexcept { return bytes; }

    /** The bytes, for the object interface. */
    const void* data() const noexcept { return bytes; }

    //==============================================================================
    /** Writes a 32-bit integer (also kPTBoolean, kPTObjectID and kPTObjectType values). */
    static void PutInt (void* buffer, int32_t value) noexcept;

    /** Reads a 32-bit integer. */
    static int32_t GetInt (const void* buffer) noexcept;

    /** Writes a boolean as the 32-bit integer 0 or 1. */
    static void PutBool (void* buffer, bool value) noexcept { PutInt (buffer, value ? 1 : 0); }

    /** Reads a boolean: any nonzero 32-bit value is true. */
    static bool GetBool (const void* buffer) noexcept { return GetInt (buffer) != 0; }

    /** Writes a 32-bit float. */
    static void PutFloat (void* buffer, float value) noexcept;

    /** Reads a 32-bit float. */
    static float GetFloat (const void* buffer) noexcept;

    /** Writes a 64-bit integer. */
    static void PutInt64 (void* buffer, int64_t value) noexcept;

    /** Reads a 64-bit integer. */
    static int64_t GetInt64 (const void* buffer) noexcept;

    /** Writes an in-process pointer in the first eight bytes. */
    static void PutPointer (void* buffer, const void* pointer) noexcept;

    /** Reads an in-process pointer from the first eight bytes. Never use it on a buffer from outside the process. */
    static void* GetPointer (const void* buffer) noexcept;

    /** Writes text as NUL-terminated UTF-8, cut to 1023 bytes on a character boundary. */
    static void PutString (void* buffer, const juce::String& text) noexcept;

    /** Reads NUL-terminated UTF-8 from a 1024-byte buffer; text without a NUL in the buffer is cut at byte 1023
        on a character boundary. */
    static juce::String GetString (const void* buffer);

    /** The number of bytes (at most 1023) of the UTF-8 text in a 1024-byte buffer, up to its NUL or cut at byte
        1023 on a character boundary. */
    static size_t GetStringLength (const void* buffer) noexcept;

    /** Cuts UTF-8 text of the given length to at most maxBytes without splitting a character; answers the new
        length. */
    static size_t CutUtf8 (const char* text, size_t length, size_t maxBytes) noexcept;

    //==============================================================================
    /** Writes the value of a name-list property (kPTNameList): the buffer holds the list until its reader takes
        it. */
    static void PutNameList (void* buffer, std::unique_ptr<juce::StringPairArray> list) noexcept;

    /** Takes the list a read of a name-list property wrote into the buffer, clearing it there, so the list has one
        owner and is deleted once; null when the buffer holds none. Never use it on a buffer from outside the
        process. */
    static std::unique_ptr<juce::StringPairArray> TakeNameList (void* buffer) noexcept;

    /** Writes the in-process form of a posted command: a pointer to the text holding its JSON. The text must
        outlive the property write. */
    static void PutCommandText (void* buffer, const juce::String* jsonText) noexcept { PutPointer (buffer, jsonText); }

    /** Reads the text of a posted command from its in-process form; empty for a null pointer. */
    static juce::String GetCommandText (const void* buffer);

private:
    alignas (8) char bytes[kMxValueBufferSize];
};
