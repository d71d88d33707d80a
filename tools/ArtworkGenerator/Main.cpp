// Draws every picture of the manifest into resources/ and a contact sheet of all of them for review.
// Usage: korvala_artwork_generator <resources folder> <legend typeface file> <contact sheet PNG>
//        korvala_artwork_generator --check <resources folder> <legend typeface file>
// With --check nothing is written: it fails when a committed picture differs from what the manifest draws.

#include "tools/ArtworkGenerator/ArtworkManifest.h"
#include "tools/ArtworkGenerator/ArtworkPainter.h"
#include "tools/ArtworkGenerator/RackSvg.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

using namespace juce;

namespace
{
// Compares before writing, so a file that already holds exactly these bytes counts as success and
// keeps its modification time. The result is false only when the replacement itself fails.
bool writeIfChanged (const File& file, const MemoryBlock& bytes)
{
    MemoryBlock existing;
    // loadFileAsData appends to the block it is given, so the comparison relies on existing
    // starting empty in this call.
    if (file.existsAsFile() && file.loadFileAsData (existing) && existing == bytes)
        return true;
    // The result of creating the folder is not looked at, because a folder that could not be made
    // shows up as a failed write on the next line.
    file.getParentDirectory().createDirectory();
    return file.replaceWithData (bytes.getData(), bytes.getSize());
}

// Encodes in memory rather than straight to disk, so that main can compare the result byte for
// byte with a file before deciding to write.
MemoryBlock encodePng (const Image& image)
{
    MemoryOutputStream out;
    PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

// The frames a contact sheet shows of a strip: all of a short one, an even sample of a long one.
Array<int> framesToShow (const ArtworkManifest::Entry& entry)
{
    Array<int> frames;
    const auto count = entry.frames;
    // Frames wider than 100 pixels get at most five samples and narrower ones at most nine, which
    // keeps a strip's row short.
    const auto shown = jmin (count, entry.frameWidth > 100 ? 5 : 9);
    // Spreads the samples evenly from the first frame to the last: 65 frames with 9 shown give 0,
    // 8, 16 and so on up to 64. A strip no longer than the limit yields each frame once. A single
    // frame is handled apart because shown - 1 would divide by zero.
    for (int i = 0; i < shown; ++i)
        frames.add (shown == 1 ? 0 : roundToInt ((float) i * (float) (count - 1) / (float) (shown - 1)));
    return frames;
}

// One picture waiting for its place on the sheet. A non-null drawable selects the SVG way of
// measuring and drawing; otherwise image is cut into frames. The entry is only pointed to, so it
// has to outlive the tile.
struct Tile
{
    const ArtworkManifest::Entry* entry;
    Image image;                        // the whole picture (null for SVG)
    std::unique_ptr<Drawable> drawable; // the SVG, parsed back as the program will
    int width = 0, height = 0;          // room the tile needs without its caption
};

// Works in two passes because the sheet's height is known only once the tiles are placed. The
// placements point into tiles, so that vector must not grow or shrink before the drawing is done.
Image renderContactSheet (std::vector<Tile>& tiles, const ArtworkPainter& painter)
{
    const int sheetWidth = 1900, gap = 14, caption = 14, maxSide = 600;

    // Lay the tiles out in rows.
    struct Placed
    {
        Tile* tile;
        Rectangle<int> area;
        float scale;
    };
    std::vector<Placed> placed;
    // The extra 30 pixels leave room for the headline, which covers y 6 to 28; the first row
    // starts at 44.
    int x = gap, y = gap + 30, rowHeight = 0;
    for (auto& tile : tiles)
    {
        // Pictures are shown 1:1; only a frame larger than the sheet allows is scaled down.
        const auto frameSide = tile.drawable != nullptr ? jmax (tile.width, tile.height)
                                                        : jmax (tile.entry->frameWidth, tile.entry->frameHeight);
        // The scale follows the longer side of one frame, not of the whole strip: a side of 800
        // gives 0.75 and the caption mark "(75%)".
        const auto scale = jmin (1.0f, (float) maxSide / (float) frameSide);
        // The minimum of 120 gives the captions of tiny pictures some room.
        const auto w = jmax (roundToInt ((float) tile.width * scale), 120);
        const auto h = roundToInt ((float) tile.height * scale) + caption;
        // Starts a new row when the right edge would enter the margin. A tile 200 wide at x = 1700
        // ends at 1900, past 1886, so it wraps.
        if (x + w > sheetWidth - gap)
        {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        placed.push_back ({ &tile, { x, y, w, h }, scale });
        x += w + gap;
        rowHeight = jmax (rowHeight, h);
    }

    Image sheet (Image::ARGB, sheetWidth, y + rowHeight + gap, true);
    Graphics g (sheet);
    g.fillAll (Colour (0xff46464a));
    g.setColour (Colours::white);
    g.setFont (painter.legendFont (18.0f));
    g.drawText ("Korvala artwork (1:1 unless marked; strips show a sample of their frames)", gap, 6, sheetWidth, 22,
                Justification::centredLeft);

    for (auto& p : placed)
    {
        const auto& e = *p.tile->entry;
        // A copy, because removeFromTop below cuts the caption off it; what remains is the place
        // for the picture.
        auto area = p.area;
        g.setColour (Colours::white.withAlpha (0.85f));
        g.setFont (painter.textFont (11.0f));
        auto label = String (e.name);
        if (p.scale < 1.0f)
            label << " (" << roundToInt (p.scale * 100.0f) << "%)";
        g.drawText (label, area.removeFromTop (caption), Justification::centredLeft, true);

        if (p.tile->drawable != nullptr)
        {
            // This ground has the same colour as the #2B2A2C details in the rack icons, so those
            // look like cut-outs here, and white shapes stay visible.
            g.setColour (Colour (0xff2b2a2c));
            g.fillRect (area.withSize (p.tile->width, p.tile->height));
            p.tile->drawable->drawWithin (g, area.withSize (p.tile->width, p.tile->height).toFloat(),
                                          RectanglePlacement::centred, 1.0f);
            continue;
        }

        const auto frames = framesToShow (e);
        const auto& image = p.tile->image;
        auto fx = area.getX();
        for (auto frame : frames)
        {
            // The frames of a strip are stacked from top to bottom: with a height of 40, frame 3
            // starts at y = 120.
            const auto source = Rectangle<int> (0, frame * e.frameHeight, e.frameWidth, e.frameHeight);
            const auto w = roundToInt ((float) e.frameWidth * p.scale);
            const auto h = roundToInt ((float) e.frameHeight * p.scale);
            g.drawImage (image, fx, area.getY(), w, h, source.getX(), source.getY(), source.getWidth(),
                         source.getHeight());
            // The gap of 3 has to agree with the one main counts into the width of the tile.
            fx += w + (frames.size() > 1 ? 3 : 0);
        }
    }
    return sheet;
}
} // namespace

// Returns 2 for wrong usage, 1 when any picture or the sheet failed and 0 otherwise. A failure is
// counted and the loop goes on, so one run names every affected file.
int main (int argc, char** argv)
{
    const auto checkOnly = argc == 4 && String (argv[1]) == "--check";
    if (argc != 4)
    {
        std::cerr << "Usage: korvala_artwork_generator <resources folder> <legend typeface file> <contact sheet PNG>\n"
                     "       korvala_artwork_generator --check <resources folder> <legend typeface file>"
                  << std::endl;
        return 2;
    }
    // Declared before the painter and the tiles so that it is destroyed after them; their fonts
    // and images need the framework running.
    const ScopedJuceInitialiser_GUI juce;

    // A relative path is taken from the working directory, while getChildFile takes an absolute
    // one as it is.
    const auto argument = [&] (int index) { return File::getCurrentWorkingDirectory().getChildFile (argv[index]); };
    const auto resources = argument (checkOnly ? 2 : 1);
    const auto legendFace = argument (checkOnly ? 3 : 2);
    const ArtworkPainter painter (legendFace, resources.getChildFile ("fonts"));

    std::vector<Tile> tiles;
    int failures = 0;
    for (const auto& entry : ArtworkManifest::entries())
    {
        const auto file = resources.getChildFile (entry.folder).getChildFile (entry.name);
        Tile tile { &entry, {}, {} };
        MemoryBlock bytes;
        if (entry.isSvg())
        {
            const auto text = makeRackSvg (entry);
            bytes.append (text.toRawUTF8(), text.getNumBytesAsUTF8());
            // Parses the very bytes that are compared or written, so the sheet shows the file's
            // content and not a separate drawing.
            tile.drawable = Drawable::createFromImageData (bytes.getData(), bytes.getSize());
            tile.width = roundToInt (entry.width);
            tile.height = roundToInt (entry.height);
        }
        else
        {
            tile.image = painter.paint (entry);
            bytes = encodePng (tile.image);
            // Must use the same sample as renderContactSheet, or the room would not fit the frames
            // drawn. Nine frames 40 wide need 9 * 40 + 3 * 8 = 384.
            const auto shown = framesToShow (entry).size();
            tile.width = entry.frameWidth * shown + 3 * (shown - 1);
            tile.height = entry.frameHeight;
        }

        if (checkOnly)
        {
            MemoryBlock committed;
            // A missing or unreadable file counts as out of date too. The test is on bytes, so
            // equal pixels in a differently encoded PNG still fail.
            if (! file.loadFileAsData (committed) || committed != bytes)
            {
                std::cerr << "Out of date: " << file.getFullPathName() << " (run scripts/make-artwork)" << std::endl;
                ++failures;
            }
        }
        else if (! writeIfChanged (file, bytes))
        {
            std::cerr << "Cannot write " << file.getFullPathName() << std::endl;
            ++failures;
        }
        tiles.push_back (std::move (tile));
    }

    // Rendered in both modes, so that the check also runs every drawing path of the contact sheet.
    const auto sheet = renderContactSheet (tiles, painter);
    if (checkOnly)
    {
        std::cout << tiles.size() << " pictures checked, " << failures << " out of date" << std::endl;
        return failures == 0 ? 0 : 1;
    }

    // Read only after the check has returned, because with --check argument 3 is the typeface,
    // which must not be overwritten.
    const auto sheetFile = argument (3);
    sheetFile.getParentDirectory().createDirectory();
    if (! writeIfChanged (sheetFile, encodePng (sheet)))
    {
        std::cerr << "Cannot write " << sheetFile.getFullPathName() << std::endl;
        ++failures;
    }
    std::cout << tiles.size() << " pictures written; contact sheet " << sheetFile.getFullPathName() << std::endl;
    return failures == 0 ? 0 : 1;
}
