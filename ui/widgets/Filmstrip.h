#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
/** One image holding a row or a column of equal frames (the positions of a knob, the states of a button).
    The image is decoded once per process through the image cache; controls share a strip by reference count. */
class Filmstrip : public ReferenceCountedObject
{
public:
    using Ptr = ReferenceCountedObjectPtr<Filmstrip>;

    /** No data, no image, frame size 0 x 0 and no frames. */
    Filmstrip() = default;

    /** Loads the embedded image, then lays its frames out for the nominal frame size. */
    Filmstrip (const void* data, int32 size, int32 frameWidth, int32 frameHeight);

    /** Loads the embedded artwork file of this name (see ArtworkResources); the filmstrip keeps the name for its
        placeholder when no such file is embedded. */
    static Ptr fromArtwork (const String& fileName, int32 frameWidth, int32 frameHeight);

    /** Stores the data and loads the image again; data that does not decode leaves image and layout as they were. */
    void setData (const void* data, int32 size);

    /** Takes an image made elsewhere (a meter composes one at run time) with the caller's layout. */
    void setImage (const Image& image, bool isVertical, int32 frameCount);

    /** Stores the nominal frame size and, when an image is present, lays the frames out again. */
    void setFrameSize (int32 frameWidth, int32 frameHeight);

    /** Draws one frame unscaled at (x, y); an x or y of -1 centres it in the area along that axis. Without an
        image the area shows a placeholder naming the missing picture. */
    void draw (Graphics& g, int32 frameIndex, int32 x, int32 y, int32 areaWidth, int32 areaHeight) const;

    /** A new image of the nominal frame size with the frame drawn at (0, 0); null when the nominal size is empty. */
    Image getFrame (int32 frameIndex) const;

    /** The name shown by the placeholder. */
    void setName (const String& newName) { name = newName; }
    const String& getName() const noexcept { return name; }

    bool isVertical() const noexcept { return vertical; }
    int32 getFrameCount() const noexcept { return frameCount; }

    /** The source rectangle of one frame in the strip image (outside the image past the last frame). */
    Rectangle<int> getFrameBounds (int32 frameIndex) const;

private:
    void loadImage();
    void layOutFrames();
    void drawPlaceholder (Graphics& g, int32 areaWidth, int32 areaHeight) const;

    const void* imageData = nullptr;
    int32 imageDataSize = 0;
    Image image;
    bool vertical = false;
    int32 frameCount = 0;
    int32 frameWidth = 0;
    int32 frameHeight = 0;
    String name;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filmstrip)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    const Image& getImage() const noexcept { return image; }
    int32 getFrameWidth() const noexcept { return frameWidth; }
};
} // namespace juce
