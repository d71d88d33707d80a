#pragma once

#include <juce_core/juce_core.h>

#include <ostream>

// Readable failure messages for JUCE values that GoogleTest would otherwise print as bytes.
namespace juce
{
inline void PrintTo (const File& file, std::ostream* stream)
{
    *stream << '"' << file.getFullPathName() << '"';
}
} // namespace juce
