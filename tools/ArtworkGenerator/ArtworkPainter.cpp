/*
 * Paints the raster pictures of a mixing desk's interface, one manifest entry at a time, from
 * gradients, plain shapes and short texts. The frames of an entry are stacked from top to bottom
 * in one transparent image: paint clips to each frame in turn and hands its rectangle to
 * paintFrame, which chooses by kind and either draws on the spot or passes the rectangle on to a
 * more specific painter. Those painters count on the clip, since several draw past their frame on
 * purpose. Lettering uses the two typefaces loaded by the constructor, with a default font where a
 * file could not be read.
 */
#include "tools/ArtworkGenerator/ArtworkPainter.h"

using namespace juce;
using ArtworkManifest::Entry;
using ArtworkManifest::Kind;

namespace
{
// The desk's colours: charcoal panels, a light aluminium plate behind the upper strip blocks, gold and cyan accents.
const Colour charcoal (0xff2a2a2c);
const Colour charcoalDark (0xff1c1c1e);
const Colour plateLight (0xff9a9ca0);
const Colour gold (0xffce9d35);
const Colour cyan (0xff1bbedf);
const Colour legendOff (0xffd2d2d2);

// Turns a lamp number from the manifest into its lit colour. A number without a case of its own
// gets the orange of the default branch, so the result is a usable colour for every input.
Colour lampColour (int lamp)
{
    switch (lamp)
    {
        case ArtworkManifest::lampRed: return Colour (0xffe8402e);
        case ArtworkManifest::lampYellow: return Colour (0xfff2cf30);
        case ArtworkManifest::lampGreen: return Colour (0xff4ccf4a);
        case ArtworkManifest::lampBlue: return Colour (0xff35b8e6);
        default: return Colour (0xffe9a93a);
    }
}

// Reads a typeface from disk into memory and builds a face from the bytes. An unreadable file is
// reported on the error stream and gives a null pointer rather than stopping the run, so users of
// the result have to test for null, as legendFont and textFont do.
Typeface::Ptr loadFace (const File& file)
{
    MemoryBlock data;
    if (! file.loadFileAsData (data))
    {
        std::cerr << "Missing typeface " << file.getFullPathName() << " (run scripts/make-artwork)" << std::endl;
        return {};
    }
    return Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}

// The angle is in radians, clockwise from twelve o'clock, the same convention that addCentredArc
// uses in strokeArc. Marks, pointers and arcs therefore line up when they are given the same
// angle.
Point<float> onCircle (Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

// Strokes part of a circle between two angles. The rounded ends reach half the thickness past each
// angle, so even an arc of almost no length leaves a visible dot; callers that want nothing at
// zero have to skip the call.
void strokeArc (Graphics& g, Point<float> centre, float radius, float from, float to, float thickness)
{
    Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    g.strokePath (arc, PathStrokeType (thickness, PathStrokeType::curved, PathStrokeType::rounded));
}

void fillTriangle (Graphics& g, Point<float> a, Point<float> b, Point<float> c)
{
    Path p;
    p.addTriangle (a, b, c);
    g.fillPath (p);
}

// A soft shadow under a rounded shape, a pixel down.
void dropShadow (Graphics& g, Rectangle<float> r, float corner)
{
    g.setColour (Colours::black.withAlpha (0.45f));
    g.fillRoundedRectangle (r.translated (0.0f, 1.0f), corner);
}

// Fills a rectangle with a gradient from its own top to its own bottom, so the shading is the same
// wherever the frame lies in the stacked image. Both gradient points have x 0 because only their
// difference in y matters for a vertical run. With the default corner of 0 the rectangle is filled
// square.
void fillVertical (Graphics& g, Rectangle<float> r, Colour top, Colour bottom, float corner = 0.0f)
{
    g.setGradientFill (ColourGradient (top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false));
    if (corner > 0.0f)
        g.fillRoundedRectangle (r, corner);
    else
        g.fillRect (r);
}

// Faint horizontal grain, so large plates do not look flat; regular, so the pictures stay small.
void brush (Graphics& g, Rectangle<float> r, float alpha)
{
    for (int y = (int) r.getY(); y < (int) r.getBottom(); ++y)
    {
        // 7919 leaves 4 when divided by 5, so for rows 0 to 4 the shade runs 0, 4, 3, 2, 1 and
        // then repeats. Row 0 is lightened, row 2 darkened and the other three are left alone,
        // which gives a fixed pattern without a random source: the same input paints the same
        // picture on each run.
        const auto shade = (y * 7919) % 5;
        if (shade == 0)
            g.setColour (Colours::white.withAlpha (alpha));
        else if (shade == 3)
            g.setColour (Colours::black.withAlpha (alpha));
        else
            continue;
        g.fillRect (r.getX(), (float) y, r.getWidth(), 1.0f);
    }
}

void screw (Graphics& g, Point<float> c)
{
    g.setColour (Colours::black.withAlpha (0.5f));
    // The dark disc is 7 pixels across against 6 for the head and sits half a pixel lower, so it
    // shows as a thin rim that is heavier underneath.
    g.fillEllipse (c.x - 3.5f, c.y - 3.0f, 7.0f, 7.0f);
    g.setGradientFill (
        ColourGradient (Colour (0xffb4b6ba), c.x, c.y - 3.0f, Colour (0xff5a5c60), c.x, c.y + 3.0f, false));
    g.fillEllipse (c.x - 3.0f, c.y - 3.0f, 6.0f, 6.0f);
    g.setColour (Colour (0xff3a3a3c));
    g.drawLine (c.x - 2.0f, c.y + 1.5f, c.x + 2.0f, c.y - 1.5f, 1.0f);
}

void arrowHead (Graphics& g, Rectangle<float> box, int direction, Colour colour)
{
    // direction: 0 up, 1 right, 2 down, 3 left
    const auto c = box.getCentre();
    // Half the shorter side sets the size, so the arrow fits a box of either proportion. For a 10
    // by 10 box s is 5: the base is 10 wide and the tip stands 5.5 from it, with 2.5 on one side
    // of the centre and 3 on the other.
    const auto s = jmin (box.getWidth(), box.getHeight()) * 0.5f;
    g.setColour (colour);
    switch (direction)
    {
        case 0:
            fillTriangle (g, { c.x - s, c.y + s * 0.5f }, { c.x + s, c.y + s * 0.5f }, { c.x, c.y - s * 0.6f });
            break;
        case 1:
            fillTriangle (g, { c.x - s * 0.5f, c.y - s }, { c.x - s * 0.5f, c.y + s }, { c.x + s * 0.6f, c.y });
            break;
        case 2:
            fillTriangle (g, { c.x - s, c.y - s * 0.5f }, { c.x + s, c.y - s * 0.5f }, { c.x, c.y + s * 0.6f });
            break;
        // Left shares the default branch, so a direction outside 0 to 3 also points left.
        default:
            fillTriangle (g, { c.x + s * 0.5f, c.y - s }, { c.x + s * 0.5f, c.y + s }, { c.x - s * 0.6f, c.y });
            break;
    }
}
} // namespace

// Loads both faces once, so the frames of all entries share them. The legend face comes from a
// file of its own, the text face from a fixed name inside the fonts folder. Construction goes on
// when either is missing, and the pictures then come out in a fallback font.
ArtworkPainter::ArtworkPainter (const File& legendFile, const File& fontsFolder)
    : legendFace (loadFace (legendFile))
    , textFace (loadFace (fontsFolder.getChildFile ("Roboto-Regular.ttf")))
{
}

// Gives the lettering used on keys and scales at the wanted height. Without the legend face it
// falls back to the default font in bold, which has other widths, so texts may then be squeezed
// differently in paintKey.
Font ArtworkPainter::legendFont (float height) const
{
    return legendFace != nullptr ? Font (legendFace).withHeight (height) : Font (height, Font::bold);
}

Font ArtworkPainter::textFont (float height) const
{
    return textFace != nullptr ? Font (textFace).withHeight (height) : Font (height);
}

// Returns a null image for an SVG entry, so the caller has to handle that kind elsewhere.
// Otherwise frame n occupies the rows from n times frameHeight: with a frame height of 40, frame 2
// fills rows 80 to 119. The entry's width and height have to be large enough for the whole stack,
// as anything beyond the image is lost.
Image ArtworkPainter::paint (const Entry& entry) const
{
    if (entry.isSvg())
        return {};

    // The last argument clears the image to transparent. That matters because many kinds leave
    // margins or rounded corners unpainted, and these have to stay see-through.
    Image image (Image::ARGB, (int) entry.width, (int) entry.height, true);
    Graphics g (image);
    g.setImageResamplingQuality (Graphics::highResamplingQuality);
    for (int frame = 0; frame < entry.frames; ++frame)
    {
        // The saved state is restored at the end of each pass. Clip regions can only be reduced,
        // so without the restore frame 1 would be clipped to the overlap of its own area with that
        // of frame 0, which is empty, and only the first frame would appear.
        Graphics::ScopedSaveState state (g);
        const auto area = Rectangle<int> (0, frame * entry.frameHeight, entry.frameWidth, entry.frameHeight);
        // Keeps each frame's drawing out of its neighbours. The scroll parts rely on it, since
        // they draw shapes wider than the frame and let the surplus be cut off.
        g.reduceClipRegion (area);
        paintFrame (g, entry, frame, area.toFloat());
    }
    return image;
}

// Draws one frame into r, which is given in the coordinates of the whole image. Positions have to
// be taken from r and not from zero, or frames after the first would be drawn outside their clip
// and stay empty. The meaning of variant and frame differs from kind to kind and is settled in
// each case below.
void ArtworkPainter::paintFrame (Graphics& g, const Entry& entry, int frame, Rectangle<float> r) const
{
    const auto w = r.getWidth();
    const auto h = r.getHeight();
    // Runs from 0 at the first frame to 1 at the last: with 65 frames, frame 32 gives 32 / 64 =
    // 0.5. A single frame is held at 0, which also avoids a division by zero. Only the knob uses
    // it; the needle meter works out its own position because its frame 0 has another meaning.
    const auto proportion = entry.frames > 1 ? (float) frame / (float) (entry.frames - 1) : 0.0f;

    // The switch has no default, so a kind without a case leaves its frame transparent.
    switch (entry.kind)
    {
        case Kind::texture:
            g.setColour (Colour (0xff313133));
            g.fillRect (r);
            // A fine woven grain: every fourth pixel of a diagonal a shade lighter or darker.
            for (int y = 0; y < (int) h; ++y)
                for (int x = (y % 4); x < (int) w; x += 4)
                {
                    g.setColour (((x + y) / 4) % 2 == 0 ? Colours::white.withAlpha (0.035f)
                                                        : Colours::black.withAlpha (0.08f));
                    g.fillRect ((float) x, (float) y, 1.0f, 1.0f);
                }
            break;

        case Kind::titleBar:
            fillVertical (g, r, Colour (0xff4a4a4d), Colour (0xff2c2c2e));
            g.setColour (Colours::white.withAlpha (0.12f));
            g.fillRect (r.getX(), r.getY(), w, 1.0f);
            break;

        case Kind::barSlider:
        {
            const auto bar = r.reduced (0.5f, 1.5f);
            // Variant 0 is the dark, outlined well; any other value is the cyan bar with a thin
            // highlight along its top. Both use the same rectangle and corner, so one covers the
            // other exactly.
            if (entry.variant == 0)
            {
                fillVertical (g, bar, Colour (0xff121214), Colour (0xff26262a), 2.5f);
                g.setColour (Colours::black);
                g.drawRoundedRectangle (bar, 2.5f, 1.0f);
            }
            else
            {
                fillVertical (g, bar, cyan.brighter (0.35f), cyan.darker (0.35f), 2.5f);
                g.setColour (Colours::white.withAlpha (0.35f));
                g.fillRect (bar.getX() + 2.0f, bar.getY() + 1.0f, bar.getWidth() - 4.0f, 1.0f);
            }
            break;
        }

        case Kind::textButton: paintTextButton (g, r, entry.variant); break;

        case Kind::scrollTrack:
            g.setColour (Colour (0xff2e2e30));
            g.fillRect (r);
            // The two colours are equal, so this is a flat groove. It spans x 8 to 16, with the
            // highlight just to its right, and its centre at 12 is also the centre of the scroll
            // thumb and the arrow key, which both span 6 to 18.
            fillVertical (g, { r.getX() + 8.0f, r.getY(), 8.0f, h }, Colour (0xff141416), Colour (0xff141416));
            g.setColour (Colours::white.withAlpha (0.08f));
            g.fillRect (r.getX() + 16.0f, r.getY(), 1.0f, h);
            break;

        case Kind::scrollThumb:
        {
            const auto body = Rectangle<float> (r.getX() + 6.0f, r.getY() + 2.0f, 12.0f, h - 4.0f);
            const auto base = entry.variant == 0   ? Colour (0xff6a6b70)
                              : entry.variant == 1 ? Colour (0xff84868c)
                                                   : gold;
            dropShadow (g, body, 5.0f);
            g.setGradientFill (ColourGradient (base.brighter (0.25f), body.getX(), 0.0f, base.darker (0.3f),
                                               body.getRight(), 0.0f, false));
            g.fillRoundedRectangle (body, 5.0f);
            g.setColour (Colours::black.withAlpha (0.35f));
            // Three grip lines, 4 pixels apart and centred on the thumb: i runs over -1, 0 and 1,
            // so the middle line starts at the centre itself.
            for (int i = -1; i <= 1; ++i)
                g.fillRect (body.getX() + 3.0f, body.getCentreY() + (float) i * 4.0f, 6.0f, 1.0f);
            break;
        }

        case Kind::scrollArrow:
        {
            // The variant packs two values: the remainder by 3 is the state and the second group
            // of three points down. Variant 5 is state 2 pointing down. State 2 has the dark,
            // sunken face, and the arrow is gold in states 1 and 2.
            const auto state = entry.variant % 3;
            const auto down = entry.variant >= 3;
            const auto key = Rectangle<float> (r.getX() + 6.0f, r.getY() + 2.0f, 12.0f, h - 4.0f);
            fillVertical (g, key, state == 2 ? Colour (0xff1a1a1c) : Colour (0xff4a4a4e),
                          state == 2 ? Colour (0xff2a2a2c) : Colour (0xff303033), 3.0f);
            arrowHead (g, key.reduced (3.0f, 5.0f), down ? 2 : 0, state == 0 ? legendOff : gold);
            break;
        }

        case Kind::groupHeader:
            fillVertical (g, r, Colour (0xff3c3c3f), Colour (0xff2a2a2c));
            g.setColour (Colours::black);
            g.fillRect (r.getX(), r.getBottom() - 1.0f, w, 1.0f);
            g.setColour (Colours::white.withAlpha (0.1f));
            g.fillRect (r.getX(), r.getY(), w, 1.0f);
            break;

        case Kind::tickBox:
        {
            // Packed like the scroll arrow: variants 0 to 2 are the empty box in its three states,
            // 3 to 5 the same states with the tick. Variant 4 is a ticked box in state 1, with the
            // cyan outline but the ordinary dark fill.
            const auto state = entry.variant % 3;
            const auto ticked = entry.variant >= 3;
            const auto box = r.reduced (4.0f);
            fillVertical (g, box, Colour (0xff121214), state == 2 ? Colour (0xff303034) : Colour (0xff222225), 3.0f);
            g.setColour (state == 0 ? Colour (0xff6a6a6e) : cyan);
            g.drawRoundedRectangle (box.reduced (0.5f), 3.0f, 1.0f);
            if (ticked)
            {
                Path tick;
                tick.startNewSubPath (box.getX() + 3.5f, box.getCentreY());
                tick.lineTo (box.getX() + 7.0f, box.getBottom() - 4.0f);
                tick.lineTo (box.getRight() - 3.0f, box.getY() + 3.5f);
                g.setColour (cyan);
                g.strokePath (tick, PathStrokeType (2.2f, PathStrokeType::curved, PathStrokeType::rounded));
            }
            break;
        }

        case Kind::comboArrow:
        {
            // Drawn as a shape only: the look-and-feel fills its alpha with white (half white when disabled).
            const auto pressed = entry.variant == 1;
            g.setColour (Colours::white.withAlpha (0.35f));
            g.fillRect (r.getX(), r.getY() + 6.0f, 1.0f, h - 12.0f);
            // The pressed arrow sits one pixel lower and is fainter. The strength has to be
            // carried by the alpha, since the colour is replaced later.
            arrowHead (
                g, Rectangle<float> (10.0f, 10.0f).withCentre (r.getCentre().translated (1.0f, pressed ? 2.0f : 1.0f)),
                2, Colours::white.withAlpha (pressed ? 0.7f : 1.0f));
            break;
        }

        case Kind::bezel:
        {
            const auto box = r.reduced (0.5f, 1.5f);
            fillVertical (g, box, Colour (0xff0e0e10), Colour (0xff1c1c1f), 4.0f);
            g.setColour (Colours::black);
            g.drawRoundedRectangle (box, 4.0f, 1.0f);
            g.setColour (Colours::white.withAlpha (0.14f));
            // The highlight lies just below the outlined box. It fits because the box is inset by
            // 1.5 pixels vertically: its centre is then one pixel above the frame's bottom, and
            // the clip does not touch it.
            g.drawLine (box.getX() + 4.0f, box.getBottom() + 0.5f, box.getRight() - 4.0f, box.getBottom() + 0.5f, 1.0f);
            break;
        }

        case Kind::titleButton: paintTitleButton (g, r, entry.variant); break;

        case Kind::meterSegment:
        {
            // The last pixel row is left transparent, so segments laid directly under each other
            // still show a gap. Variant 2 is the unlit segment, 0 the green one and any other
            // value the yellow one.
            const auto seg = Rectangle<float> (r.getX(), r.getY(), w, h - 1.0f);
            if (entry.variant == 2)
            {
                g.setColour (Colour (0xff1d221d));
                g.fillRoundedRectangle (seg, 1.0f);
                g.setColour (Colours::white.withAlpha (0.06f));
                g.fillRect (seg.getX() + 1.0f, seg.getY(), seg.getWidth() - 2.0f, 1.0f);
            }
            else
            {
                const auto lit = entry.variant == 0 ? Colour (0xff3fd24a) : Colour (0xfff2c230);
                fillVertical (g, seg, lit.brighter (0.5f), lit.darker (0.15f), 1.0f);
            }
            break;
        }

        case Kind::meterClip:
        {
            // Large lamps get a wider margin, decided separately for each direction at 10 pixels.
            // The smaller inset of 0.5 is exactly what the black rim below needs, as it grows the
            // lamp by 0.5 and then ends on the frame's edge.
            const auto lamp = r.reduced (w > 10.0f ? 1.5f : 0.5f, h > 10.0f ? 1.5f : 0.5f);
            g.setColour (Colours::black);
            g.fillRoundedRectangle (lamp.expanded (0.5f), 2.0f);
            if (entry.variant == 1)
                fillVertical (g, lamp, Colour (0xffff7a66), Colour (0xffd01010), 1.5f);
            else
                fillVertical (g, lamp, Colour (0xff4a2222), Colour (0xff2a1414), 1.5f);
            break;
        }

        case Kind::needleMeter: paintNeedleMeter (g, r, frame); break;

        case Kind::faderCap:
        {
            const auto cap = r.reduced (2.0f, 1.5f);
            dropShadow (g, cap, 3.0f);
            ColourGradient body (Colour (0xffeeeeee), 0.0f, cap.getY(), Colour (0xff6c6c70), 0.0f, cap.getBottom(),
                                 false);
            // The two stops lie close together around the middle, so the shade drops quickly there
            // and the cap seems to fold at its centre line.
            body.addColour (0.48, Colour (0xffb9babd));
            body.addColour (0.52, Colour (0xffa4a5a8));
            g.setGradientFill (body);
            g.fillRoundedRectangle (cap, 3.0f);
            // Grip ridges above and below the centre line.
            for (float y = cap.getY() + 4.0f; y < cap.getBottom() - 3.0f; y += 4.0f)
            {
                // Ridges within 4 pixels of the centre are left out to keep room for the black and
                // white line. In a frame 31 high the cap runs from 1.5 to 29.5 with its centre at
                // 15.5, so the ridges at 13.5 and 17.5 are skipped and those at 5.5, 9.5, 21.5 and
                // 25.5 remain.
                if (std::abs (y - cap.getCentreY()) < 4.0f)
                    continue;
                g.setColour (Colours::black.withAlpha (0.22f));
                g.fillRect (cap.getX() + 2.0f, y, cap.getWidth() - 4.0f, 1.0f);
                g.setColour (Colours::white.withAlpha (0.35f));
                g.fillRect (cap.getX() + 2.0f, y + 1.0f, cap.getWidth() - 4.0f, 1.0f);
            }
            // The marker line is drawn after the ridges and centred on the frame. White on a wider
            // black line leaves a dark edge above and below, so it shows on both the light and the
            // dark half of the cap.
            g.setColour (Colours::black);
            g.fillRect (cap.getX(), r.getCentreY() - 1.0f, cap.getWidth(), 2.0f);
            g.setColour (Colours::white);
            g.fillRect (cap.getX() + 1.0f, r.getCentreY() - 0.5f, cap.getWidth() - 2.0f, 1.0f);
            g.setColour (Colours::black.withAlpha (0.7f));
            g.drawRoundedRectangle (cap, 3.0f, 1.0f);
            break;
        }

        case Kind::faderTrack:
        {
            // Variant 1 is a bare slot without scale marks that fills the whole frame, and the
            // case ends here for it. The other track below keeps margins and draws its own scale.
            if (entry.variant == 1)
            {
                g.setColour (Colours::black);
                g.fillRoundedRectangle (r.withTrimmedBottom (0.0f), 1.5f);
                g.setColour (Colours::white.withAlpha (0.2f));
                g.fillRect (r.getRight() - 1.0f, r.getY() + 2.0f, 1.0f, h - 4.0f);
                break;
            }
            const auto groove = Rectangle<float> (r.getCentreX() - 2.5f, r.getY() + 4.0f, 5.0f, h - 8.0f);
            // Scale marks on both sides of the groove, longer every fourth.
            for (int i = 0; i <= 20; ++i)
            {
                // The scale stops 22 pixels short of each end of the groove, and its 21 marks
                // divide the rest evenly. In a frame 252 high the groove starts at 4 and is 244
                // long, so the marks run from 26 to 226 in steps of 10. Rounding below puts each
                // line on whole pixels, which keeps it from blurring over two rows.
                const auto y = groove.getY() + 22.0f + (groove.getHeight() - 44.0f) * (float) i / 20.0f;
                const auto len = i % 4 == 0 ? 6.0f : 3.0f;
                g.setColour (Colours::white.withAlpha (i % 4 == 0 ? 0.45f : 0.25f));
                g.fillRect (groove.getX() - 2.0f - len, std::round (y), len, 1.0f);
                g.fillRect (groove.getRight() + 2.0f, std::round (y), len, 1.0f);
            }
            // The groove comes after the marks, followed by the highlight on its right edge and
            // the thin line down its middle, which would otherwise be covered by the black fill.
            g.setColour (Colours::black);
            g.fillRoundedRectangle (groove, 2.5f);
            g.setColour (Colours::white.withAlpha (0.18f));
            g.drawLine (groove.getRight() + 0.5f, groove.getY() + 3.0f, groove.getRight() + 0.5f,
                        groove.getBottom() - 3.0f, 1.0f);
            g.setColour (Colour (0xff3a3a3c));
            g.fillRect (groove.getCentreX() - 0.5f, groove.getY() + 3.0f, 1.0f, groove.getHeight() - 6.0f);
            break;
        }

        case Kind::scaleTick:
            g.setColour (Colour (0xffbbbbbb));
            g.fillRect (r);
            break;

        case Kind::knob: paintKnob (g, r, proportion, entry.variant); break;

        case Kind::button:
        {
            // Frames: 0 off, 1 off pressed, 2 on pressed, 3 on.
            const auto on = frame >= 2;
            // The pressed frames sit in the middle of the order, so frames 1 and 2 differ only in
            // the lamp, as do frames 0 and 3. The legend goes through fromUTF8 because the
            // manifest's text may hold characters outside ASCII, which String's plain constructor
            // does not accept.
            paintKey (g, r, on ? 1.0f : 0.0f, frame == 1 || frame == 2, lampColour (entry.variant),
                      String::fromUTF8 (entry.legend));
            break;
        }

        case Kind::enableButton:
        {
            // Uses the same frame order as the button above: 0 off, 1 off pressed, 2 on pressed, 3
            // on.
            const auto on = frame >= 2;
            const auto pressed = frame == 1 || frame == 2;
            const auto key = r.reduced (1.5f, 1.5f);
            dropShadow (g, key, 3.0f);
            fillVertical (g, key, pressed ? Colour (0xff2a2a2d) : Colour (0xff56565a),
                          pressed ? Colour (0xff1e1e20) : Colour (0xff303033), 3.0f);
            g.setColour (Colours::black);
            g.drawRoundedRectangle (key, 3.0f, 1.0f);
            // The lamp moves down by a pixel with the pressed key, and its halo follows because it
            // is derived from the same rectangle.
            const auto led =
                Rectangle<float> (7.0f, 7.0f).withCentre (key.getCentre().translated (0.0f, pressed ? 1.0f : 0.0f));
            if (on)
            {
                // The halo has to be drawn before the lamp, which then covers its middle and
                // leaves a green ring 2.5 pixels wide.
                g.setColour (Colour (0xff4ccf4a).withAlpha (0.35f));
                g.fillEllipse (led.expanded (2.5f));
                g.setGradientFill (ColourGradient (Colour (0xffd8ffd0), led.getCentreX(), led.getY(),
                                                   Colour (0xff28a828), led.getCentreX(), led.getBottom(), false));
            }
            else
            {
                g.setGradientFill (ColourGradient (Colour (0xff36483a), led.getCentreX(), led.getY(),
                                                   Colour (0xff162016), led.getCentreX(), led.getBottom(), false));
            }
            g.fillEllipse (led);
            g.setColour (Colours::black.withAlpha (0.8f));
            g.drawEllipse (led, 0.8f);
            break;
        }

        // Here frame 0 is the pressed picture, unlike the button and enable button, whose frame 0
        // is at rest.
        case Kind::plate: paintPlate (g, r, frame == 0, entry.variant == 1); break;

        case Kind::animation:
        {
            // Frame 0 is the button at rest; the others glow ever brighter, so back and forth reads as a pulse.
            const auto glow = frame == 0 ? 0.0f : 0.3f + 0.7f * (float) frame / (float) (entry.frames - 1);
            paintKey (g, r, glow, false, lampColour (entry.variant), String::fromUTF8 (entry.legend));
            break;
        }

        case Kind::rocker:
        {
            // Frame 0: POST in force (right half pressed), frame 1: PRE in force (left half pressed).
            const auto body = r.reduced (2.0f, 3.0f);
            dropShadow (g, body, 4.0f);
            g.setColour (Colours::black);
            g.fillRoundedRectangle (body, 4.0f);
            const auto inner = body.reduced (2.0f);
            auto left = inner.withWidth (inner.getWidth() / 2.0f);
            auto right = inner.withLeft (left.getRight());
            const auto preActive = frame == 1;
            // The pressed half is dark at the top and lighter below, the reverse of the raised
            // half, which makes it look sunken. The same choice lights its legend blue and moves
            // it down a pixel, so all three signs have to change together.
            fillVertical (g, left, preActive ? Colour (0xff222224) : Colour (0xff5c5c60),
                          preActive ? Colour (0xff303033) : Colour (0xff3a3a3d), 2.5f);
            fillVertical (g, right, preActive ? Colour (0xff5c5c60) : Colour (0xff222224),
                          preActive ? Colour (0xff3a3a3d) : Colour (0xff303033), 2.5f);
            g.setColour (Colours::black.withAlpha (0.6f));
            g.fillRect (left.getRight() - 0.5f, inner.getY(), 1.0f, inner.getHeight());
            g.setFont (legendFont (10.5f));
            g.setColour (preActive ? lampColour (ArtworkManifest::lampBlue) : legendOff.withAlpha (0.6f));
            g.drawText ("PRE", left.translated (0.0f, preActive ? 1.0f : 0.0f), Justification::centred);
            g.setColour (preActive ? legendOff.withAlpha (0.6f) : lampColour (ArtworkManifest::lampBlue));
            g.drawText ("POST", right.translated (0.0f, preActive ? 0.0f : 1.0f), Justification::centred);
            break;
        }

        case Kind::panel: paintPanel (g, r, entry.variant); break;

        case Kind::tab:
        {
            // The variant holds the part in its remainder, 0 left, 1 middle and 2 right, and the
            // selected look from 3 up. Variant 5 is the right end of a selected tab.
            const auto selected = entry.variant >= 3;
            const auto part = entry.variant % 3;
            auto body = r.withTrimmedTop (2.0f);
            // Only the outer ends give up a pixel. The joining edges keep the full width of the
            // frame, so neighbouring parts meet without a gap.
            if (part == 0)
                body = body.withTrimmedLeft (1.0f);
            if (part == 2)
                body = body.withTrimmedRight (1.0f);
            // The outline runs on past the edges that join the neighbouring part, so the joins show no seam.
            auto outline = body;
            // withLeft and withRight move one edge and leave the other in place, so the outline
            // grows by 10 pixels on a joining side. A middle part grows on both.
            if (part != 0)
                outline = outline.withLeft (outline.getX() - 10.0f);
            if (part != 2)
                outline = outline.withRight (outline.getRight() + 10.0f);
            Path shape;
            // The shape is also 6 pixels taller than the body, which pushes its lower outline out
            // of sight. Only the upper corners on the outer ends are rounded: the left one for
            // part 0, the right one for part 2, none for the middle.
            shape.addRoundedRectangle (outline.getX(), outline.getY(), outline.getWidth(), outline.getHeight() + 6.0f,
                                       6.0f, 6.0f, part == 0, part == 2, false, false);
            g.saveState();
            // This clip cuts off the surplus of the outline on the joining sides and at the
            // bottom. The frame's own clip is not enough at the trimmed outer edges, where the
            // stroke would spread beyond the body.
            g.reduceClipRegion (body.toNearestInt());
            // Light enough for the tabs' dark name text (0x282828) to read at a contrast of 4.5:1 or more.
            g.setGradientFill (ColourGradient (selected ? Colour (0xffe6e6e8) : Colour (0xffbdbdc1), 0.0f, body.getY(),
                                               selected ? Colour (0xffcfcfd3) : Colour (0xffa4a4a8), 0.0f,
                                               body.getBottom(), false));
            g.fillPath (shape);
            g.setColour (selected ? gold : Colours::black.withAlpha (0.6f));
            g.strokePath (shape, PathStrokeType (1.0f));
            g.restoreState();
            if (selected)
            {
                g.setColour (gold);
                // The gold foot stops 6 pixels short of the tab's outer ends and runs through at
                // the joins. A left part starts 6 pixels in, a right part ends 6 pixels early, and
                // a middle part uses the whole width.
                g.fillRect (body.getX() + (part == 0 ? 6.0f : 0.0f), body.getBottom() - 2.0f,
                            body.getWidth() - (part == 1 ? 0.0f : 6.0f), 2.0f);
            }
            break;
        }

        case Kind::moveIndicator:
        {
            // Variant 1 is drawn in gold and any other in grey; the shape, a bar with a triangle
            // pointing down from it, is the same for both.
            const auto down = entry.variant == 1;
            const auto colour = down ? gold : Colour (0xff8a8a8e);
            const auto c = r.getCentre();
            g.setColour (colour);
            fillTriangle (g, { c.x - 8.0f, r.getY() + 3.0f }, { c.x + 8.0f, r.getY() + 3.0f },
                          { c.x, r.getBottom() - 3.0f });
            g.fillRect (r.getX() + 2.0f, r.getY() + 1.0f, w - 4.0f, 2.0f);
            break;
        }

        case Kind::linkButton:
        {
            // Two rings: apart when unlinked (frame 0), joined and lit when linked (frame 1).
            const auto linked = frame == 1;
            const auto body = r.reduced (1.0f, 1.0f);
            fillVertical (g, body, Colour (0xff3a3a3d), Colour (0xff262628), 5.0f);
            g.setColour (Colours::black);
            g.drawRoundedRectangle (body, 5.0f, 1.0f);
            g.setColour (linked ? cyan : Colour (0xff8a8a8e));
            // Measured from the centre, the left ring runs from -gap - 8 to -gap + 2 and the right
            // one mirrors it. A gap of 7 puts them at -15 to -5 and 5 to 15; a gap of 3 brings
            // them to -11 to -1 and 1 to 11.
            const auto gap = linked ? 3.0f : 7.0f;
            g.drawRoundedRectangle ({ r.getCentreX() - gap - 8.0f, r.getCentreY() - 2.5f, 10.0f, 5.0f }, 2.5f, 1.4f);
            g.drawRoundedRectangle ({ r.getCentreX() + gap - 2.0f, r.getCentreY() - 2.5f, 10.0f, 5.0f }, 2.5f, 1.4f);
            break;
        }

        case Kind::separator:
            g.setColour (Colours::black.withAlpha (0.55f));
            g.fillRect (r.getX(), r.getY(), w, 1.0f);
            g.setColour (Colours::white.withAlpha (0.45f));
            g.fillRect (r.getX(), r.getY() + 1.0f, w, 1.0f);
            break;

        case Kind::stripScroll: paintStripScroll (g, r, entry.variant); break;

        // The variant selects the set of frames and the frame number the box within it, so both
        // are needed here.
        case Kind::rackFrames: paintRackFrames (g, r, entry.variant, frame); break;

        case Kind::rackTexture: paintRackTexture (g, r, entry.variant); break;

        case Kind::rackIcon: break;

        case Kind::programIcon: paintProgramIcon (g, r); break;
    }
}

void ArtworkPainter::paintProgramIcon (Graphics& g, Rectangle<float> r) const
{
    // A small desk: a charcoal plate with three fader slots, the middle cap lit cyan. Every measure follows the
    // side, so each size is drawn at its own resolution.
    const auto side = r.getWidth();
    const auto unit = side / 128.0f;
    const auto plate = r.reduced (side * 0.06f);
    const auto corner = side * 0.17f;
    fillVertical (g, plate, Colour (0xff48484d), charcoalDark, corner);
    g.setColour (Colours::black);
    // Line widths scale with the icon but are held at one pixel or more, or they would fade out at
    // small sizes. At a side of 16 the unit is 0.125, so the 1.5 units would be under 0.2 pixels
    // and the limit applies.
    g.drawRoundedRectangle (plate.reduced (0.5f * unit), corner, jmax (1.0f, 1.5f * unit));
    g.setColour (Colours::white.withAlpha (0.18f));
    // The highlight is inset by 2 units and its corner radius is smaller by the same amount, which
    // keeps its curve parallel to the plate's edge.
    g.drawRoundedRectangle (plate.reduced (2.0f * unit), corner - 2.0f * unit, jmax (1.0f, unit));

    // Fractions of the side, measured from the left for the columns and from the top for the cap
    // centres, so a smaller cap value means a higher cap. The caps have to stay between 0.2 and
    // 0.8, where the slots begin and end. Both arrays are read by the same index and need equal
    // lengths.
    const float columns[] = { 0.29f, 0.5f, 0.71f };
    const float caps[] = { 0.6f, 0.36f, 0.52f };
    const auto top = r.getY() + side * 0.2f, bottom = r.getY() + side * 0.8f;

    for (int i = 0; i < 3; ++i)
    {
        const auto x = r.getX() + side * columns[i];
        // The slot is 4.5 % of the side but at least 2 pixels: a side of 16 would give 0.72 and
        // gets 2, while a side of 256 gives about 11.5.
        const auto slotWidth = jmax (2.0f, side * 0.045f);
        g.setColour (Colours::black);
        g.fillRoundedRectangle ({ x - slotWidth * 0.5f, top, slotWidth, bottom - top }, slotWidth * 0.5f);

        const auto capWidth = side * 0.17f, capHeight = side * 0.1f;
        const Rectangle<float> cap (x - capWidth * 0.5f, r.getY() + side * caps[i] - capHeight * 0.5f, capWidth,
                                    capHeight);
        const auto lit = i == 1;
        fillVertical (g, cap, lit ? cyan.brighter (0.5f) : Colour (0xffe4e4e6), lit ? cyan.darker (0.3f) : plateLight,
                      side * 0.02f);
        g.setColour (lit ? Colours::white : Colour (0xff2a2a2c));
        g.fillRect (cap.withSizeKeepingCentre (capWidth * 0.8f, jmax (1.0f, side * 0.012f)));
    }
}

// Draws a key for the button and animation kinds. The lamp's strength comes in as lit, from 0 for
// dark to 1 for full, and is independent of pressed, so any mixture can be drawn. The layers go
// from the shadow over the black border and the face to the legend, each covering part of the
// last.
void ArtworkPainter::paintKey (Graphics& g, Rectangle<float> r, float lit, bool pressed, Colour lamp,
                               const String& legend) const
{
    const auto key = r.reduced (2.0f, 2.0f);
    const auto corner = 3.5f;
    if (! pressed)
        dropShadow (g, key, corner);

    g.setColour (Colours::black);
    g.fillRoundedRectangle (key, corner);
    const auto face = key.reduced (1.0f);

    if (lit > 0.0f)
    {
        // Blends from the grey of a raised key towards the lamp's colour by lit, so 0.3 lies three
        // tenths of the way along and the pulse starts close to the resting key. The pressed look
        // only darkens the result.
        const auto top = Colour (0xff505054).interpolatedWith (lamp.brighter (0.45f), lit);
        const auto bottom = Colour (0xff2e2e31).interpolatedWith (lamp.darker (0.25f), lit);
        fillVertical (g, face, pressed ? top.darker (0.2f) : top, pressed ? bottom.darker (0.2f) : bottom,
                      corner - 1.0f);
        // A bright core, so the lit state reads even at a glance.
        g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.35f * lit), face.getCentreX(), face.getCentreY(),
                                           Colours::transparentWhite, face.getCentreX(), face.getY(), true));
        g.fillRoundedRectangle (face, corner - 1.0f);
    }
    else
    {
        fillVertical (g, face, pressed ? Colour (0xff2a2a2d) : Colour (0xff5a5a5e),
                      pressed ? Colour (0xff202022) : Colour (0xff2e2e31), corner - 1.0f);
    }

    // The light line along the upper edge marks a raised key, so the pressed key goes without it.
    // It is shortened at both ends by the corner radius to stay off the curves.
    if (! pressed)
    {
        g.setColour (Colours::white.withAlpha (0.25f));
        g.fillRect (face.getX() + corner - 1.0f, face.getY(), face.getWidth() - 2.0f * (corner - 1.0f), 1.0f);
    }

    // Keys without a legend are complete at this point. Leaving now also spares the text code
    // below from having no lines to measure.
    if (legend.isEmpty())
        return;

    const auto lines = StringArray::fromLines (legend);
    // Several lines get the smallest size, and a single line is larger when it has one or two
    // characters. A legend of one letter is set at 14, a word of four at 11, and two lines at 9.5
    // each.
    const auto height = lines.size() > 1 ? 9.5f : (legend.length() <= 2 ? 14.0f : 11.0f);
    const auto textArea = face.reduced (1.0f, 0.0f).translated (0.0f, pressed ? 1.0f : 0.0f);
    // Dark legends on a lit key, light ones on a dark or dimly lit key: never grey on a middle tone.
    const auto textColour = lit >= 0.6f ? Colour (0xff141414) : legendOff;
    g.setColour (textColour);
    auto font = legendFont (height);
    // The widths are measured before the font is squeezed, because the scale below is the ratio
    // between the room and the natural width. The widest line decides, so all lines keep the same
    // letter shape.
    const auto widest = [&]
    {
        float best = 0.0f;
        for (auto& line : lines)
            best = jmax (best, font.getStringWidthFloat (line));
        return best;
    }();
    if (widest > textArea.getWidth())
        font.setHorizontalScale (jmax (0.7f, textArea.getWidth() / widest));
    g.setFont (font);
    const auto lineHeight = height;
    // Centres the whole block of lines: two lines of 9.5 are 19 high, so the first starts 9.5
    // above the centre. The area already includes the one pixel shift of a pressed key.
    auto y = textArea.getCentreY() - lineHeight * (float) lines.size() / 2.0f;
    for (auto& line : lines)
    {
        g.drawText (line, Rectangle<float> (textArea.getX(), y, textArea.getWidth(), lineHeight),
                    Justification::centred, false);
        y += lineHeight;
    }
}

// Draws a rotary knob with its pointer at the given proportion of the travel. The style chooses
// size, colours and the way the ring is lit. The ring and selection mark are drawn first and the
// body after them, so the body's shadow and rim lie on top.
void ArtworkPainter::paintKnob (Graphics& g, Rectangle<float> r, float proportion, int style) const
{
    using namespace ArtworkManifest;
    const auto big = style == knobMonitor || style == knobMonitorMuted;
    const auto pan = style == knobPan;
    const auto size = jmin (r.getWidth(), r.getHeight());
    const auto centre = r.getCentre();
    // The travel is 270 degrees, from -135 to 135 with 0 at the top. A proportion of 0 points to
    // the lower left, 0.5 straight up, and 0.25 gives -67.5 degrees.
    const auto startAngle = -MathConstants<float>::pi * 0.75f;
    const auto endAngle = MathConstants<float>::pi * 0.75f;
    const auto angle = startAngle + proportion * (endAngle - startAngle);

    // The large knob keeps 9 pixels outside its ring for the scale, whose longest marks end 8 out
    // and so stay inside the frame. A small knob of size 64 has a ring radius of 29.5 and a body
    // radius of 25.5; a large one of size 100 has 41 and 34.
    const auto ringRadius = size * 0.5f - (big ? 9.0f : 2.5f);
    const auto bodyRadius = ringRadius - (big ? 7.0f : 4.0f);
    const auto selected = style == knobGainSelected || style == knobGainCustomSelected;
    const auto custom = style == knobGainCustom || style == knobGainCustomSelected;

    // Gold is the colour for every style not named below, among them the pan knob and the plain
    // monitor knob.
    Colour arcColour = gold;
    if (custom)
        arcColour = Colour (0xff3cc4a0);
    else if (style == knobSendLevel)
        arcColour = cyan;
    else if (style == knobMonitorMuted)
        arcColour = Colour (0xffb0382a);

    if (big)
    {
        // Scale around the big knob: eleven marks, the outer ones labelled.
        for (int i = 0; i <= 10; ++i)
        {
            const auto a = startAngle + (float) i / 10.0f * (endAngle - startAngle);
            // Every fifth mark, at i 0, 5 and 10, is stronger, longer and thicker, which picks out
            // both ends and the middle.
            g.setColour (Colour (0xffbbbbbb).withAlpha (i % 5 == 0 ? 0.9f : 0.5f));
            g.drawLine (Line<float> (onCircle (centre, ringRadius + 3.0f, a),
                                     onCircle (centre, ringRadius + (i % 5 == 0 ? 8.0f : 6.0f), a)),
                        i % 5 == 0 ? 1.5f : 1.0f);
        }
    }

    // Value ring: the whole travel dark, the value lit.
    g.setColour (Colours::black.withAlpha (0.75f));
    strokeArc (g, centre, ringRadius, startAngle, endAngle, big ? 4.0f : 2.6f);
    g.setColour (arcColour);
    if (pan)
    {
        // Pan is lit from the top towards the pointer, to either side. The smaller angle goes
        // first because the arc runs from the lower to the higher one. Around the centre the arc
        // is skipped, as its rounded ends would show as a blob, and the small dot drawn below
        // marks the middle in every frame.
        if (std::abs (angle) > 0.01f)
            strokeArc (g, centre, ringRadius, jmin (0.0f, angle), jmax (0.0f, angle), 2.2f);
        g.fillEllipse (Rectangle<float> (2.0f, 2.0f).withCentre (onCircle (centre, ringRadius, 0.0f)));
    }
    else if (proportion > 0.0f)
    {
        strokeArc (g, centre, ringRadius, startAngle, angle, big ? 3.2f : 2.2f);
    }

    if (selected)
    {
        g.setColour (cyan.withAlpha (0.9f));
        // The mark lies 1.5 pixels outside the body and is 1.5 thick, so it reaches 2.25 past it.
        // On a small knob the dark ring begins 2.7 past the body, which leaves just enough room
        // for both.
        g.drawEllipse (Rectangle<float> (bodyRadius * 2.0f + 3.0f, bodyRadius * 2.0f + 3.0f).withCentre (centre), 1.5f);
    }

    // Body: a shadow, a dark skirt and a lighter cap.
    const auto body = Rectangle<float> (bodyRadius * 2.0f, bodyRadius * 2.0f).withCentre (centre);
    g.setColour (Colours::black.withAlpha (0.5f));
    g.fillEllipse (body.translated (0.0f, big ? 2.0f : 1.0f).expanded (0.5f));
    const auto bodyTop = custom ? Colour (0xff5d6a7c) : Colour (0xff66666b);
    const auto bodyBottom = custom ? Colour (0xff242a34) : Colour (0xff242426);
    g.setGradientFill (ColourGradient (bodyTop, centre.x, body.getY(), bodyBottom, centre.x, body.getBottom(), false));
    g.fillEllipse (body);
    // Insetting by 22 % of the radius leaves a cap of 78 %, so the skirt keeps its share of the
    // width at every size.
    const auto cap = body.reduced (bodyRadius * 0.22f);
    g.setGradientFill (ColourGradient (bodyTop.brighter (0.15f), centre.x, cap.getY(), bodyBottom.brighter (0.3f),
                                       centre.x, cap.getBottom(), false));
    g.fillEllipse (cap);
    g.setColour (Colours::black.withAlpha (0.8f));
    g.drawEllipse (body, 1.0f);

    // Pointer from near the centre to the rim.
    const auto pointerColour = style == knobMonitorMuted ? Colour (0xff9a9a9a) : Colours::white;
    g.setColour (pointerColour);
    // The pointer uses the same angle as the end of the lit ring, so the two agree in every frame.
    // It stops one pixel inside the rim to stay clear of the outline.
    g.drawLine (Line<float> (onCircle (centre, bodyRadius * 0.3f, angle), onCircle (centre, bodyRadius - 1.0f, angle)),
                big ? 3.0f : 1.8f);

    if (big)
    {
        g.setColour (Colour (0xffbbbbbb));
        g.setFont (legendFont (10.0f));
        const auto lo = onCircle (centre, ringRadius + 4.0f, startAngle);
        const auto hi = onCircle (centre, ringRadius + 4.0f, endAngle);
        // The bytes are passed as UTF-8 explicitly because String's plain constructor expects
        // ASCII. The left label is aligned right and the right one left, so both stay close to the
        // ends of the scale whatever their width.
        g.drawText ("-" + String (CharPointer_UTF8 ("\xe2\x88\x9e")),
                    Rectangle<float> (lo.x - 16.0f, lo.y + 1.0f, 18.0f, 11.0f), Justification::centredRight);
        g.drawText ("0", Rectangle<float> (hi.x - 2.0f, hi.y + 1.0f, 14.0f, 11.0f), Justification::centredLeft);
    }
}

// Draws a dark name plate, warmer in tone when pressed, with an optional small arrow at its left.
// The pressed arrow is brighter and sits one pixel lower.
void ArtworkPainter::paintPlate (Graphics& g, Rectangle<float> r, bool pressed, bool arrow) const
{
    const auto plate = r.reduced (0.5f, 0.5f);
    g.setColour (Colours::black);
    g.fillRoundedRectangle (plate, 3.0f);
    const auto inner = plate.reduced (1.0f);
    fillVertical (g, inner, pressed ? Colour (0xff2e2a22) : Colour (0xff151517),
                  pressed ? Colour (0xff3a3428) : Colour (0xff242427), 2.5f);
    g.setColour (Colours::white.withAlpha (0.12f));
    g.fillRect (inner.getX() + 2.0f, inner.getBottom() - 1.0f, inner.getWidth() - 4.0f, 1.0f);
    if (arrow)
    {
        const auto c = Point<float> (inner.getX() + 4.5f, inner.getCentreY() + (pressed ? 1.0f : 0.0f));
        g.setColour (pressed ? gold.brighter (0.3f) : gold);
        fillTriangle (g, { c.x - 3.0f, c.y - 1.5f }, { c.x + 3.0f, c.y - 1.5f }, { c.x, c.y + 2.0f });
    }
}

void ArtworkPainter::paintNeedleMeter (Graphics& g, Rectangle<float> r, int frame) const
{
    // Frame 0 is the meter switched off; frames 1 to 65 sweep from the rest to full scale.
    const auto enabled = frame > 0;
    // Frame 1 is the rest at 0, frame 33 the middle at 32 / 64 = 0.5 and frame 65 full scale at 1.
    // The strip therefore needs 66 frames, and a change in that number has to be matched by the
    // divisor here.
    const auto proportion = enabled ? (float) (frame - 1) / 64.0f : 0.0f;
    const auto face = r.reduced (1.0f);
    fillVertical (g, face, enabled ? Colour (0xffe9e1c8) : Colour (0xff8c8779),
                  enabled ? Colour (0xffcfc5a6) : Colour (0xff6e6a5e), 3.0f);
    g.setColour (Colours::black);
    g.drawRoundedRectangle (face, 3.0f, 1.0f);

    // The arc keeps clear of the top right corner, where the meter lights its clip lamp.
    const auto pivot = Point<float> (r.getCentreX(), r.getBottom() + 28.0f);
    const auto radius = 80.0f;
    const auto from = -0.62f;
    const auto to = 0.62f;
    const auto ink = enabled ? Colour (0xff2a2a2a) : Colour (0xff3a3a36);
    const auto redZone = enabled ? Colour (0xffc8281c) : Colour (0xff7a3a30);

    // Scale: the meter is linear in six equal steps between these levels.
    const char* labels[] = { "60", "38", "20", "15", "10", "5", "0" };
    g.setColour (ink);
    strokeArc (g, pivot, radius, from, to * 2.0f / 3.0f, 1.0f);
    g.setColour (redZone);
    // The red zone covers the last of the six steps: two thirds of 0.62 is about 0.413, the angle
    // of the mark for 5. Its radius is one larger because the line is 3 thick, which puts its
    // inner edge at 79.5, level with that of the thin arc.
    strokeArc (g, pivot, radius + 1.0f, to * 2.0f / 3.0f, to, 3.0f);
    g.setFont (legendFont (9.0f));
    for (int i = 0; i <= 6; ++i)
    {
        // The marks are evenly spaced by angle, like the needle's travel, so label and needle
        // agree without converting levels. At frame 33 the angle is 0, which is mark 3, labelled
        // 15.
        const auto a = from + (to - from) * (float) i / 6.0f;
        g.setColour (i == 6 ? redZone : ink);
        g.drawLine (Line<float> (onCircle (pivot, radius, a), onCircle (pivot, radius + 5.0f, a)), 1.2f);
        const auto p = onCircle (pivot, radius - 8.0f, a);
        g.drawText (labels[i], Rectangle<float> (p.x - 10.0f, p.y - 5.0f, 20.0f, 10.0f), Justification::centred, false);
        // A shorter mark goes halfway to the next label, half a step being a twelfth of the whole
        // sweep. The last label has no next one, and a mark there would lie beyond the end of the
        // arc.
        if (i < 6)
        {
            const auto half = a + (to - from) / 12.0f;
            g.setColour (ink);
            g.drawLine (Line<float> (onCircle (pivot, radius, half), onCircle (pivot, radius + 3.0f, half)), 0.8f);
        }
    }
    g.setColour (ink.withAlpha (0.8f));
    g.setFont (legendFont (10.0f));
    g.drawText ("dB", Rectangle<float> (r.getCentreX() - 12.0f, face.getBottom() - 24.0f, 24.0f, 12.0f),
                Justification::centred);

    // Needle, clipped to the face.
    const auto a = from + (to - from) * proportion;
    g.setColour (enabled ? Colour (0xff141414) : Colour (0xff2a2a28));
    // The needle starts 30 from the pivot, so at the centre it begins 2 pixels above the frame's
    // bottom. Towards the ends it begins below the frame, and the clip set in paint cuts that part
    // off.
    g.drawLine (Line<float> (onCircle (pivot, 30.0f, a), onCircle (pivot, radius + 3.0f, a)), 1.4f);

    // Hub cover along the bottom edge.
    const auto hub = Rectangle<float> (face.getX() + 1.0f, face.getBottom() - 9.0f, face.getWidth() - 2.0f, 8.0f);
    fillVertical (g, hub, Colour (0xff3a3a3c), Colour (0xff1c1c1e), 2.0f);
}

// Draws the backgrounds that the controls sit on, chosen by style. A style without a case draws
// nothing and leaves the picture transparent.
void ArtworkPainter::paintPanel (Graphics& g, Rectangle<float> r, int style) const
{
    using namespace ArtworkManifest;
    const auto w = r.getWidth();
    const auto h = r.getHeight();
    switch (style)
    {
        case panelMain:
        case panelEmptySlot:
        case panelMainStrip:
            fillVertical (g, r, Colour (0xff262628), Colour (0xff1e1e20));
            if (style == panelEmptySlot)
            {
                g.setColour (Colours::black.withAlpha (0.5f));
                g.drawRect (r, 1.0f);
            }
            break;

        case panelEdgeLeft:
        case panelEdgeRight:
        {
            const auto left = style == panelEdgeLeft;
            // The left and right edges are mirror images: each is light on the outer side and dark
            // on the inner one, and the black line follows the inner side. Both points of the
            // gradient have to be swapped together with that line.
            g.setGradientFill (ColourGradient (Colour (0xff46464a), left ? r.getX() : r.getRight(), 0.0f,
                                               Colour (0xff1a1a1c), left ? r.getRight() : r.getX(), 0.0f, false));
            g.fillRect (r);
            g.setColour (Colours::black);
            g.fillRect (left ? r.getRight() - 1.0f : r.getX(), r.getY(), 1.0f, h);
            screw (g, { r.getCentreX(), r.getY() + 14.0f });
            screw (g, { r.getCentreX(), r.getBottom() - 14.0f });
            break;
        }

        case panelEdgeBottom:
            fillVertical (g, r, Colour (0xff1a1a1c), Colour (0xff3a3a3e));
            g.setColour (Colours::black);
            g.fillRect (r.getX(), r.getY(), w, 1.0f);
            screw (g, { r.getX() + 10.0f, r.getCentreY() });
            screw (g, { r.getRight() - 10.0f, r.getCentreY() });
            break;

        case panelInputStrip:
        {
            // Aluminium plate behind the preamp, insert, send and output blocks; charcoal under the fader block.
            const auto plateBottom = 512.0f;
            const auto plate = r.withHeight (plateBottom);
            fillVertical (g, plate, plateLight.brighter (0.08f), plateLight.darker (0.12f));
            brush (g, plate, 0.05f);
            const auto lower = r.withTrimmedTop (plateBottom);
            fillVertical (g, lower, Colour (0xff303033), charcoalDark);
            g.setColour (Colours::black.withAlpha (0.8f));
            g.fillRect (r.getX(), plateBottom, w, 1.0f);
            // Strip edges: light on the left, dark on the right, so neighbours read as separate modules.
            g.setColour (Colours::white.withAlpha (0.3f));
            g.fillRect (r.getX(), r.getY(), 1.0f, plateBottom);
            g.setColour (Colours::white.withAlpha (0.08f));
            g.fillRect (r.getX(), plateBottom + 1.0f, 1.0f, h - plateBottom - 1.0f);
            g.setColour (Colours::black.withAlpha (0.7f));
            g.fillRect (r.getRight() - 1.0f, r.getY(), 1.0f, h);
            break;
        }

        case panelMasterType0:
        case panelMasterType1:
        case panelMasterType3:
        {
            fillVertical (g, r, Colour (0xff303033), charcoalDark);
            brush (g, r, 0.02f);
            // The meter bridge along the top, a recessed well behind the needle meters.
            const auto bridge = Rectangle<float> (r.getX() + 4.0f, r.getY() + 4.0f, w - 8.0f, 86.0f);
            fillVertical (g, bridge, Colour (0xff141416), Colour (0xff1e1e20), 4.0f);
            g.setColour (Colours::white.withAlpha (0.1f));
            g.drawLine (bridge.getX() + 4.0f, bridge.getBottom() + 0.5f, bridge.getRight() - 4.0f,
                        bridge.getBottom() + 0.5f, 1.0f);
            // Type 3 has no aux strips, types 0 and 2 have two, type 1 has two with four cue sends each.
            const auto auxStrips = style == panelMasterType3 ? 0 : 2;
            // The pass for i 0 draws nothing, so a panel without aux strips gets no dividers and
            // one with two gets them at x 75 and 150. Each is a dark line beside a light one,
            // starting at 96, just under the meter bridge that ends at 90, and ending 4 pixels
            // above the bottom.
            for (int i = 0; i <= auxStrips; ++i)
            {
                const auto x = r.getX() + 75.0f * (float) i;
                if (i > 0)
                {
                    g.setColour (Colours::black.withAlpha (0.6f));
                    g.fillRect (x - 1.0f, r.getY() + 96.0f, 1.0f, h - 100.0f);
                    g.setColour (Colours::white.withAlpha (0.08f));
                    g.fillRect (x, r.getY() + 96.0f, 1.0f, h - 100.0f);
                }
            }
            g.setColour (Colours::black.withAlpha (0.7f));
            g.fillRect (r.getX(), r.getY(), 1.0f, h);
            break;
        }

        default: break;
    }
}

// The lowest bit of the variant is the on state and the rest the mouse state. Variant 5 is on with
// state 2, variant 2 is off with state 1. State 1 is the lighter face and state 2 the pressed one,
// which loses its shadow and its upper highlight.
void ArtworkPainter::paintTextButton (Graphics& g, Rectangle<float> r, int variant) const
{
    const auto on = (variant & 1) != 0;
    const auto state = variant >> 1;
    const auto key = r.reduced (1.0f, 2.0f);
    if (state != 2)
        dropShadow (g, key, 4.0f);
    g.setColour (Colours::black);
    g.fillRoundedRectangle (key, 4.0f);
    const auto face = key.reduced (1.0f);
    Colour top, bottom;
    if (on)
    {
        top = cyan.brighter (state == 1 ? 0.55f : 0.4f);
        bottom = cyan.darker (state == 2 ? 0.5f : 0.25f);
    }
    else
    {
        top = state == 2 ? Colour (0xff28282b) : state == 1 ? Colour (0xff66666b) : Colour (0xff58585c);
        bottom = state == 2 ? Colour (0xff1e1e20) : state == 1 ? Colour (0xff3a3a3e) : Colour (0xff323235);
    }
    fillVertical (g, face, top, bottom, 3.0f);
    if (state != 2)
    {
        g.setColour (Colours::white.withAlpha (0.25f));
        g.fillRect (face.getX() + 3.0f, face.getY(), face.getWidth() - 6.0f, 1.0f);
    }
}

void ArtworkPainter::paintTitleButton (Graphics& g, Rectangle<float> r, int variant) const
{
    // Three states for each type, with the state changing fastest: variant 7 is type 2 in state 1,
    // a red disc with a cross. State 0 is grey for all types, so the colour appears only in states
    // 1 and 2.
    const auto state = variant % 3;
    const auto type = variant / 3;
    const auto disc = r.reduced (2.0f);
    const auto base = type == 2 ? Colour (0xffc8402e) : type == 1 ? Colour (0xff3aa84a) : Colour (0xffd4a030);
    const auto colour = state == 0 ? Colour (0xff5a5a5e) : state == 1 ? base : base.darker (0.35f);
    g.setColour (Colours::black.withAlpha (0.6f));
    g.fillEllipse (disc.expanded (0.5f));
    g.setGradientFill (ColourGradient (colour.brighter (0.3f), 0.0f, disc.getY(), colour.darker (0.2f), 0.0f,
                                       disc.getBottom(), false));
    g.fillEllipse (disc);
    g.setColour (state == 0 ? Colour (0xffd0d0d0) : Colours::white);
    const auto c = disc.getCentre();
    switch (type)
    {
        case 0: g.drawLine (c.x - 4.0f, c.y, c.x + 4.0f, c.y, 1.8f); break;
        case 1: g.drawRect (Rectangle<float> (8.0f, 8.0f).withCentre (c), 1.5f); break;
        default:
            g.drawLine (c.x - 3.5f, c.y - 3.5f, c.x + 3.5f, c.y + 3.5f, 1.8f);
            g.drawLine (c.x - 3.5f, c.y + 3.5f, c.x + 3.5f, c.y - 3.5f, 1.8f);
            break;
    }
}

// Draws the pieces of a scroll bar that are joined when shown. A piece is drawn longer than its
// frame on each joining side, and the clip set in paint cuts it straight there, so only the outer
// ends look rounded.
void ArtworkPainter::paintStripScroll (Graphics& g, Rectangle<float> r, int part) const
{
    using namespace ArtworkManifest;
    const auto trackColour = Colour (0xff121214);
    const auto thumbTop = Colour (0xff8a8b90);
    const auto thumbBottom = Colour (0xff505155);
    switch (part)
    {
        case htrackLeft:
        case htrackRight:
        case htrackMiddle:
        {
            const auto band = r.reduced (0.0f, 3.0f);
            // The extension has to be longer than the corner radius of 4, so that the curve falls
            // wholly outside the frame and the visible edge is straight.
            const auto extend = 10.0f;
            auto shape = band;
            if (part == htrackLeft)
                shape = band.withRight (band.getRight() + extend);
            else if (part == htrackRight)
                shape = band.withLeft (band.getX() - extend);
            else
                shape = band.expanded (extend, 0.0f);
            g.setColour (trackColour);
            g.fillRoundedRectangle (shape, 4.0f);
            g.setColour (Colours::white.withAlpha (0.1f));
            // The highlight skips the 4 pixels of the rounded corner: a left piece starts 4 in, a
            // right piece ends 4 early, and the middle piece runs through.
            g.fillRect (band.getX() + (part == htrackLeft ? 4.0f : 0.0f), band.getBottom(),
                        band.getWidth() - (part == htrackMiddle ? 0.0f : 4.0f), 1.0f);
            break;
        }
        case hthumbLeft:
        case hthumbRight:
        case hthumbMiddle:
        {
            const auto band = r.reduced (0.0f, 4.0f);
            auto shape = band;
            if (part == hthumbLeft)
                shape = band.withTrimmedLeft (1.0f).withRight (band.getRight() + 10.0f);
            else if (part == hthumbRight)
                shape = band.withTrimmedRight (1.0f).withLeft (band.getX() - 10.0f);
            else
                shape = band.expanded (10.0f, 0.0f);
            g.setGradientFill (
                ColourGradient (thumbTop, 0.0f, band.getY(), thumbBottom, 0.0f, band.getBottom(), false));
            g.fillRoundedRectangle (shape, 3.5f);
            break;
        }
        case vtrack:
        case vthumb:
        {
            // Three equal slices: rounded top, a straight middle, rounded bottom.
            const auto thumb = part == vthumb;
            const auto band = r.reduced (thumb ? 4.0f : 3.0f, 0.0f);
            const auto inset = thumb ? 1.0f : 0.0f;
            if (thumb)
                g.setGradientFill (
                    ColourGradient (thumbTop, band.getX(), 0.0f, thumbBottom, band.getRight(), 0.0f, false));
            else
                g.setColour (trackColour);
            // Three overlapping fills make one bar. In a frame 45 high the first covers the upper
            // two slices, the rectangle squares off the middle from 15 to 30, and the third covers
            // the lower two. Without the rectangle the rounded corners in the middle slice would
            // notch its edges when it is stretched.
            g.fillRoundedRectangle (band.withTrimmedTop (inset).withHeight (30.0f), 3.5f);
            g.fillRect (band.withTrimmedTop (15.0f).withHeight (15.0f));
            g.fillRoundedRectangle (band.withTrimmedTop (15.0f).withTrimmedBottom (inset), 3.5f);
            break;
        }
        default:
        {
            // Any part not handled above is an arrow, and one that is not up, right or down points
            // left.
            const auto direction = part == arrowUp ? 0 : part == arrowRight ? 1 : part == arrowDown ? 2 : 3;
            arrowHead (g, Rectangle<float> (8.0f, 8.0f).withCentre (r.getCentre()), direction, Colour (0xffb0b0b4));
            break;
        }
    }
}

void ArtworkPainter::paintRackFrames (Graphics& g, Rectangle<float> r, int set, int frame) const
{
    using namespace ArtworkManifest;
    // Nine-slice frames: the corners are a third of the frame, the middle stretches.
    auto fill = Colour (0xff000000);
    auto outline = Colour (0xff2e2c2d);
    auto corner = 3.0f;
    switch (set)
    {
        case frames16:
        {
            // 0 button, 4 pressed or on; the others are shades and accents of the same box.
            const Colour fills[] = {
                Colour (0xff2b2a2c), Colour (0xff3d3c3e), Colour (0xff232323), Colour (0xff434244),
                Colour (0xff3993b0), Colour (0xff0078c1), Colour (0xff0d9700), Colour (0xffd60000),
                Colour (0xffce9d35), Colour (0xff535353), Colour (0xff004663), Colour (0xff8e2618),
                Colour (0xff727272), Colour (0xff1c1c1e), Colour (0xffc2c3c4), Colour (0xff000000)
            };
            // The remainder keeps the index inside the table, so a frame number past the end
            // starts again at the first colour. It has to match the table's length, as in the two
            // smaller sets below.
            fill = fills[frame % 16];
            outline = frame == 4 ? Colour (0xff7fd0ea) : Colour (0xff58585a);
            break;
        }
        case frames9:
        {
            // 26 (frame 2) is a disabled box: darker than the normal one, with a faint outline.
            const Colour fills[] = { Colour (0xff2e2c2d), Colour (0xff3993b0), Colour (0xff201f20),
                                     Colour (0xffd60000), Colour (0xffce9d35), Colour (0xff434244),
                                     Colour (0xff0078c1), Colour (0xff535353), Colour (0xff000000) };
            fill = fills[frame % 9];
            outline = frame == 2 ? Colour (0xff3e3d3e) : Colour (0xff727272);
            corner = 2.5f;
            break;
        }
        case frames6:
        case frames6Alt:
        {
            // Text fields: 20 (frame 3) is the editable label and text editor background.
            const Colour fills[] = { Colour (0xff2b2a2c), Colour (0xff3d3c3e), Colour (0xff3993b0),
                                     Colour (0xff1a191b), Colour (0xff0078c1), Colour (0xff434244) };
            fill = fills[frame % 6];
            // The second set of six has the same colours a little lighter, so both can share one
            // table.
            if (set == frames6Alt)
                fill = fill.brighter (0.15f);
            outline = frame == 3 ? Colour (0xff727272) : Colour (0xff58585a);
            corner = 3.5f;
            break;
        }
        case frames2:
        default:
            // List rows: plain and selected.
            fill = frame == 0 ? Colour (0xff2b2a2c) : Colour (0xff3993b0);
            outline = frame == 0 ? Colour (0xff434244) : Colour (0xff7fd0ea);
            corner = 2.0f;
            break;
    }
    // Half a pixel of inset puts the one pixel outline fully inside the frame and on whole pixels,
    // where it stays sharp and is not cut by the clip.
    const auto box = r.reduced (0.5f);
    g.setColour (fill);
    g.fillRoundedRectangle (box, corner);
    g.setColour (outline);
    g.drawRoundedRectangle (box, corner, 1.0f);
}

// Draws single textures, each filling its own frame. An unknown texture number gets the same
// raised box as the last case.
void ArtworkPainter::paintRackTexture (Graphics& g, Rectangle<float> r, int texture) const
{
    using namespace ArtworkManifest;
    switch (texture)
    {
        case textureFaderCap:
        {
            ColourGradient body (Colour (0xffe0e0e0), 0.0f, r.getY(), Colour (0xff6a6a6e), 0.0f, r.getBottom(), false);
            body.addColour (0.5, Colour (0xffa8a8ac));
            g.setGradientFill (body);
            g.fillRoundedRectangle (r, 1.5f);
            g.setColour (Colours::black);
            g.fillRect (r.getX(), r.getCentreY() - 1.0f, r.getWidth(), 2.0f);
            g.setColour (Colours::white);
            g.fillRect (r.getX(), r.getCentreY() - 0.5f, r.getWidth(), 1.0f);
            break;
        }
        case textureMeterBar:
        {
            // Bottom green, then yellow, red at the top: sampled along the meter's height.
            ColourGradient bar (Colour (0xffe02020), 0.0f, r.getY(), Colour (0xff2ec840), 0.0f, r.getBottom(), false);
            // Repeating the top colour at 0.12 keeps the first stretch a solid red; the colours
            // then blend from stop to stop. On a bar 100 high, rows 0 to 12 are red, yellow is
            // reached at 20, a yellowish green at 35 and the full green only at the bottom.
            bar.addColour (0.12, Colour (0xffe02020));
            bar.addColour (0.2, Colour (0xfff2c230));
            bar.addColour (0.35, Colour (0xff9ed23a));
            g.setGradientFill (bar);
            g.fillRect (r);
            break;
        }
        case textureMeterDot:
            // The meter's well, drawn as a nine-slice: a dark rim around the bar's background.
            g.setColour (Colour (0xff2e2c2d));
            g.fillRoundedRectangle (r, 1.5f);
            g.setColour (Colour (0xff3d3c3e));
            // Taking a third off each side leaves the middle ninth for the background, which
            // matches the slicing: the rim stays in the outer slices and the middle stretches in
            // one plain colour.
            g.fillRect (r.reduced (r.getWidth() / 3.0f, r.getHeight() / 3.0f));
            break;
        case texturePng6x6:
            g.setColour (Colour (0xffce9d35));
            g.fillEllipse (r.reduced (0.5f));
            break;
        case textureScrollThumb:
            g.setColour (Colour (0xff8a8b90));
            g.fillRoundedRectangle (r.reduced (0.5f), 3.0f);
            break;
        case textureScrollTrack:
            g.setColour (Colour (0xff232323));
            g.fillRoundedRectangle (r.reduced (0.5f), 4.0f);
            g.setColour (Colour (0xff3d3c3e));
            g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);
            break;
        case texturePng8x10:
            g.setColour (Colour (0xffc2c3c4));
            // Points right, with its upright side on the left and one pixel of margin all round.
            fillTriangle (g, { r.getX() + 1.0f, r.getY() + 1.0f }, { r.getRight() - 1.0f, r.getCentreY() },
                          { r.getX() + 1.0f, r.getBottom() - 1.0f });
            break;
        case texturePng80x320:
            fillVertical (g, r, Colour (0xff3d3c3e), Colour (0xff1c1c1e), 6.0f);
            g.setColour (Colour (0xff58585a));
            g.drawRoundedRectangle (r.reduced (0.5f), 6.0f, 1.0f);
            break;
        case texturePng28x19:
        default:
            fillVertical (g, r.reduced (0.5f), Colour (0xff58585a), Colour (0xff2b2a2c), 3.0f);
            g.setColour (Colours::black);
            g.drawRoundedRectangle (r.reduced (0.5f), 3.0f, 1.0f);
            break;
    }
}
