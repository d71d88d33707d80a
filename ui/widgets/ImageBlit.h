#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws a picture at its own size, touching only the part inside the clip when drawn unscaled. The framework
    prepares a drawn picture's whole area against the clip first, which costs by the picture's height even when a
    small part is repainted: a large background repainted under a small moving meter pays that at every frame. */
class ImageBlit
{
public:
    static void drawAt (juce::Graphics& g, const juce::Image& image, int x, int y);
};
