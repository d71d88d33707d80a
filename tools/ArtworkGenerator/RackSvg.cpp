/*
 * Builds the rack icons as SVG text. makeRackSvg wraps the shapes that body chooses by the entry's
 * variant in a document of the entry's size. The helpers return complete elements, so body joins
 * them with +, and the order of joining is the painting order: discs and filled shapes come first,
 * strokes and details on top. No state is kept, so the same entry gives the same text, which the
 * generator's byte comparison depends on.
 */
#include "tools/ArtworkGenerator/RackSvg.h"

using namespace juce;
using namespace ArtworkManifest;

namespace
{
const char* const white = "#FFFFFF";
const char* const red = "#BC1919";

// Writes at most three decimals and drops what is not needed: 32.900 becomes 32.9. The zeros must
// go before the point: 70.000 becomes "70." and then "70", whereas trimming zeros after the point
// would leave 7.
String number (double value)
{
    return String (value, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}

// Covers 2 to 68 in both directions, so it suits a view box of 70 by 70.
String disc (const char* colour)
{
    return "  <circle cx=\"35\" cy=\"35\" r=\"33\" fill=\"" + String (colour) + "\"/>\n";
}

// The round caps reach half the stroke width beyond the ends of a path, which the coordinates have
// to leave room for.
String strokes (const String& pathData, double width, const char* colour = white)
{
    return "  <path d=\"" + pathData + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + number (width)
           + "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>\n";
}

String filled (const String& pathData, const char* colour = white)
{
    return "  <path d=\"" + pathData + "\" fill=\"" + colour + "\"/>\n";
}

String powerSymbol()
{
    // The arc flags "1 0" choose the long way round the bottom from the left end to the right one,
    // leaving a gap at the top for the upright stroke.
    return strokes ("M 26 22 A 17 17 0 1 0 44 22", 6) + strokes ("M 35 14 L 35 34", 6);
}

String gear (double width, double height)
{
    // Twelve teeth around a ring, with a hole in the middle.
    const auto cx = width / 2.0, cy = height / 2.0;
    // In a box of 70 by 70 the teeth reach a radius of 32.9, which leaves a margin of 2.1, and the
    // gaps between them lie at about 25.
    const auto outer = jmin (width, height) * 0.47, inner = outer * 0.76;
    String d;
    const int teeth = 12;
    for (int i = 0; i < teeth * 4; ++i)
    {
        // The angle starts at the top and runs clockwise in 48 steps of 7.5 degrees, hence sine
        // for x and minus cosine for y.
        const auto a = MathConstants<double>::twoPi * (double) i / (teeth * 4);
        // Each tooth takes four points, two on the outer radius and two on the inner; the lines
        // joining them form its top, its flanks and the gap.
        const auto r = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
        d << (i == 0 ? "M " : "L ") << number (cx + r * std::sin (a)) << " " << number (cy - r * std::cos (a)) << " ";
    }
    d << "Z";
    const auto hole = outer * 0.32;
    // The hole is two half circles because an SVG arc that ends where it starts draws nothing. The
    // even-odd rule keeps it open whichever way the outline runs.
    return "  <path d=\"" + d + " M " + number (cx + hole) + " " + number (cy) + " A " + number (hole) + " "
           + number (hole) + " 0 1 0 " + number (cx - hole) + " " + number (cy) + " A " + number (hole) + " "
           + number (hole) + " 0 1 0 " + number (cx + hole) + " " + number (cy) + " Z\" fill=\"" + white
           + "\" fill-rule=\"evenodd\"/>\n";
}

// The coordinates are fixed for all icons but the gear, so changing the size of another entry
// alters the box around its shapes, not the shapes. An unlisted variant gives an empty document.
String body (const Entry& e)
{
    switch (e.variant)
    {
        case iconNext: return filled ("M 27 10 L 43 10 L 43 38 L 56 38 L 35 62 L 14 38 L 27 38 Z");
        case iconPrevious: return filled ("M 27 60 L 43 60 L 43 32 L 56 32 L 35 8 L 14 32 L 27 32 Z");
        case iconTriangleLeft:
            // This triangle and the next mirror each other about x = 21 and stay within 8 to 34 by
            // 6 to 36, a smaller area than the 70-unit icons use.
            return "  <path d=\"M 34 6 L 34 36 L 8 21 Z\" fill=\"#949598\" stroke=\"#000000\" stroke-width=\"4\" "
                   "stroke-linejoin=\"round\"/>\n";
        case iconTriangleRight:
            return "  <path d=\"M 8 6 L 8 36 L 34 21 Z\" fill=\"#949598\" stroke=\"#000000\" stroke-width=\"4\" "
                   "stroke-linejoin=\"round\"/>\n";
        case iconRemove: return disc (red) + strokes ("M 24 24 L 46 46 M 46 24 L 24 46", 7);
        case iconListItem:
            // The small triangle runs against the direction of the outline, so the default nonzero
            // fill rule leaves it open as the folded corner.
            return filled ("M 18 8 L 42 8 L 54 20 L 54 62 L 18 62 Z M 41 10 L 41 21 L 52 21 Z")
                   + strokes ("M 25 32 L 47 32 M 25 41 L 47 41 M 25 50 L 40 50", 3.5, "#2B2A2C");
        case iconFolder: return filled ("M 6 16 L 26 16 L 32 22 L 64 22 L 64 58 L 6 58 Z");
        case iconNavSettings: return gear (e.width, e.height);
        case iconNavChannel:
            return strokes ("M 35 8 L 35 62", 4) + filled ("M 24 30 L 46 30 L 46 44 L 24 44 Z")
                   + strokes ("M 14 14 L 20 14 M 14 26 L 20 26 M 14 38 L 20 38 M 14 50 L 20 50 M 50 14 L 56 14 M 50 26 "
                              "L 56 26 M 50 38 L 56 38 M 50 50 L 56 50",
                              2.5);
        case iconNavDelayGroups:
            return strokes ("M 10 18 L 38 18 M 18 35 L 50 35 M 26 52 L 60 52", 7) + strokes ("M 10 10 L 10 60", 3);
        case iconNavGains:
            return "  <circle cx=\"35\" cy=\"37\" r=\"21\" fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"6\"/>\n"
                   + strokes ("M 35 37 L 48 22", 6) + strokes ("M 12 62 L 58 62", 3);
        case iconNavInserts:
            return filled ("M 12 10 L 58 10 L 58 24 L 12 24 Z M 12 28 L 58 28 L 58 42 L 12 42 Z M 12 46 L 58 46 L 58 "
                           "60 L 12 60 Z");
        case iconNavSnapshots:
            return filled ("M 8 22 L 22 22 L 27 14 L 43 14 L 48 22 L 62 22 L 62 58 L 8 58 Z")
                   + "  <circle cx=\"35\" cy=\"39\" r=\"11\" fill=\"none\" stroke=\"#2B2A2C\" stroke-width=\"5\"/>\n";
        case iconLock:
            return strokes ("M 23 32 L 23 22 A 12 12 0 0 1 47 22 L 47 32", 6)
                   + filled ("M 14 32 L 56 32 L 56 62 L 14 62 Z") + strokes ("M 35 42 L 35 51", 5, "#2B2A2C");
        case iconOperationGreen: return disc ("#00A200") + strokes ("M 20 36 L 31 47 L 51 24", 7);
        case iconOperationRed:
            return disc (red) + strokes ("M 35 17 L 35 40", 7)
                   + "  <circle cx=\"35\" cy=\"52\" r=\"4.5\" fill=\"#FFFFFF\"/>\n";
        case iconPowerOff: return disc (red) + powerSymbol();
        // Both glyph variants give the same bare symbol; only the variants with a disc differ, by
        // its colour.
        case iconPowerOffGlyph: return powerSymbol();
        case iconPowerOn: return disc ("#049300") + powerSymbol();
        case iconPowerOnGlyph: return powerSymbol();
        case iconArrowDown: return strokes ("M 14 25 L 35 46 L 56 25", 8);
        case iconArrowUp: return strokes ("M 14 46 L 35 25 L 56 46", 8);
        case iconArrowLeft: return strokes ("M 46 14 L 25 35 L 46 56", 8);
        case iconArrowRight: return strokes ("M 25 14 L 46 35 L 25 56", 8);
        case iconEmblem:
            // The rhombus is centred on (90.625, 55.125), the middle of a box of 181.25 by 110.25.
            return filled ("M 90.625 4 L 177 55.125 L 90.625 106.25 L 4.25 55.125 Z", "#0081C6")
                   + strokes ("M 40 55 C 55 30 70 30 80 55 C 90 80 105 80 120 55 C 128 42 136 40 142 48", 9);
        default: return {};
    }
}
} // namespace

String makeRackSvg (const Entry& entry)
{
    // The same numbers serve as pixel size and view box, so one unit of the paths is one pixel.
    const auto w = number (entry.width);
    const auto h = number (entry.height);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\""
           + w + "px\" height=\"" + h + "px\" viewBox=\"0 0 " + w + " " + h + "\">\n" + body (entry) + "</svg>\n";
}
