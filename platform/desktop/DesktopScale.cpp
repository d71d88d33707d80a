#include "DesktopScale.h"

#include <X11/Xlib.h>

#include <cstdlib>

namespace
{
constexpr double smallest = 1.0, largest = 4.0;

double within (double scale)
{
    return juce::jlimit (smallest, largest, scale);
}
} // namespace

double DesktopScale::fromSettings (const juce::String& gdkScale, const juce::String& xResources)
{
    if (gdkScale.trim().containsOnly ("0123456789") && gdkScale.trim().getIntValue() > 0)
        return within (gdkScale.trim().getIntValue());

    for (const auto& line : juce::StringArray::fromLines (xResources))
    {
        if (! line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase ("Xft.dpi"))
            continue;

        const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();

        if (value.containsOnly ("0123456789.") && value.getDoubleValue() > 0.0)
            return within (value.getDoubleValue() / 96.0);
    }

    return 0.0;
}

double DesktopScale::read()
{
    const auto* name = std::getenv ("DISPLAY");

    if (name == nullptr || *name == 0)
        return 0.0;

    auto* display = XOpenDisplay (name);

    if (display == nullptr)
        return 0.0;

    const auto* resources = XResourceManagerString (display);
    const auto scale = fromSettings (juce::String::fromUTF8 (std::getenv ("GDK_SCALE")),
                                     resources != nullptr ? juce::String::fromUTF8 (resources) : juce::String());
    XCloseDisplay (display);
    return scale;
}
