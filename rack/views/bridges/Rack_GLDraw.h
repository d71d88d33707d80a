#pragma once

#include "rack/views/bridges/Rack_GLStrip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The drawing the OpenGL bridges share, on OpenGL and as the same picture with 2D graphics: conversions between
    pixels and device coordinates and the drawing of strips. */
namespace Rack_GLDraw
{
/** A pixel position along an extent in device units: (p + 0.5 truncated) / extent x 2 - 1. */
float ToDeviceX (float pixel, float extent);
/** The same for a vertical position, negated (pixel rows grow downwards, device y upwards). */
float ToDeviceY (float pixel, float extent);
/** A device position back in pixels. */
float ToPixelX (float device, float extent);
float ToPixelY (float device, float extent);

/** Draws a strip with the current program and bound texture (render thread). Negative attribute locations draw
    nothing. */
void DrawStrip (const Rack_GLStrip& strip, int positionAttribute, int texCoordAttribute);
/** Draws a flat quad of four (x, y) device positions in strip order with the current constant colour. */
void DrawFlatQuad (const float (&positions)[8], int positionAttribute);

/** Many strips drawn with one call: each strip's triangles are appended in the order OpenGL takes them from the
    strip, so the batch covers and samples exactly the pixels the strips would one by one. */
class Batch
{
public:
    /** Appends a strip's triangles. */
    void Add (const Rack_GLStrip& strip);
    /** Appends a rectangle of pixels (GL window coordinates, y up, in a view of width by height) that samples the
        same pixels of a picture of the view's size: a copy of that part of the picture. */
    void AddPixelCopy (juce::Rectangle<int> pixels, int width, int height);
    /** Draws what was added with the current program and bound texture, then empties the batch (render thread). */
    void Draw (int positionAttribute, int texCoordAttribute);

private:
    void AddVertex (float x, float y, float u, float v);
    std::vector<float> positions, texCoords;
};

/** Draws a strip's quads with 2D graphics: each quad shows its part of the texture picture, stretched to the
    quad with nearest-pixel sampling as the OpenGL textures are. */
void PaintStrip (juce::Graphics& g, const Rack_GLStrip& strip, const juce::Image& texture, int width, int height);
} // namespace Rack_GLDraw
