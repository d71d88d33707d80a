#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** A picture ready to be uploaded as an OpenGL texture: its own copy of the image and its pixels as 8-bit red,
    green, blue and alpha bytes, rows from the top, alpha not premultiplied. Immutable once made, so render
    threads may read it without a lock. */
class Rack_TextureImage
{
public:
    /** Copies the image and converts its pixels. */
    explicit Rack_TextureImage (const juce::Image& source);

    const juce::Image& GetImage() const noexcept { return image; }
    int GetWidth() const noexcept { return image.getWidth(); }
    int GetHeight() const noexcept { return image.getHeight(); }

    /** Makes an OpenGL texture of the picture in the current context (nearest filtering, clamped edges) and
        answers its name; -1 for an empty picture. The picture never changes, so its pixels are uploaded here
        once rather than at every frame. Render thread. */
    int CreateGLTexture() const;

private:
    juce::Image image;
    std::vector<juce::uint8> pixels;

    JUCE_DECLARE_NON_COPYABLE (Rack_TextureImage)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Width x height x 4 bytes. */
    const std::vector<juce::uint8>& GetPixels() const noexcept { return pixels; }
};
