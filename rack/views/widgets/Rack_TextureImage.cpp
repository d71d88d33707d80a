/*
 * Turns an image into a flat byte array once, so that making a texture later needs only an upload.
 */
#include "Rack_TextureImage.h"

#include <juce_opengl/juce_opengl.h>

using namespace juce::gl;

// A juce::Image shares its pixels when copied, so a real copy is taken to keep later drawing on
// the source out of this one.
Rack_TextureImage::Rack_TextureImage (const juce::Image& source)
    : image (source.createCopy())
{
    const int width = image.getWidth(), height = image.getHeight();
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

int Rack_TextureImage::CreateGLTexture() const
{
    // Answers before any OpenGL call, so an empty picture leaves no texture behind.
    if (GetWidth() <= 0 || GetHeight() <= 0)
        return -1;

    GLuint id = 0;
    glPixelStorei (GL_UNPACK_ALIGNMENT, 1);
    glGenTextures (1, &id);
    glBindTexture (GL_TEXTURE_2D, id);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA, GetWidth(), GetHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The caller must delete the texture, which is also left bound.
    return (int) id;
}
