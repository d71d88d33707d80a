/*
 * Lays out and draws text with an embedded typeface, switching to installed ones for characters it
 * lacks. Layout splits the text into runs by FaceFor, lets each run's face place its glyphs and
 * packs the face number into the glyph numbers; the outline and edge table calls unpack it to find
 * the face again. Fallback faces are only ever added, so a number once given out keeps its
 * meaning. The lock guards the tables that grow during layout.
 */
#include "ui/look/FallbackTypeface.h"

#include "platform/fonts/SystemFontFallback.h"

FallbackTypeface::FallbackTypeface (juce::Typeface::Ptr embeddedFace, const void* fontData, size_t fontSize,
                                    bool isBold, bool isItalic)
    : juce::Typeface (embeddedFace->getName(), embeddedFace->getStyle())
    , embedded (embeddedFace)
    , data (fontData)
    , size (fontSize)
    , bold (isBold)
    , italic (isItalic)
{
}

float FallbackTypeface::getAscent() const
{
    // Line metrics come from the embedded face even when another face draws part of the text, so
    // the line height does not depend on the characters.
    return embedded->getAscent();
}

float FallbackTypeface::getDescent() const
{
    return embedded->getDescent();
}

float FallbackTypeface::getHeightToPointsFactor() const
{
    return embedded->getHeightToPointsFactor();
}

bool FallbackTypeface::isHinted() const
{
    return embedded->isHinted();
}

int FallbackTypeface::FaceFor (juce::juce_wchar character)
{
    // Line breaks and other controls are the embedded face's to lay out, as they are when it draws alone.
    if (character < 0x80 || SystemFontFallback::hasCharacter (data, size, character))
        return 0;

    // Held through the whole search, so two threads cannot add the same font twice.
    const juce::ScopedLock scope (lock);

    // A stored -1 counts as known too, so a character that no font has is searched for only once.
    if (const auto known = faceOf.find (character); known != faceOf.end())
        return known->second;

    int number = -1;

    // A face already in use that has the character keeps the text in as few faces as possible.
    for (int i = 0; i < (int) faceData.size() && number < 0; ++i)
        if (SystemFontFallback::hasCharacter (faceData[(size_t) i]->getData(), faceData[(size_t) i]->getSize(),
                                              character))
            number = i + 1;

    if (number < 0)
    {
        if (const auto found = SystemFontFallback::findFontFor (character, bold, italic))
        {
            // The font may already be in use under a number; using that number again avoids a
            // second typeface for the same contents.
            if (const auto known = faceNumbers.find (found.get()); known != faceNumbers.end())
            {
                number = known->second;
            }
            else if (auto face = juce::Typeface::createSystemTypefaceFor (found->getData(), found->getSize()))
            {
                faces.add (face);
                // Keeps the contents alive, so their address, the key in faceNumbers, cannot come
                // to mean another font. The entry shares its index with the one in faces.
                faceData.push_back (found);
                // Taken after the add, so the first fallback face is number 1 at index 0, and 0
                // stays free for the embedded face.
                number = faces.size();
                faceNumbers[found.get()] = number;
            }
        }
    }

    faceOf[character] = number;
    return number;
}

juce::Typeface* FallbackTypeface::Face (int number)
{
    if (number == 0)
        return embedded.get();

    const juce::ScopedLock scope (lock);
    return faces[number - 1].get();
}

void FallbackTypeface::getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs,
                                          juce::Array<float>& xOffsets)
{
    // The offsets have one entry more than the glyphs: a leading 0, then the right edge of each
    // glyph.
    xOffsets.add (0.0f);
    float x = 0.0f;

    // Runs of characters of one face are laid out by that face, so its kerning holds within them.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto start = p;
        // A character without any face (-1) counts as face 0, so it joins the embedded face's run
        // and Face never gets a negative number from here.
        const int face = juce::jmax (0, FaceFor (*p));
        int length = 0;

        while (! p.isEmpty() && juce::jmax (0, FaceFor (*p)) == face)
        {
            ++p;
            ++length;
        }

        juce::Array<int> runGlyphs;
        juce::Array<float> runOffsets;
        Face (face)->getGlyphPositions (juce::String (start, (size_t) length), runGlyphs, runOffsets);

        for (int i = 0; i < runGlyphs.size(); ++i)
        {
            // Glyph 5 of face 1 becomes 2097157, since 1 << 21 is 2097152.
            glyphs.add (face == 0 ? runGlyphs[i] : (face << faceShift) | runGlyphs[i]);
            // The run's offsets start with a 0 of their own, which x already covers, so i + 1 is
            // this glyph's right edge.
            xOffsets.add (x + runOffsets[i + 1]);
        }

        x += runOffsets.getLast();
    }
}

float FallbackTypeface::getStringWidth (const juce::String& text)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    getGlyphPositions (text, glyphs, offsets);
    // The last offset is the full width; for empty text it is the leading 0.
    return offsets.getLast();
}

bool FallbackTypeface::getOutlineForGlyph (int glyphNumber, juce::Path& path)
{
    // Undoes the packing: 2097157 gives face 1, and the mask leaves glyph 5.
    const int face = glyphNumber >> faceShift;
    auto* typeface = Face (face);
    return typeface != nullptr && typeface->getOutlineForGlyph (glyphNumber & ((1 << faceShift) - 1), path);
}

juce::EdgeTable* FallbackTypeface::getEdgeTableForGlyph (int glyphNumber, const juce::AffineTransform& transform,
                                                         float fontHeight)
{
    const int face = glyphNumber >> faceShift;
    auto* typeface = Face (face);
    return typeface != nullptr
               ? typeface->getEdgeTableForGlyph (glyphNumber & ((1 << faceShift) - 1), transform, fontHeight)
               : nullptr;
}
