/*
 * Finds embedded pictures by address, decodes them when first asked for and hands out pointers
 * into one map per kind of object. Each getter fetches the instance without creating it, takes its
 * lock, searches its map and only then goes to the embedded bytes. A failure stores nothing, so a
 * later call tries again. CreateInstance has to run before the first lookup that is to succeed.
 * GetTexture builds on GetImageWithAlpha, so a picture used as a texture also has an unscaled
 * entry among the images.
 */
#include "Rack_Images.h"

#include "ui/look/ArtworkResources.h"

JUCE_IMPLEMENT_SINGLETON (Rack_Images)

namespace
{
ArtworkResources::Data findData (Rack_Image resource)
{
    // Only addresses of the table's own entries are pictures; anything else is never dereferenced.
    for (const auto& entry : Rack_ImageTable::entries)
        if (&entry == resource)
            return ArtworkResources::find (entry.fileName);

    return {};
}

juce::Image decode (Rack_Image resource)
{
    const auto data = findData (resource);
    return data.isValid() ? juce::ImageCache::getFromMemory (data.bytes, data.size) : juce::Image();
}
} // namespace

Rack_Images::~Rack_Images()
{
    // Taking the lock first keeps the maps from being emptied in the middle of a lookup that
    // already holds it.
    const juce::ScopedLock scope (lock);
    clearSingletonInstance();
    drawables.clear();
    textures.clear();
}

int Rack_Images::GetResourceSize (Rack_Image resource)
{
    const auto data = findData (resource);
    return data.isValid() ? data.size : 0;
}

const juce::Drawable* Rack_Images::GetDrawable (Rack_Image resource)
{
    auto* cache = getInstanceWithoutCreating();

    if (cache == nullptr)
        return nullptr;

    const juce::ScopedLock scope (cache->lock);

    if (const auto found = cache->drawables.find (resource); found != cache->drawables.end())
        return found->second.get();

    const auto data = findData (resource);

    if (! data.isValid())
        return nullptr;

    auto drawable = juce::Drawable::createFromImageData (data.bytes, (size_t) data.size);

    if (drawable == nullptr)
        return nullptr;

    return (cache->drawables[resource] = std::move (drawable)).get();
}

const juce::Image* Rack_Images::GetImageWithAlpha (Rack_Image resource, float alphaFactor)
{
    auto* cache = getInstanceWithoutCreating();

    if (cache == nullptr)
        return nullptr;

    const juce::ScopedLock scope (cache->lock);
    // The factor is compared exactly, so each distinct float gets an entry of its own that stays
    // until shutdown.
    const auto key = std::make_pair (resource, alphaFactor);

    if (const auto found = cache->images.find (key); found != cache->images.end())
        return &found->second;

    auto image = decode (resource);

    if (! image.isValid())
        return nullptr;

    // A picture without an alpha channel has nothing to scale, so it becomes ARGB first.
    // convertedToFormat may return the same shared pixels when the format already matches, hence
    // the explicit copy.
    if (alphaFactor != 1.0f)
    {
        // The framework's image cache shares pixels between decodes; fade a copy of its own.
        image = image.convertedToFormat (juce::Image::ARGB).createCopy();
        image.multiplyAllAlphas (alphaFactor);
    }

    return &(cache->images[key] = image);
}

const juce::Image* Rack_Images::GetFilmstripFrame (Rack_Image resource, int numFrames, int frameIndex)
{
    auto* cache = getInstanceWithoutCreating();

    if (cache == nullptr)
        return nullptr;

    const juce::ScopedLock scope (cache->lock);
    auto found = cache->filmstrips.find (resource);

    if (found == cache->filmstrips.end())
    {
        const auto image = decode (resource);

        // Checked before operator[] adds an entry, because even an empty entry would count as cut.
        // It also keeps zero out of the divisions below.
        if (! image.isValid() || numFrames <= 0)
            return nullptr;

        auto& frames = cache->filmstrips[resource];
        const int width = image.getWidth(), height = image.getHeight();

        // Integer division drops the remainder: 100 pixels cut into 3 frames give 33 each and
        // leave the last pixel unused. A square strip is cut across its width.
        for (int i = 0; i < numFrames; ++i)
        {
            if (width < height)
                frames.push_back (image.getClippedImage ({ 0, i * (height / numFrames), width, height / numFrames }));
            else
                frames.push_back (image.getClippedImage ({ i * (width / numFrames), 0, width / numFrames, height }));
        }

        found = cache->filmstrips.find (resource);
    }

    auto& frames = found->second;
    return frameIndex >= 0 && frameIndex < (int) frames.size() ? &frames[(size_t) frameIndex] : nullptr;
}

Rack_TextureImage* Rack_Images::GetTexture (Rack_Image resource)
{
    auto* cache = getInstanceWithoutCreating();

    if (cache == nullptr)
        return nullptr;

    const juce::ScopedLock scope (cache->lock);

    if (const auto found = cache->textures.find (resource); found != cache->textures.end())
        return found->second.get();

    // Takes the lock a second time on the same thread, which juce::CriticalSection allows.
    const auto* image = GetImageWithAlpha (resource, 1.0f);

    if (image == nullptr)
        return nullptr;

    return (cache->textures[resource] = std::make_unique<Rack_TextureImage> (*image)).get();
}
