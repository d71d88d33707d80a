/*
 * Copies typed values between variables and raw property buffers. The bytes carry no type tag, so
 * a reader must ask for the same type the writer stored. Text is limited by CutUtf8 both when
 * written and when measured for reading, while name lists and command texts travel as bare
 * pointers through PutPointer and GetPointer.
 */
#include "model/CMxValueBuffer.h"

#include <cstring>

CMxValueBuffer::CMxValueBuffer() noexcept
{
    std::memset (bytes, 0, sizeof (bytes));
}

void CMxValueBuffer::PutInt (void* buffer, int32_t value) noexcept
{
    std::memcpy (buffer, &value, sizeof (value));
}

int32_t CMxValueBuffer::GetInt (const void* buffer) noexcept
{
    int32_t value;
    std::memcpy (&value, buffer, sizeof (value));
    return value;
}

void CMxValueBuffer::PutFloat (void* buffer, float value) noexcept
{
    std::memcpy (buffer, &value, sizeof (value));
}

float CMxValueBuffer::GetFloat (const void* buffer) noexcept
{
    float value;
    std::memcpy (&value, buffer, sizeof (value));
    return value;
}

void CMxValueBuffer::PutInt64 (void* buffer, int64_t value) noexcept
{
    std::memcpy (buffer, &value, sizeof (value));
}

int64_t CMxValueBuffer::GetInt64 (const void* buffer) noexcept
{
    int64_t value;
    std::memcpy (&value, buffer, sizeof (value));
    return value;
}

void CMxValueBuffer::PutPointer (void* buffer, const void* pointer) noexcept
{
    std::memcpy (buffer, &pointer, sizeof (pointer));
}

void* CMxValueBuffer::GetPointer (const void* buffer) noexcept
{
    void* pointer;
    std::memcpy (&pointer, buffer, sizeof (pointer));
    return pointer;
}

void CMxValueBuffer::PutNameList (void* buffer, std::unique_ptr<juce::StringPairArray> list) noexcept
{
    // After release() no smart pointer owns the list, so overwriting these bytes before
    // TakeNameList runs would leak it.
    PutPointer (buffer, list.release());
}

std::unique_ptr<juce::StringPairArray> CMxValueBuffer::TakeNameList (void* buffer) noexcept
{
    std::unique_ptr<juce::StringPairArray> list (static_cast<juce::StringPairArray*> (GetPointer (buffer)));
    // Clearing the slot makes a second take return null instead of a second owner of the same
    // list.
    PutPointer (buffer, nullptr);
    return list;
}

size_t CMxValueBuffer::CutUtf8 (const char* text, size_t length, size_t maxBytes) noexcept
{
    if (length <= maxBytes)
        return length;

    // Step back over continuation bytes (10xxxxxx) so the cut lands before the start of a character.
    size_t cut = maxBytes;

    // When bytes 61 C3 A9 are cut to 2, text[2] is the continuation byte A9, so cut drops to 1 and
    // the whole two-byte character goes. Reading text[cut] stays in range because length is
    // greater than maxBytes here.
    while (cut > 0 && (static_cast<unsigned char> (text[cut]) & 0xC0) == 0x80)
        --cut;

    return cut;
}

size_t CMxValueBuffer::GetStringLength (const void* buffer) noexcept
{
    const auto* text = static_cast<const char*> (buffer);
    // Without a NUL strnlen gives the full buffer size, one more than the limit, which sends
    // CutUtf8 into its step back.
    return CutUtf8 (text, strnlen (text, kMxValueBufferSize), kMxValueBufferSize - 1);
}

void CMxValueBuffer::PutString (void* buffer, const juce::String& text) noexcept
{
    const auto* utf8 = text.toRawUTF8();
    const auto length = CutUtf8 (utf8, std::strlen (utf8), kMxValueBufferSize - 1);
    std::memcpy (buffer, utf8, length);
    static_cast<char*> (buffer)[length] = 0;
}

juce::String CMxValueBuffer::GetString (const void* buffer)
{
    const auto* text = static_cast<const char*> (buffer);
    return juce::String::fromUTF8 (text, static_cast<int> (GetStringLength (buffer)));
}

juce::String CMxValueBuffer::GetCommandText (const void* buffer)
{
    const auto* text = static_cast<const juce::String*> (GetPointer (buffer));
    return text != nullptr ? *text : juce::String();
}
