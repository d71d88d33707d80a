#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

/** Writes a picture as "<name>.png" into $KORVALA_SNAPSHOT_DIR when that is set, for people to look at. */
inline void writeSnapshot (const juce::Image& image, const juce::String& name)
{
    if (const auto* folder = std::getenv ("KORVALA_SNAPSHOT_DIR"); folder != nullptr && image.isValid())
    {
        const auto file = juce::File (folder).getChildFile (name + ".png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (image, out);
    }
}
