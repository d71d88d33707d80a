#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

/** One of the program's embedded typefaces, with the characters it lacks drawn from installed typefaces that have
    them (SystemFontFallback). Text the embedded face can show looks exactly as that face alone draws it; only a
    run of characters it has no glyph for is laid out with another face.

    Glyph numbers are the embedded face's for its own characters; a glyph of another face carries that face's
    number (1, 2...) in the bits above 21, which no character uses. Thread-safe: text may be laid out off the
    message thread. */
class FallbackTypeface : public juce::Typeface
{
public:
    /** The embedded face and the font data it was made from (which must live as long as the program); bold and
        italic choose the style of the faces that stand in for it. */
    FallbackTypeface (juce::Typeface::Ptr embedded, const void* fontData, size_t fontSize, bool bold, bool italic);

    float getAscent() const override;
    float getDescent() const override;
    float getHeightToPointsFactor() const override;
    float getStringWidth (const juce::String& text) override;
    void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override;
    bool getOutlineForGlyph (int glyphNumber, juce::Path& path) override;
    juce::EdgeTable* getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                           float fontHeight) override;
    bool isHinted() const override;

    /** The number of the face that draws the character: 0 for the embedded one, -1 when no face has it (then the
        embedded one draws its missing-glyph mark). */
    int FaceFor (juce::juce_wchar character);

private:
    static constexpr int faceShift = 21;

    juce::Typeface* Face (int number);

    const juce::Typeface::Ptr embedded;
    const void* const data;
    const size_t size;
    const bool bold, italic;

    juce::CriticalSection lock;
    std::map<const void*, int> faceNumbers; ///< by the address of the installed font's contents
    juce::ReferenceCountedArray<juce::Typeface> faces;
    std::vector<std::shared_ptr<const juce::MemoryBlock>> faceData;
    std::map<juce::juce_wchar, int> faceOf; ///< characters the embedded face lacks

    JUCE_DECLARE_NON_COPYABLE (FallbackTypeface)
};
