#include "ProgramLog.h"

#include <cstdio>
#include <mutex>

namespace
{
void writeLine (std::FILE* stream, const juce::String& line)
{
    static std::mutex lock;
    const std::lock_guard<std::mutex> hold (lock);
    std::fputs (line.toRawUTF8(), stream);
    std::fputc ('\n', stream);
    std::fflush (stream);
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
