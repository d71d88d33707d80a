/*
 * Composes a segment meter's pictures once and then paints by copying them. buildImages makes or
 * fetches three: the unchanging background, a strip with one frame per zone of each segment, and a
 * strip of single segments for the peak. redraw turns the current positions into a frame and a
 * segment and repaints only the rows where these differ from the shown ones; paintMeter derives
 * the same two numbers again. While the strips are null both numbers are -1 and no segment is lit.
 */
#include "ui/widgets/VexaAudioMeterDigitalCompBase.h"

#include "ui/widgets/ImageBlit.h"
namespace
{
// A single pixel short of full alpha is enough to fail, since a true result lets the base leave
// out what lies beneath the meter.
bool coversOpaquely (const juce::Image& image)
{
    if (! image.hasAlphaChannel())
        return image.isValid();

    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour (x, y).getAlpha() != 0xff)
                return false;

    return true;
}
} // namespace

int VexaAudioMeterDigitalCompBase::columnHeight() const noexcept
{
    return segmentCount * segmentHeight - (segmentCount - 1) * overlap;
}

// Segments count from the bottom while y grows downwards. With 46 segments of 5 rows and an
// overlap of 1 the column is 230 - 45 = 185 rows, segment 0 lies at 184 - 4 = 180 and segment 45
// at 0.
int VexaAudioMeterDigitalCompBase::segmentY (int segment) const noexcept
{
    return columnHeight() - overlap - (segment + 1) * (segmentHeight - overlap);
}

// Pictures found in the cache are used without comparing them with the composition, so
// compositions that differ need keys at least three apart, one for each picture.
void VexaAudioMeterDigitalCompBase::buildImages (const Composition& c)
{
    clipOnImage = c.clipOn;
    clipX = c.clipX;
    clipY = c.clipY;
    meterX = c.meterX;
    meterY = c.meterY;
    overlap = c.overlap;
    zoneCount = (int) c.zones.size();
    segmentCount = 0;

    for (const auto& kind : c.kinds)
        segmentCount += kind.count;

    segmentWidth = c.kinds.empty() ? 0 : c.kinds.front().lit.getWidth();
    segmentHeight = c.kinds.empty() ? 0 : c.kinds.front().lit.getHeight();
    setSize (c.width, c.height);

    if (segmentCount == 0 || zoneCount == 0)
        return;

    const auto height = columnHeight();
    auto levelImage = juce::ImageCache::getFromHashCode (c.cacheKey);
    auto peakImage = juce::ImageCache::getFromHashCode (c.cacheKey + 1);
    background = juce::ImageCache::getFromHashCode (c.cacheKey + 2);

    // The cache may have released any of the three on its own, so one missing picture rebuilds
    // them all.
    if (! levelImage.isValid() || ! peakImage.isValid() || ! background.isValid())
    {
        std::vector<juce::Image> litOf;

        for (const auto& kind : c.kinds)
            for (int i = 0; i < kind.count; ++i)
                litOf.push_back (kind.lit);

        background = juce::Image (juce::Image::ARGB, c.width, c.height, true);
        {
            juce::Graphics g (background);
            g.drawImageAt (c.clipOff, c.clipX, c.clipY);

            for (int k = 0; k < segmentCount; ++k)
                g.drawImageAt (c.unlit, c.meterX, c.meterY + segmentY (k));

            // Images are drawn at the context's opacity, so the scale colour (transparent on a meter without a
            // scale) is set only once the segments are in place.
            g.setColour (c.scaleColour);
            g.setFont (c.scaleFontHeight);

            for (const auto& mark : c.scale)
                g.drawText (juce::String (mark.label), c.labelX,
                            c.labelYOffset + segmentY (mark.segment) - (int) (c.scaleFontHeight / 2.0f), c.labelWidth,
                            (int) c.scaleFontHeight, juce::Justification::centredLeft, false);
        }

        peakImage = juce::Image (juce::Image::ARGB, segmentWidth, segmentCount * segmentHeight, true);
        {
            juce::Graphics g (peakImage);

            for (int k = 0; k < segmentCount; ++k)
                g.drawImageAt (litOf[(size_t) k], 0, k * segmentHeight);
        }

        // Frame k * zoneCount + j shows the segments below k fully lit and segment k at the
        // opacity of zone j. With 46 segments and 3 zones that makes 138 frames; frame 68 is
        // segment 22 at zone 2.
        levelImage = juce::Image (juce::Image::ARGB, segmentWidth, zoneCount * segmentCount * height, true);
        {
            juce::Graphics g (levelImage);

            for (int k = 0; k < segmentCount; ++k)
            {
                for (int j = 0; j < zoneCount; ++j)
                {
                    const auto top = (k * zoneCount + j) * height;

                    for (int below = 0; below < k; ++below)
                        g.drawImageAt (litOf[(size_t) below], 0, top + segmentY (below));

                    g.setOpacity (c.zones[(size_t) j]);
                    g.drawImageAt (litOf[(size_t) k], 0, top + segmentY (k));
                    // Back to full, or the lower segments of the next frame would be drawn faded.
                    g.setOpacity (1.0f);
                }
            }
        }

        juce::ImageCache::addImageToCache (levelImage, c.cacheKey);
        juce::ImageCache::addImageToCache (peakImage, c.cacheKey + 1);
        juce::ImageCache::addImageToCache (background, c.cacheKey + 2);
    }

    setArtIsOpaque (background.getBounds() == getLocalBounds() && coversOpaquely (background));
    // The lit picture was made with the former strip. Kept versions count up from 0, so -1 matches
    // none and the next use makes it anew.
    litPicture = {};
    litPictureVersion = -1;
    levelStrip = new juce::Filmstrip();
    levelStrip->setImage (levelImage, true, zoneCount * segmentCount);
    levelStrip->setFrameSize (segmentWidth, height);
    peakStrip = new juce::Filmstrip();
    peakStrip->setImage (peakImage, true, segmentCount);
    peakStrip->setFrameSize (segmentWidth, segmentHeight);
    shownLevelFrame = getLevelFrame();
    shownPeakSegment = getPeakSegmentDrawn();
    shownClip = getClip();
    repaint();
}

// The top edge comes from the highest segment and the bottom edge from the lowest. In a 185-row
// column at meterY 15, segments 21 to 22 span y 107 up to, not including, 116.
juce::Rectangle<int> VexaAudioMeterDigitalCompBase::segmentRows (int lowest, int highest) const noexcept
{
    const auto top = meterY + segmentY (highest);
    return { meterX, top, segmentWidth, meterY + segmentY (lowest) + segmentHeight - top };
}

// Compares what is drawn, not the dB values: a move within one frame costs no repaint, while a
// level reaching the peak's segment repaints it though the peak itself has not moved.
void VexaAudioMeterDigitalCompBase::redraw()
{
    const auto levelFrame = getLevelFrame();
    const auto peakSegment = getPeakSegmentDrawn();
    juce::Rectangle<int> changed;

    if (levelFrame != shownLevelFrame && zoneCount > 0)
    {
        // A frame lights the segments below its own fully and its own by zone; -1 lights none.
        const auto before = shownLevelFrame < 0 ? -1 : shownLevelFrame / zoneCount;
        const auto now = levelFrame < 0 ? -1 : levelFrame / zoneCount;
        // From frame 68 to 75 with 3 zones, segments 22 to 25 are repainted, both ends included as
        // their opacity may change. Coming from -1, the lower bound is raised to segment 0.
        changed = segmentRows (juce::jmax (0, juce::jmin (before, now)), juce::jmax (before, now));
    }

    if (peakSegment != shownPeakSegment)
        for (const auto segment : { shownPeakSegment, peakSegment })
            if (segment >= 0)
                changed = changed.getUnion (segmentRows (segment, segment));

    if (getClip() != shownClip)
        changed = changed.getUnion (clipOnImage.getBounds() + juce::Point<int> (clipX, clipY));

    shownLevelFrame = levelFrame;
    shownPeakSegment = peakSegment;
    shownClip = getClip();

    if (! changed.isEmpty())
        repaintOwn (changed);
}

int VexaAudioMeterDigitalCompBase::getLevelFrame() const noexcept
{
    if (levelStrip == nullptr || ! (getWarpedLevel() > minimumDb))
        return -1;

    // Cut to a whole frame: with 138 frames, position 0.5 gives 137 * 0.5 = 68.5 and so frame 68.
    return (int) ((float) (levelStrip->getFrameCount() - 1) * getLevelPosition());
}

int VexaAudioMeterDigitalCompBase::getPeakSegmentDrawn() const noexcept
{
    if (peakStrip == nullptr || zoneCount == 0 || ! (getWarpedPeak() > minimumDb))
        return -1;

    // At position 0.5 of 46 segments this is 22, the same segment that frame 68 has on top, so an
    // equal peak is not drawn apart.
    const auto segment = (int) ((float) (segmentCount - 1) * getPeakPosition());

    // The peak shows apart only above the level's top segment; a level of -1 counts as segment 0.
    return getLevelFrame() / zoneCount == segment ? -1 : segment;
}

void VexaAudioMeterDigitalCompBase::paintBackground (juce::Graphics& g)
{
    g.setOpacity (1.0f);
    ImageBlit::drawAt (g, background, 0, 0);
}

const juce::Image* VexaAudioMeterDigitalCompBase::getLitPicture()
{
    const auto* kept = getKeptPicture();

    if (kept == nullptr || levelStrip == nullptr || zoneCount == 0)
        return nullptr;

    if (litPictureVersion != getKeptPictureVersion() || litPicture.getBounds() != kept->getBounds())
    {
        // The copy has pixels of its own, so lighting the column leaves the kept picture as it is.
        litPicture = kept->createCopy();
        juce::Graphics lit (litPicture);
        levelStrip->draw (lit, levelStrip->getFrameCount() - 1, meterX, meterY, getWidth(), getHeight());
        litPictureVersion = getKeptPictureVersion();
    }

    return &litPicture;
}

void VexaAudioMeterDigitalCompBase::paintMeter (juce::Graphics& g)
{
    g.setOpacity (1.0f);

    if (const auto frame = getLevelFrame(); frame >= 0)
    {
        // Below the top lit segment the column is what it is with every segment lit: those rows are copied from
        // the opaque picture of that, and only the top segment's rows are blended over the kept picture.
        const auto* lit = getLitPicture();
        const auto top = frame / zoneCount;
        const auto topRows = segmentRows (top, top);
        // Starts under the last row of the top segment, so the row it shares with its lower
        // neighbour is still blended. It is empty when segment 0 is on top, and then the strip
        // alone is drawn.
        const auto below = juce::Rectangle<int>::leftTopRightBottom (meterX, topRows.getBottom(), meterX + segmentWidth,
                                                                     meterY + columnHeight());

        if (lit != nullptr && ! below.isEmpty())
        {
            {
                // This clip must be undone before the same rows are excluded below, or the two
                // together would leave nothing to draw in.
                const juce::Graphics::ScopedSaveState state (g);
                g.reduceClipRegion (below);
                ImageBlit::drawAt (g, *lit, 0, 0);
            }

            const juce::Graphics::ScopedSaveState state (g);
            g.excludeClipRegion (below);
            levelStrip->draw (g, frame, meterX, meterY, getWidth(), getHeight());
        }
        else
        {
            levelStrip->draw (g, frame, meterX, meterY, getWidth(), getHeight());
        }
    }

    g.setOpacity (1.0f);

    if (const auto segment = getPeakSegmentDrawn(); segment >= 0)
        peakStrip->draw (g, segment, meterX, meterY + segmentY (segment), getWidth(), getHeight());

    if (getClip())
    {
        g.setOpacity (1.0f);
        g.drawImageAt (clipOnImage, clipX, clipY);
    }
}

juce::Image VexaAudioMeterDigitalCompBase::artwork (const char* fileName, int width, int height)
{
    return juce::Filmstrip::fromArtwork (fileName, width, height)->getFrame (0);
}
