/*
 * Writes each message as one escaped line to standard output or standard error. Every public
 * writer ends in the byte version of writeLine, whose single lock covers both streams.
 */
#include "ProgramLog.h"

#include "platform/text/StringFromUTF8.h"

#include <cstdio>
#include <mutex>

namespace
{
void writeLine (std::FILE* stream, const char* line, size_t size)
{
    // Escaping happens before the lock is taken, so other threads wait only for the output itself.
    const auto text = ProgramLog::escaped (line, size);
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold (lock);
    std::fwrite (text.data(), 1, text.size(), stream);
    std::fputc ('\n', stream);
    std::fflush (stream);
}

void writeLine (std::FILE* stream, const juce::String& line)
{
    writeLine (stream, line.toRawUTF8(), line.getNumBytesAsUTF8());
}
} // namespace

void ProgramLog::trace (const juce::String& line)
{
    writeLine (stdout, line);
}

void ProgramLog::error (const juce::String& line)
{
    writeLine (stderr, line);
}

void ProgramLog::error (const char* line, size_t size)
{
    writeLine (stderr, line, size);
}

std::string ProgramLog::escaped (const char* line, size_t size)
{
    std::string text;
    text.reserve (size);

    // Splits a byte into two hex digits: 0x1b gives 1 and 11, written as 1B.
    const auto escape = [&text] (const char* prefix, unsigned char code)
    {
        static const char digits[] = "0123456789ABCDEF";
        text += prefix;
        text += digits[code >> 4];
        text += digits[code & 15];
    };

    for (size_t i = 0; i < size;)
    {
        const auto byte = (unsigned char) line[i];
        const auto length = WellFormedUTF8Length (line + i, size - i);

        if (byte == '\\')
            text += "\\\\";
        else if (byte == '\n')
            text += "\\n";
        else if (byte == '\r')
            text += "\\r";
        else if (byte == '\t')
            text += "\\t";
        else if (length == 0 || byte < 0x20 || byte == 0x7f)
            escape ("\\x", byte);
        else if (byte == 0xc2 && (unsigned char) line[i + 1] < 0xa0)
            escape ("\\u00", (unsigned char) line[i + 1]);
        else
            text.append (line + i, length);

        // A malformed byte advances by one only, so a valid sequence right after it is still
        // recognised.
        i += length == 0 ? 1 : length;
    }

    return text;
}
