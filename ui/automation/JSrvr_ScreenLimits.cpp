/*
 * Checks requested sizes and positions against the combined bounds of all displays, which are read
 * again on each call. Both ends of a range count as allowed, and NaN fails.
 */
#include "JSrvr_ScreenLimits.h"

namespace
{
bool within (double value, juce::Range<int> range)
{
    return value >= range.getStart() && value <= range.getEnd();
}

juce::Rectangle<int> screenArea()
{
    return juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
}
} // namespace

bool JSrvr_ScreenLimits::allowsSize (double value, bool horizontal)
{
    return within (value, sizes (horizontal));
}

bool JSrvr_ScreenLimits::allowsPosition (double value, bool horizontal)
{
    return within (value, positions (horizontal));
}

std::optional<double> JSrvr_ScreenLimits::positionIn (const juce::var& data, const char* name, bool horizontal,
                                                      double fallback)
{
    auto position = fallback;

    if (data.hasProperty (name))
    {
        const auto& value = data[name];

        if (! value.isInt() && ! value.isInt64() && ! value.isDouble())
            return std::nullopt;

        position = (double) value;
    }

    // The fallback passes the same check, so an out-of-reach fallback also gives nothing.
    return allowsPosition (position, horizontal) ? std::optional<double> (position) : std::nullopt;
}

juce::Range<int> JSrvr_ScreenLimits::sizes (bool horizontal)
{
    const auto area = screenArea();
    return { 0, horizontal ? area.getWidth() : area.getHeight() };
}

juce::Range<int> JSrvr_ScreenLimits::positions (bool horizontal)
{
    const auto area = screenArea();
    const int start = horizontal ? area.getX() : area.getY();
    const int end = horizontal ? area.getRight() : area.getBottom();
    const int extent = end - start;
    // With displays spanning x from -1280 to 1920 the extent is 3200, so positions run from -4480
    // to 3200: the widest allowed component can sit just off the left edge.
    return { std::min (start, 0) - extent, std::max (end, extent) };
}
