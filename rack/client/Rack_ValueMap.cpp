/*
 * Keeps the breakpoints in two sorted maps, one keyed by x and one by y, and answers a lookup in
 * either direction by interpolating between the key's two neighbours. AddPoint fills both maps and
 * widens the stored ranges as it goes; Map and Unmap pass their map to the shared Lookup. Lookup
 * takes no lock itself, so its caller must hold it.
 */
#include "Rack_ValueMap.h"

void Rack_ValueMap::AddPoint (float x, float y)
{
    const juce::ScopedLock sl (lock);

    // A point whose x is known already changes nothing, so the inverse stays the inverse of the forward map.
    if (forward.count (x) != 0)
        return;

    if (forward.empty())
    {
        xMin = xMax = x;
        yMin = yMax = y;
    }
    else
    {
        if (x < xMin)
            xMin = x;
        else if (x > xMax)
            xMax = x;

        if (y < yMin)
            yMin = y;
        else if (y > yMax)
            yMax = y;
    }

    forward.emplace (x, y);
    // A y that is present already keeps its first x: after (1, 5) and (2, 5) the inverse of 5 is
    // 1.
    inverse.emplace (y, x);
}

void Rack_ValueMap::Clear()
{
    const juce::ScopedLock sl (lock);
    forward.clear();
    inverse.clear();
    xMin = xMax = yMin = yMax = 0;
}

int Rack_ValueMap::GetNumPoints() const
{
    const juce::ScopedLock sl (lock);
    return (int) forward.size();
}

bool Rack_ValueMap::GetPoint (int n, float& x, float& y) const
{
    const juce::ScopedLock sl (lock);

    if (! juce::isPositiveAndBelow (n, (int) forward.size()))
        return false;

    const auto point = std::next (forward.begin(), n);
    x = point->first;
    y = point->second;
    return true;
}

float Rack_ValueMap::Map (float x) const
{
    const juce::ScopedLock sl (lock);
    return Lookup (forward, x);
}

float Rack_ValueMap::Unmap (float y) const
{
    const juce::ScopedLock sl (lock);
    return Lookup (inverse, y);
}

float Rack_ValueMap::Lookup (const std::map<float, float>& points, float key)
{
    if (points.empty())
        return 0.0f;

    const auto above = points.lower_bound (key);

    if (above == points.end())
        return std::prev (above)->second;

    if (above == points.begin())
        return above->second;

    const auto below = std::prev (above);
    // Keys in a map differ, so the divisor is not zero. Between (0, 0) and (10, 100) the key 2.5
    // gives 0 + 100 * 2.5 / 10 = 25.
    return below->second + (above->second - below->second) * (key - below->first) / (above->first - below->first);
}

float Rack_ValueMap::GetXMin() const
{
    const juce::ScopedLock sl (lock);
    return xMin;
}

float Rack_ValueMap::GetXMax() const
{
    const juce::ScopedLock sl (lock);
    return xMax;
}

float Rack_ValueMap::GetYMin() const
{
    const juce::ScopedLock sl (lock);
    return yMin;
}

float Rack_ValueMap::GetYMax() const
{
    const juce::ScopedLock sl (lock);
    return yMax;
}
