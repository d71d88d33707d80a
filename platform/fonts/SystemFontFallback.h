#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The installed typefaces that stand in for characters the program's own typefaces lack.

    The program draws its text with the typefaces it carries; a character none of them has (a musical sign, a
    Japanese name) is drawn from a typeface installed on the system that has it, found through fontconfig in the
    user's order of preference. Only the first face of a font file is used, and only scalable TrueType or CFF
    fonts. Answers are kept, so each character is looked up once. Thread-safe.
*/
class SystemFontFallback
{
public:
    /** The contents of an installed font that has the character, in the weight and slant asked for where one has
        them; empty when no installed font has it (or fontconfig finds no fonts). The same font's contents are
        shared by every answer that names it. */
    static std::shared_ptr<const juce::MemoryBlock> findFontFor (juce::juce_wchar character, bool bold, bool italic);

    /** Whether the first face of the font in the data has a glyph of its own for the character. The data must
        stay unchanged at that address for the life of the program (embedded fonts and the answers above do). */
    static bool hasCharacter (const void* fontData, size_t size, juce::juce_wchar character);

    /** Font files larger than this are not read. */
    static constexpr juce::int64 maxFontBytes = 64 * 1024 * 1024;
};
