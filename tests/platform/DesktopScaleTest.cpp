/*
 * Feeds pairs of settings texts to DesktopScale::fromSettings and compares the scale that comes
 * back, the first text winning over the second whenever it holds a usable number.
 */
#include "platform/desktop/DesktopScale.h"

#include <gtest/gtest.h>

TEST (DesktopScaleTest, GdkScaleComesFirstThenTheXResourcesDpi)
{
    const struct
    {
        const char* gdkScale;
        const char* resources;
        // Dpi over 96, held between 1 and 4: 144 gives 1.5, 48 gives 1.0, 960 gives 4.0. 0.0 means
        // that neither text gave a usable number.
        double scale;
    } cases[] = {
        { "", "", 0.0 },
        { "", "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 2.0 },
        { "", "Xft.dpi: 144", 1.5 },
        { "", "Xft.dpi:\t96\n", 1.0 },
        { "", "Xft.dpi:\t48\n", 1.0 },
        { "", "Xft.dpi:\t960\n", 4.0 },
        { "", "Xft.dpi:\tlarge\n", 0.0 },
        { "", "XTerm*Xft.dpi.comment: 192\n", 0.0 },
        { "2", "Xft.dpi:\t96\n", 2.0 },
        { "3", "", 3.0 },
        { "0", "Xft.dpi:\t144\n", 1.5 },
        { "1.5", "", 0.0 },
        // No prefix of a number counts: the next source does.
        { "2x", "Xft.dpi:\t144\n", 1.5 },
        { "99999999999999999999999", "", 0.0 },
        { "", "Xft.dpi:\t192.5.5\n", 0.0 },
        { "", "Xft.dpi:\t192dpi\n", 0.0 },
        { "", "Xft.dpi:\t-192\n", 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.gdkScale) + " / " + c.resources);
        EXPECT_DOUBLE_EQ (DesktopScale::fromSettings (c.gdkScale, c.resources), c.scale);
    }
}
