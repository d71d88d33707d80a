/*
 * Turns embedded font data into typefaces, loading each block once, and maps family and style
 * names to those blocks. A lookup by name goes from findTypefaceFor through findTypeface and the
 * row table to a file name, then through ArtworkResources to the bytes, and ends in getTypeface,
 * where a caller holding raw data starts directly. The one shared state is the singleton's map
 * from data address to typeface, which is read and written under its lock.
 */
#include "ui/look/VexaTypefaceCache.h"

#include "ui/look/ArtworkResources.h"
#include "ui/look/FallbackTypeface.h"

namespace
{
// Which embedded file stands for a family and style. The first row of a family is its fallback style.
struct FaceRow
{
    const char* family;
    const char* style;
    const char* file;
};

// Order matters within a family, because findFile falls back to the earliest suitable row. "Roboto
// Condensed" has a single row, so asking it for "Bold" still gives the label face.
const FaceRow faceRows[] = {
    { "TradeGothic LT", "Regular", VexaTypefaceCache::textFaceFile },
    { "TradeGothic LT", "Bold", VexaTypefaceCache::titleFaceFile },
    { "TradeGothic LT CondEighteen", "Regular", VexaTypefaceCache::labelFaceFile },
    { "Roboto Condensed", "Medium", VexaTypefaceCache::labelFaceFile },
    { "Roboto", "Regular", "Roboto-Regular.ttf" },
    { "Roboto", "Medium", "Roboto-Medium.ttf" },
    { "Roboto", "Light", "Roboto-Light.ttf" },
    { "Roboto", "Light Italic", "Roboto-LightItalic.ttf" },
    { "Roboto", "Bold", "Roboto-Bold.ttf" },
    { "Roboto", "Bold Italic", "Roboto-BoldItalic.ttf" },
    { "Helvetica Neue", "Regular", "Roboto-Regular.ttf" },
    { "Helvetica Neue", "Light", "Roboto-Light.ttf" },
    { "Helvetica Neue", "Light Italic", "Roboto-LightItalic.ttf" },
    { "Helvetica Neue", "Bold", "Roboto-Bold.ttf" },
    { "Helvetica Neue", "Bold Italic", "Roboto-BoldItalic.ttf" },
    { "Helvetica Neue", "Italic", "Roboto-LightItalic.ttf" },
    { "Arial", "Regular", "LiberationSans-Regular.ttf" },
    { "Arial", "Bold", "LiberationSans-Bold.ttf" },
    { "Arial", "Italic", "LiberationSans-Italic.ttf" },
    { "Arial", "Bold Italic", "LiberationSans-Bold.ttf" },
    { "Liberation Sans", "Regular", "LiberationSans-Regular.ttf" },
    { "Liberation Sans", "Bold", "LiberationSans-Bold.ttf" },
    { "Liberation Sans", "Italic", "LiberationSans-Italic.ttf" },
    { "Liberation Sans", "Bold Italic", "LiberationSans-Bold.ttf" },
};

// This has to stay a family listed in faceRows: that is what makes the second search in
// findTypeface certain to yield a file name.
const char* const fallbackFamily = "Arial";

// Font files store their numbers with the highest byte first. Each byte is widened to unsigned
// before the shift, so a first byte of 0x80 or more does not run into a sign bit.
juce::uint32 bigEndian32 (const juce::uint8* p)
{
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}

// The framework's FreeType loader crashes on data FreeType refuses, so only a well-formed font table directory
// with a character map inside the data is handed to it.
bool looksLikeFont (const void* data, int size)
{
    const auto* bytes = static_cast<const juce::uint8*> (data);
    if (size < 12)
        return false;
    const auto tag = bigEndian32 (bytes);
    if (tag != 0x00010000 && tag != 0x4f54544f /* OTTO */ && tag != 0x74727565 /* true */)
        return false;
    const auto tables = (int) (((juce::uint32) bytes[4] << 8) | bytes[5]);
    // The directory is a 12-byte header followed by one 16-byte record per table, so 10 tables
    // need at least 172 bytes. The count comes from two bytes, at most 65535, so this sum cannot
    // overflow an int.
    if (tables == 0 || 12 + 16 * tables > size)
        return false;
    for (int i = 0; i < tables; ++i)
    {
        const auto* record = bytes + 12 + 16 * i;
        if (bigEndian32 (record) != 0x636d6170 /* cmap */)
            continue;
        // Offset and length are both 32-bit values from the data. Adding them in 64 bits keeps a
        // huge pair from wrapping round to a small sum that would pass the size test.
        const auto offset = (juce::uint64) bigEndian32 (record + 8);
        const auto length = (juce::uint64) bigEndian32 (record + 12);
        return length > 0 && offset + length <= (juce::uint64) size;
    }
    return false;
}

// Prefers an exact style, then the family's first row that agrees on being bold or not, then its
// first row, and gives null for an unknown family. Names compare without regard to case. Slant
// plays no part in the second step: "Roboto" with "Italic" has no exact row and gets
// Roboto-Regular.ttf.
const char* findFile (const juce::String& family, const juce::String& style)
{
    const FaceRow* first = nullptr;
    const FaceRow* sameWeight = nullptr;
    const auto wantsBold = style.containsIgnoreCase ("Bold");
    for (const auto& row : faceRows)
    {
        if (! family.equalsIgnoreCase (row.family))
            continue;
        if (style.equalsIgnoreCase (row.style))
            return row.file;
        if (first == nullptr)
            first = &row;
        if (sameWeight == nullptr && wantsBold == juce::String (row.style).containsIgnoreCase ("Bold"))
            sameWeight = &row;
    }
    if (sameWeight != nullptr)
        return sameWeight->file;
    return first != nullptr ? first->file : nullptr;
}
} // namespace

JUCE_IMPLEMENT_SINGLETON (VexaTypefaceCache)

VexaTypefaceCache::~VexaTypefaceCache()
{
    const juce::ScopedLock sl (lock);
    typefaces.clear();
    clearSingletonInstance();
}

juce::Typeface::Ptr VexaTypefaceCache::getTypeface (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    auto& cache = *getInstance();
    // The lock is held from the lookup until the result is stored, so two threads asking for the
    // same block cannot both load it.
    const juce::ScopedLock sl (cache.lock);
    // The address alone is the key, and the size counts only on the first call. A block must
    // therefore stay in place and unchanged while the cache lives.
    const auto found = cache.typefaces.find (data);
    if (found != cache.typefaces.end())
        return found->second;

    // A block that is no font is remembered as such, so it is not examined again.
    juce::Typeface::Ptr face;
    if (looksLikeFont (data, size))
        face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    if (face != nullptr && face->getName().isEmpty())
        face = nullptr;
    // Characters the embedded face lacks come from an installed face that has them.
    if (face != nullptr)
        face = new FallbackTypeface (face, data, (size_t) size, face->getStyle().containsIgnoreCase ("Bold"),
                                     face->getStyle().containsIgnoreCase ("Italic"));
    // Null is stored as well, which is why the lookup above tests for an entry and not for a
    // typeface.
    cache.typefaces[data] = face;
    return face;
}

juce::Font VexaTypefaceCache::getFont (const void* data, int size)
{
    auto face = getTypeface (data, size);
    // Falls back in two steps: first to the regular face of the fallback family, then to the
    // framework's default font when that cannot be loaded either.
    if (face == nullptr)
        face = findTypeface (fallbackFamily, "Regular");
    return (face != nullptr ? juce::Font (face) : juce::Font()).withHeight (14.0f);
}

juce::Typeface::Ptr VexaTypefaceCache::getEmbeddedTypeface (const juce::String& fileName)
{
    const auto data = ArtworkResources::find (fileName);
    return data.isValid() ? getTypeface (data.bytes, data.size) : nullptr;
}

juce::Typeface::Ptr VexaTypefaceCache::findTypeface (const juce::String& family, const juce::String& style)
{
    auto file = findFile (family, style);
    // The second search keeps the style asked for, so an unknown family in "Bold" gets
    // LiberationSans-Bold.ttf and not the regular face.
    if (file == nullptr)
        file = findFile (fallbackFamily, style);
    return getEmbeddedTypeface (file);
}

juce::Typeface::Ptr VexaTypefaceCache::findTypefaceFor (const juce::Font& font)
{
    return findTypeface (font.getTypefaceName(), font.getTypefaceStyle());
}
