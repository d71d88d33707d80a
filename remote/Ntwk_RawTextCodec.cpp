/*
 * Splits a buffer into NUL-ended messages and stops where an HTTP request begins. Complete
 * messages are delivered even when the result is needMore, httpRequest or tooLarge, and consumed
 * tells how many bytes they took.
 */
#include "Ntwk_RawTextCodec.h"

#include <cstring>

std::string Ntwk_RawTextCodec::encode (const void* message, size_t size)
{
    return std::string (static_cast<const char*> (message), size);
}

Ntwk_RawTextCodec::Status Ntwk_RawTextCodec::decode (const char* data, size_t size,
                                                     std::vector<juce::MemoryBlock>& messages, size_t& consumed)
{
    static const char httpStart[] = "GET ";
    consumed = 0;

    while (consumed < size)
    {
        const char* start = data + consumed;
        const size_t available = size - consumed;

        // Fewer bytes than "GET " that could still become it wait for more.
        if (available < 4 && std::memcmp (start, httpStart, available) == 0
            && std::memchr (start, 0, available) == nullptr)
            return needMore;

        // Tested at each message start, so consumed points at the "G" of the request.
        if (available >= 4 && std::memcmp (start, httpStart, 4) == 0)
            return httpRequest;

        const auto* nul = static_cast<const char*> (std::memchr (start, 0, available));

        if (nul == nullptr)
            return available <= maxMessageSize ? needMore : tooLarge;

        // The NUL counts and is handed on: "ab" arrives as 3 bytes.
        const auto length = (size_t) (nul - start) + 1;

        if (length > maxMessageSize)
            return tooLarge;

        messages.emplace_back (start, length);
        consumed += length;
    }

    return needMore;
}
