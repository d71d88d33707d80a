/*
 * Converts between view pixels and device coordinates, which run from -1 to 1 with y upwards, and
 * draws textured strips in three ways: directly with OpenGL, gathered in a Batch for one call, or
 * with 2D graphics. A strip holds its vertices in pairs, lower then upper, and neighbouring quads
 * share a pair. The OpenGL calls rely on the caller's current program and texture and belong on
 * the render thread.
 */
#include "Rack_GLDraw.h"

#include <juce_opengl/juce_opengl.h>

using namespace juce::gl;

namespace Rack_GLDraw
{
float ToDeviceX (float pixel, float extent)
{
    // Rounding to a whole pixel first keeps edges on the pixel grid: 49.6 of 200 becomes 50 and
    // gives -0.5. An empty extent gives 0 rather than a division by zero.
    return extent > 0.0f ? (float) (int) (pixel + 0.5f) / extent * 2.0f - 1.0f : 0.0f;
}

float ToDeviceY (float pixel, float extent)
{
    return -ToDeviceX (pixel, extent);
}

float ToPixelX (float device, float extent)
{
    // The inverse of ToDeviceX without its rounding: -0.5 of 200 gives 50.
    return (device + 1.0f) * 0.5f * extent;
}

float ToPixelY (float device, float extent)
{
    return (1.0f - device) * 0.5f * extent;
}

void DrawStrip (const Rack_GLStrip& strip, int positionAttribute, int texCoordAttribute)
{
    static const GLushort indices[Rack_GLStrip::maxVertices] = { 0, 1, 2, 3, 4, 5, 6, 7 };

    if (positionAttribute < 0 || texCoordAttribute < 0 || strip.numVertices < 4)
        return;

    glEnableVertexAttribArray ((GLuint) positionAttribute);
    glEnableVertexAttribArray ((GLuint) texCoordAttribute);
    // The stride of 8 bytes is two floats. Vertices and indices are read from client memory, so no
    // vertex or index buffer may be bound, or OpenGL would take the pointers as offsets into it.
    glVertexAttribPointer ((GLuint) positionAttribute, 2, GL_FLOAT, GL_FALSE, 8, strip.positions);
    glVertexAttribPointer ((GLuint) texCoordAttribute, 2, GL_FLOAT, GL_FALSE, 8, strip.texCoords);
    glDrawElements (GL_TRIANGLE_STRIP, strip.numVertices, GL_UNSIGNED_SHORT, indices);
}

void DrawFlatQuad (const float (&positions)[8], int positionAttribute)
{
    static const GLushort indices[4] = { 0, 1, 2, 3 };

    if (positionAttribute < 0)
        return;

    glEnableVertexAttribArray ((GLuint) positionAttribute);
    glVertexAttribPointer ((GLuint) positionAttribute, 2, GL_FLOAT, GL_FALSE, 8, positions);
    glDrawElements (GL_TRIANGLE_STRIP, 4, GL_UNSIGNED_SHORT, indices);
}

void Batch::AddVertex (float x, float y, float u, float v)
{
    positions.insert (positions.end(), { x, y });
    texCoords.insert (texCoords.end(), { u, v });
}

void Batch::Add (const Rack_GLStrip& strip)
{
    const auto vertex = [&] (int i) {
        AddVertex (strip.positions[i * 2], strip.positions[i * 2 + 1], strip.texCoords[i * 2],
                   strip.texCoords[i * 2 + 1]);
    };

    // Triangle i of a strip is (i, i + 1, i + 2), an odd one in the order (i + 1, i, i + 2).
    for (int i = 0; i + 2 < strip.numVertices; ++i)
    {
        // Swapping the first two vertices of odd triangles keeps the winding the same for all.
        // Four vertices give (0, 1, 2) and (2, 1, 3), six entries in the batch; fewer than three
        // give none.
        vertex ((i & 1) == 0 ? i : i + 1);
        vertex ((i & 1) == 0 ? i + 1 : i);
        vertex (i + 2);
    }
}

void Batch::AddPixelCopy (juce::Rectangle<int> pixels, int width, int height)
{
    if (pixels.isEmpty() || width <= 0 || height <= 0)
        return;

    const float w = (float) width, h = (float) height;
    const float u0 = (float) pixels.getX() / w, u1 = (float) pixels.getRight() / w;
    const float v0 = (float) pixels.getY() / h, v1 = (float) pixels.getBottom() / h;
    Rack_GLStrip strip;
    strip.numVertices = 4;
    // Position and texture coordinate come from the same fraction, and v is not flipped because
    // both count upwards. In a view of 200 by 100, pixels 50 to 150 across give u from 0.25 to
    // 0.75 and x from -0.5 to 0.5.
    strip.Set (0, u0 * 2.0f - 1.0f, v0 * 2.0f - 1.0f, u0, v0);
    strip.Set (1, u0 * 2.0f - 1.0f, v1 * 2.0f - 1.0f, u0, v1);
    strip.Set (2, u1 * 2.0f - 1.0f, v0 * 2.0f - 1.0f, u1, v0);
    strip.Set (3, u1 * 2.0f - 1.0f, v1 * 2.0f - 1.0f, u1, v1);
    Add (strip);
}

void Batch::Draw (int positionAttribute, int texCoordAttribute)
{
    if (positionAttribute >= 0 && texCoordAttribute >= 0 && ! positions.empty())
    {
        glEnableVertexAttribArray ((GLuint) positionAttribute);
        glEnableVertexAttribArray ((GLuint) texCoordAttribute);
        glVertexAttribPointer ((GLuint) positionAttribute, 2, GL_FLOAT, GL_FALSE, 8, positions.data());
        glVertexAttribPointer ((GLuint) texCoordAttribute, 2, GL_FLOAT, GL_FALSE, 8, texCoords.data());
        glDrawArrays (GL_TRIANGLES, 0, (GLsizei) (positions.size() / 2));
    }

    // Emptied even when nothing could be drawn, so old triangles do not pile up into the next
    // batch.
    positions.clear();
    texCoords.clear();
}

void PaintStrip (juce::Graphics& g, const Rack_GLStrip& strip, const juce::Image& texture, int width, int height)
{
    if (! texture.isValid())
        return;

    const float tw = (float) texture.getWidth(), th = (float) texture.getHeight();
    const auto w = (float) width, h = (float) height;

    // Steps by two because a quad starts with the last pair of the one before: eight vertices give
    // quads at 0, 2 and 4.
    for (int q = 0; q + 3 < strip.numVertices; q += 2)
    {
        const float* p = strip.positions + q * 2;
        const float* t = strip.texCoords + q * 2;
        // Vertices: (left, lower), (left, upper), (right, lower), (right, upper).
        const float left = ToPixelX (p[0], w), right = ToPixelX (p[4], w);
        const float top = ToPixelY (p[3], h), bottom = ToPixelY (p[1], h);
        const float u0 = t[0] * tw, u1 = t[4] * tw, vTop = t[3] * th, vBottom = t[1] * th;

        if (right <= left || bottom <= top)
            continue;

        // A quad whose texture span is empty shows the one row or column it starts in, as OpenGL samples it.
        const float su = juce::jmax (u1 - u0, 1.0e-3f), sv = juce::jmax (vBottom - vTop, 1.0e-3f);
        // Moves the texture point (u0, vTop) to the origin, stretches the span to the quad's size
        // and moves it to the quad's corner. A span of 20 texels on a quad 60 pixels wide scales
        // by 3. The whole texture is drawn this way, so the clip below must cut it down to the
        // quad.
        const auto transform = juce::AffineTransform::translation (-u0, -vTop)
                                   .scaled ((right - left) / su, (bottom - top) / sv)
                                   .translated (left, top);

        // Restores the clip after each quad; without it the next quad would be clipped to this one
        // as well.
        const juce::Graphics::ScopedSaveState state (g);
        // OpenGL fills the pixels whose centres lie inside the quad.
        g.reduceClipRegion (juce::Rectangle<int>::leftTopRightBottom (
            juce::roundToInt (left), juce::roundToInt (top), juce::roundToInt (right), juce::roundToInt (bottom)));
        // Low quality picks the nearest pixel, so stretched edges stay sharp.
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
        g.drawImageTransformed (texture, transform);
    }
}
} // namespace Rack_GLDraw
