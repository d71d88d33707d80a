#pragma once

/** One triangle strip of textured geometry in device coordinates (-1 to 1, y up) with texture coordinates (rows
    from the top of the picture): up to eight vertices in the order (left, lower), (left, upper), (next, lower),
    (next, upper)... Every four consecutive vertices from an even index form an axis-aligned quad, so the same
    strip can be drawn with OpenGL or with 2D graphics. */
struct Rack_GLStrip
{
    static constexpr int maxVertices = 8;

    int numVertices = 0;
    float positions[maxVertices * 2] {};
    float texCoords[maxVertices * 2] {};

    /** Sets vertex i. */
    void Set (int i, float x, float y, float u, float v) noexcept
    {
        positions[i * 2] = x;
        positions[i * 2 + 1] = y;
        texCoords[i * 2] = u;
        texCoords[i * 2 + 1] = v;
    }
};
