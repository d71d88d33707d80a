#pragma once

#include "ui/look/ArtworkResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The mixer window's pictures: embedded PNG files decoded once per process through the image cache. */
namespace WindowArtwork
{
/** The embedded picture of a file name; an invalid image when nothing of that name is embedded. */
inline juce::Image load (const char* fileName)
{
    const auto data = ArtworkResources::find (fileName);
    return data.isValid() ? juce::ImageCache::getFromMemory (data.bytes, data.size) : juce::Image();
}
} // namespace WindowArtwork
