#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** A map between two float scales made of straight segments between breakpoints, with its inverse, clamped at
    both ends. Every operation takes the map's lock, because OpenGL render threads map values while the message
    thread may rebuild it.
*/
class Rack_ValueMap
{
public:
    Rack_ValueMap() = default;

    /** Adds the breakpoint (x -> y) and its inverse; a point whose x is present already changes nothing. The first point
        sets the ranges, later ones widen them. */
    void AddPoint (float x, float y);
    /** Removes every breakpoint and sets the ranges to 0. */
    void Clear();

    int GetNumPoints() const;

    /** The forward value of x: interpolated between breakpoints, clamped outside them, 0 when empty. */
    float Map (float x) const;

    float GetYMax() const;

private:
    static float Lookup (const std::map<float, float>& points, float key);

    juce::CriticalSection lock;
    std::map<float, float> forward, inverse;
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0;

    JUCE_DECLARE_NON_COPYABLE (Rack_ValueMap)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Breakpoint n in x order; false when n is out of range. */
    bool GetPoint (int n, float& x, float& y) const;
    /** The same lookup on the inverse map. */
    float Unmap (float y) const;
    float GetXMin() const;
    float GetXMax() const;
    float GetYMin() const;
};
