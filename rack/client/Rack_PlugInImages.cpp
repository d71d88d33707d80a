#include "Rack_PlugInImages.h"

#include "platform/paths/Paths.h"

#include <cstring>
#include <png.h>
#include <vector>

JUCE_IMPLEMENT_SINGLETON (Rack_PlugInImages)

namespace
{
const juce::String missingImageName ("MissingImage");

/** Reads a big-endian 32-bit number. */
juce::uint32 readBigEndian (const juce::uint8* bytes)
{
    return ((juce::uint32) bytes[0] << 24) | ((juce::uint32) bytes[1] << 16) | ((juce::uint32) bytes[2] << 8)
           | (juce::uint32) bytes[3];
}

/** True when the bytes start with the PNG signature and a header chunk whose size is within the limit. */
bool hasAcceptableHeader (const juce::MemoryBlock& bytes, int maxSide)
{
    static const juce::uint8 signature[] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };

    if (bytes.getSize() < 24 || std::memcmp (bytes.getData(), signature, sizeof (signature)) != 0)
        return false;

    const auto* data = static_cast<const juce::uint8*> (bytes.getData());

    if (std::memcmp (data + 12, "IHDR", 4) != 0)
        return false;

    const auto width = readBigEndian (data + 16);
    const auto height = readBigEndian (data + 20);
    return width > 0 && height > 0 && width <= (juce::uint32) maxSide && height <= (juce::uint32) maxSide;
}
/** Decodes PNG bytes with libpng's simplified reader, which reports every error by its answer. (The framework's own
    PNG reader returns from libpng's error handler instead of leaving it, and crashes on a damaged file.) */
juce::Image decodePng (const juce::MemoryBlock& bytes, int maxSide)
{
    png_image png {};
    png.version = PNG_IMAGE_VERSION;

    if (! png_image_begin_read_from_memory (&png, bytes.getData(), bytes.getSize()))
        return {};

    if (png.width == 0 || png.height == 0 || png.width > (png_uint_32) maxSide || png.height > (png_uint_32) maxSide)
    {
        png_image_free (&png);
        return {};
    }

    png.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels (PNG_IMAGE_SIZE (png));

    if (! png_image_finish_read (&png, nullptr, pixels.data(), 0, nullptr))
    {
        png_image_free (&png);
        return {};
    }

    const int width = (int) png.width, height = (int) png.height;
    juce::Image image (juce::Image::ARGB, width, height, false);
    const auto* pixel = pixels.data();

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x, pixel += 4)
            image.setPixelAt (x, y, juce::Colour (pixel[0], pixel[1], pixel[2], pixel[3]));

    return image;
}
} // namespace

Rack_PlugInImages::~Rack_PlugInImages()
{
    clearSingletonInstance();
}

Rack_PlugInImages& Rack_PlugInImages::GetInstance()
{
    if (auto* existing = getInstanceWithoutCreating())
        return *existing;

    auto& made = *getInstance();
    made.LoadFolders (Paths::getPlugInIconsFolder(), Paths::getBundledPlugInIconsFolder());
    return made;
}

const juce::Image* Rack_PlugInImages::Find (const juce::String& name, float factor) const
{
    if (const auto found = images.find ({ name, factor }); found != images.end())
        return &found->second;

    if (const auto found = images.find ({ "Vexa " + name, factor }); found != images.end())
        return &found->second;

    return nullptr;
}

const juce::Image* Rack_PlugInImages::GetImage (const juce::String& plugInName, float factor)
{
    if (const auto* image = Find (plugInName, factor))
        return image;

    const auto* missing = missingImage.isValid() ? &missingImage : nullptr;

    if (factor == 1.0f)
        return missing;

    if (const auto* full = Find (plugInName, 1.0f))
        return &images.emplace (Key { plugInName, factor }, Faded (*full, factor)).first->second;

    if (missing == nullptr)
        return nullptr;

    // Plug-ins without an icon share one faded copy of the missing picture per factor, so names that arrive
    // from a server cannot make the cache grow without bound.
    auto found = fadedMissingImages.find (factor);

    if (found == fadedMissingImages.end())
        found = fadedMissingImages.emplace (factor, Faded (missingImage, factor)).first;

    return &found->second;
}

juce::Image Rack_PlugInImages::Faded (const juce::Image& image, float factor)
{
    // A copy of its own: juce::Image copies share their pixels, and the full picture is already handed out.
    auto copy = image.convertedToFormat (juce::Image::ARGB).createCopy();
    copy.multiplyAllAlphas (juce::jlimit (0.0f, 1.0f, factor));
    return copy;
}

void Rack_PlugInImages::LoadFolders (const juce::File& primary, const juce::File& fallback)
{
    if (LoadFolder (primary) == 0)
        LoadFolder (fallback);
}

int Rack_PlugInImages::LoadFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return 0;

    auto files = folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    files.sort();
    int decoded = 0;

    for (const auto& file : files)
    {
        if (file.getFileExtension() != ".png")
            continue;

        if (const auto image = ReadIconFile (file); image.isValid())
        {
            AddImage (file.getFileNameWithoutExtension(), image, 1.0f);
            ++decoded;
        }
    }

    return decoded;
}

juce::Image Rack_PlugInImages::ReadIconFile (const juce::File& file)
{
    const auto read = RegularFileReader::read (file, RegularFileReader::Kind::icon);

    if (read.reportRefusal() || ! read.wasRead() || ! hasAcceptableHeader (read.bytes, maxImageSide))
        return {};

    return decodePng (read.bytes, maxImageSide);
}

void Rack_PlugInImages::AddImage (const juce::String& name, const juce::Image& image, float factor)
{
    if (name == missingImageName)
    {
        missingImage = image;
        return;
    }

    images.emplace (Key { name, factor }, image);
}
