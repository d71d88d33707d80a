#pragma once

#include "ui/widgets/Filmstrip.h"
#include "ui/widgets/VexaAudioMeterCompBase.h"

#include <vector>

/** A segment meter: a column of segments lit from the bottom, the top lit segment fading in by zones, the peak
    segment drawn apart when it lies above the level, and a clip indicator. Its pictures are composed once per
    kind from small segment images and shared through the framework's image cache. */
class VexaAudioMeterDigitalCompBase : public VexaAudioMeterCompBase
{
public:
    /** What a concrete meter composes its pictures from. */
    struct Composition
    {
        struct SegmentKind
        {
            int count;
            juce::Image lit;
        };

        struct ScaleMark
        {
            int label;
            int segment;
        };

        juce::int64 cacheKey = 0; ///< level strip under the key, peak strip under key + 1, background under key + 2
        int width = 0, height = 0;
        juce::Image clipOff, clipOn, unlit;
        std::vector<SegmentKind> kinds; ///< from the bottom up
        int overlap = 0;
        std::vector<ScaleMark> scale;
        juce::Colour scaleColour;
        float scaleFontHeight = 0.0f;
        std::vector<float> zones; ///< opacities of the top lit segment, step by step
        int clipX = 0, clipY = 0, meterX = 0, meterY = 0, labelX = 0, labelYOffset = 0, labelWidth = 0;
    };

    using VexaAudioMeterCompBase::VexaAudioMeterCompBase;

    /** Composes the pictures (or takes them from the image cache) and sizes the meter. */
    void buildImages (const Composition& composition);

    void paintBackground (juce::Graphics& g) override;
    void paintMeter (juce::Graphics& g) override;

    /** The level frame painted now (-1: none) and the peak segment painted apart (-1: none). */
    int getLevelFrame() const noexcept;
    int getPeakSegmentDrawn() const noexcept;

protected:
    /** The first frame of an artwork file, width by height. */
    static juce::Image artwork (const char* fileName, int width, int height);

    /** Repaints what changed alone: the segments between the former and the new level, the former and the new
        peak segment, and the clip indicator. */
    void redraw() override;

private:
    int segmentY (int segment) const noexcept;

    /** The kept picture with every segment lit over it, made from the picture the paint put down; null when that
        paint put none down. */
    const juce::Image* getLitPicture();

    /** The meter's rows from one segment up to another (inclusive). */
    juce::Rectangle<int> segmentRows (int lowest, int highest) const noexcept;
    int columnHeight() const noexcept;

    juce::Image background, clipOnImage;

    // What the column shows with every segment lit, over the kept picture of the version it was made from.
    juce::Image litPicture;
    int litPictureVersion = -1;
    juce::Filmstrip::Ptr levelStrip, peakStrip;
    int segmentWidth = 0, segmentHeight = 0, zoneCount = 0, overlap = 0, segmentCount = 0;
    int meterX = 0, meterY = 0, clipX = 0, clipY = 0;
    int shownLevelFrame = -1, shownPeakSegment = -1;
    bool shownClip = false;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    int getSegmentCount() const noexcept { return segmentCount; }
    int getLevelFrameCount() const noexcept { return levelStrip != nullptr ? levelStrip->getFrameCount() : 0; }
};
