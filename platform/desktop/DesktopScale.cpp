/*
 * Works out a drawing scale from an environment value or, failing that, from the X resources text.
 * A scale that is found is limited to the range from 1 to 4, which leaves 0 free to mean that
 * neither source gave one.
 */
#include "DesktopScale.h"

#include <X11/Xlib.h>

#include "platform/text/NumberText.h"

#include <cstdlib>
#include <limits>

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
    // Whole numbers only, never a prefix of one: "2x" or "1.5" leave the scale to the next source.
    if (const auto scale = NumberText::parseIntegerWithin (gdkScale.trim(), 1, std::numeric_limits<juce::int64>::max()))
        return within ((double) *scale);

    for (const auto& line : juce::StringArray::fromLines (xResources))
    {
        if (! line.upToFirstOccurrenceOf (":", false, false).trim().equalsIgnoreCase ("Xft.dpi"))
            continue;

        const auto value = line.fromFirstOccurrenceOf (":", false, false).trim();

        // 96 dpi is scale 1, so 144 gives 1.5, while 48 gives 0.5 and is raised to 1. An unusable
        // value does not end the search, as a later line may hold a good one.
        if (const auto dpi = NumberText::parse (value); dpi && *dpi > 0.0)
            return within (*dpi / 96.0);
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

    // This text belongs to the display connection, so it has to be used before XCloseDisplay.
    const auto* resources = XResourceManagerString (display);
    const auto scale = fromSettings (juce::String::fromUTF8 (std::getenv ("GDK_SCALE")),
                                     resources != nullptr ? juce::String::fromUTF8 (resources) : juce::String());
    XCloseDisplay (display);
    return scale;
}
