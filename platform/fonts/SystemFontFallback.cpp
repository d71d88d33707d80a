/*
 * Finds an installed font for a character, loads its file into memory and confirms through
 * FreeType that the glyph is there. findFontFor asks findFontPath for a path, reads each path at
 * most once, and remembers the answer per character, weight and slant. One lock guards the caches
 * and the FreeType library. Cached blocks are never released, because the faces are opened over
 * their memory and looked up by its address.
 */
#include "SystemFontFallback.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <freetype/freetype.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <tuple>

namespace
{
std::mutex& getLock()
{
    static std::mutex lock;
    return lock;
}

/** The FreeType faces that answer hasCharacter, by the address of their data; they live as long as the program. */
struct Faces
{
    FT_Library library = nullptr;
    std::map<const void*, FT_Face> byData;

    // The caller must hold getLock(). FreeType does not copy the data, so it has to outlive the
    // face. The address alone is the key: other data placed at the same address would get the old
    // face.
    FT_Face faceFor (const void* data, size_t size)
    {
        if (library == nullptr && FT_Init_FreeType (&library) != 0)
            return nullptr;

        if (const auto found = byData.find (data); found != byData.end())
            return found->second;

        FT_Face face = nullptr;

        if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &face) != 0)
            face = nullptr;

        // A null face is stored too, so data FreeType refuses is not parsed again.
        byData[data] = face;
        return face;
    }
};

Faces& getFaces()
{
    static Faces faces;
    return faces;
}

/** Reads an installed font file: opened without blocking, a regular file only, no more than the limit. */
std::shared_ptr<const juce::MemoryBlock> readFontFile (const juce::String& path)
{
    const int handle = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (handle < 0)
        return {};

    auto block = std::make_shared<juce::MemoryBlock>();
    struct stat info
    {
    };

    // The open descriptor is checked, not the path, so the file tested is the one that is read
    // even if the path changes meanwhile.
    if (::fstat (handle, &info) == 0 && S_ISREG (info.st_mode))
    {
        char buffer[65536];

        for (;;)
        {
            const auto got = ::read (handle, buffer, sizeof (buffer));

            if (got < 0 && errno == EINTR)
                continue;

            // Ends at the end of the file, on an error, or when this chunk would pass the limit.
            // The last two discard everything, so a truncated font is never returned. A file of
            // exactly 67108864 bytes is kept; one byte more is refused.
            if (got <= 0 || (juce::int64) block->getSize() + got > SystemFontFallback::maxFontBytes)
            {
                if (got != 0)
                    block->reset();

                break;
            }

            block->append (buffer, (size_t) got);
        }
    }

    ::close (handle);
    return block->isEmpty() ? nullptr : block;
}

/** The path of the installed font fontconfig prefers for the character and style, among those that have it. */
juce::String findFontPath (juce::juce_wchar character, bool bold, bool italic)
{
    if (FcInit() == FcFalse)
        return {};

    auto* pattern = FcPatternCreate();
    auto* wanted = FcCharSetCreate();
    FcCharSetAddChar (wanted, (FcChar32) character);
    FcPatternAddCharSet (pattern, FC_CHARSET, wanted);
    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
    FcPatternAddInteger (pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger (pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool (pattern, FC_SCALABLE, FcTrue);
    // The user's configuration rules apply first; the defaults then fill in what is still unset.
    // FcFontSort relies on both having run.
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);

    FcResult result = FcResultNoMatch;
    juce::String path;

    // Sorts by closeness to the pattern, so the character, weight and slant are preferences here.
    // The loop therefore checks the character itself and takes the first font that passes.
    if (auto* fonts = FcFontSort (nullptr, pattern, FcFalse, nullptr, &result))
    {
        for (int i = 0; i < fonts->nfont && path.isEmpty(); ++i)
        {
            auto* font = fonts->fonts[i];
            FcCharSet* has = nullptr;
            FcChar8* file = nullptr;
            FcChar8* format = nullptr;
            int index = 0;
            FcBool scalable = FcFalse;

            // Index 0 is required because faceFor opens only the first face of a file.
            if (FcPatternGetCharSet (font, FC_CHARSET, 0, &has) != FcResultMatch
                || FcCharSetHasChar (has, (FcChar32) character) == FcFalse
                || FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch
                || FcPatternGetInteger (font, FC_INDEX, 0, &index) != FcResultMatch || index != 0
                || FcPatternGetBool (font, FC_SCALABLE, 0, &scalable) != FcResultMatch || scalable == FcFalse)
                continue;

            // The framework's loader reads TrueType and CFF outlines.
            if (FcPatternGetString (font, FC_FONTFORMAT, 0, &format) == FcResultMatch)
            {
                const juce::String kind (reinterpret_cast<const char*> (format));

                if (kind != "TrueType" && kind != "CFF")
                    continue;
            }

            // Copied now, since file points into the font set destroyed below.
            path = juce::String::fromUTF8 (reinterpret_cast<const char*> (file));
        }

        FcFontSetDestroy (fonts);
    }

    FcCharSetDestroy (wanted);
    FcPatternDestroy (pattern);
    return path;
}
} // namespace

std::shared_ptr<const juce::MemoryBlock> SystemFontFallback::findFontFor (juce::juce_wchar character, bool bold,
                                                                          bool italic)
{
    static std::map<std::tuple<juce::juce_wchar, bool, bool>, std::shared_ptr<const juce::MemoryBlock>> answers;
    static std::map<juce::String, std::shared_ptr<const juce::MemoryBlock>> files;

    const std::lock_guard<std::mutex> guard (getLock());
    const auto key = std::make_tuple (character, bold, italic);

    if (const auto found = answers.find (key); found != answers.end())
        return found->second;

    std::shared_ptr<const juce::MemoryBlock> data;

    if (const auto path = findFontPath (character, bold, italic); path.isNotEmpty())
    {
        // A failed read is stored as null, so that path is not opened again for other characters.
        if (const auto known = files.find (path); known != files.end())
            data = known->second;
        else
            data = files[path] = readFontFile (path);
    }

    // A font that the framework could not load would give no glyph either.
    if (data != nullptr && ! [&] {
            // hasCharacter would take the same non-recursive mutex and deadlock, so the face is
            // asked directly. Glyph index 0 means the font lacks the character.
            auto* face = getFaces().faceFor (data->getData(), data->getSize());
            return face != nullptr && FT_Get_Char_Index (face, (FT_ULong) character) != 0;
        }())
        data = nullptr;

    // Null answers are kept as well, so a font installed later is not noticed for this key while
    // the program runs.
    answers[key] = data;
    return data;
}

bool SystemFontFallback::hasCharacter (const void* fontData, size_t size, juce::juce_wchar character)
{
    if (fontData == nullptr || size == 0)
        return false;

    const std::lock_guard<std::mutex> guard (getLock());
    auto* face = getFaces().faceFor (fontData, size);
    return face != nullptr && FT_Get_Char_Index (face, (FT_ULong) character) != 0;
}
