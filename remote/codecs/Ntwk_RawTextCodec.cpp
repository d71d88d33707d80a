#include "Ntwk_RawTextCodec.h"

#include <cstring>

std::string Ntwk_RawTextCodec::encode (const void* message, size_t size)
{
    return std::string (static_cast<const char*> (message), size);
}

namespace
{
// The methods an HTTP request starts with, each followed by a space. Command words are lower case, so a message
// that starts with one of these is a request.
const char* const httpMethods[] = { "GET ",     "HEAD ",  "POST ",  "PUT ",    "DELETE ",
                                    "OPTIONS ", "PATCH ", "TRACE ", "CONNECT " };

enum class HttpStart
{
    no,
    maybe, // the bytes so far begin a method
    yes
};

HttpStart httpStart (const char* start, size_t available)
{
    auto result = HttpStart::no;

    for (const auto* method : httpMethods)
    {
        const auto length = std::strlen (method);

        if (available >= length && std::memcmp (start, method, length) == 0)
            return HttpStart::yes;

        if (available < length && std::memcmp (start, method, available) == 0)
            result = HttpStart::maybe;
    }

    return result;
}
} // namespace

Ntwk_RawTextCodec::Status Ntwk_RawTextCodec::decode (const char* data, size_t size,
                                                     std::vector<juce::MemoryBlock>& messages, size_t& consumed)
{
    consumed = 0;

    while (consumed < size)
    {
        const char* start = data + consumed;
        const size_t available = size - consumed;
        const auto http = httpStart (start, available);

        // Bytes that could still become the start of a request wait for more.
        if (http == HttpStart::maybe)
            return needMore;

        if (http == HttpStart::yes)
            return httpRequest;

        const auto* nul = static_cast<const char*> (std::memchr (start, 0, available));

        if (nul == nullptr)
            return available <= maxMessageSize ? needMore : tooLarge;

        const auto length = (size_t) (nul - start) + 1;

        if (length > maxMessageSize)
            return tooLarge;

        messages.emplace_back (start, length);
        consumed += length;
    }

    return needMore;
}
