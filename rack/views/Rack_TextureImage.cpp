/*
 * Copies an image and flattens it into bytes, four per pixel in the order red, green, blue, alpha,
 * row by row from the top.
 */
#include "Rack_TextureImage.h"

Rack_TextureImage::Rack_TextureImage (const juce::Image& source)
    : image (source.createCopy())
{
    const int width = image.getWidth(), height = image.getHeight();
    // Widened before multiplying, so the product cannot overflow an int.
    pixels.resize ((size_t) width * (size_t) height * 4);
    auto* out = pixels.data();

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto colour = image.getPixelAt (x, y);
            *out++ = colour.getRed();
            *out++ = colour.getGreen();
            *out++ = colour.getBlue();
            *out++ = colour.getAlpha();
        }
}
