#include "ControlTestSupport.h"

#include "model/CMxTypes.h"
#include "ui/widgets/VexaAudioMeterAnalogComp.h"
#include "ui/widgets/VexaAudioMeterDigitalComp.h"
#include "ui/widgets/VexaAudioMeterLevelWarperSimple.h"
#include "ui/widgets/VexaDigitalMeterSmall.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
/** A strip meter that counts its redraw requests. */
class CountingMeter : public VexaAudioMeterDigitalComp
{
public:
    CountingMeter()
        : VexaAudioMeterDigitalComp ("meter", true, -60.0f, 0.0f)
    {
    }

    int redraws = 0;

protected:
    void redraw() override
    {
        ++redraws;
        VexaAudioMeterDigitalComp::redraw();
    }
};

/** An object that records the bool writes it gets. */
class ClipObject : public DMixer::CMxObject
{
public:
    int SetBoolValue (int propertyId, bool value, uint32_t flags) override
    {
        writes.push_back ({ propertyId, value && flags == 0 });
        return kMxSuccess;
    }

    std::vector<std::pair<int, bool>> writes;
};
} // namespace

TEST (LevelMeterTest, SimpleWarperSpreadsTheUpperRange)
{
    const VexaAudioMeterLevelWarperSimple warper (-60.0f, 0.0f, 60.0f);
    const std::pair<float, float> cases[] = {
        { -70.0f, 0.0f },         { -60.0f, 0.0f },        { -38.0f, 1.0f / 6.0f }, { -20.0f, 1.0f / 3.0f },
        { -12.5f, 7.0f / 12.0f }, { -10.0f, 2.0f / 3.0f }, { 0.0f, 1.0f },          { 3.0f, 1.0f },
    };

    for (const auto& [db, position] : cases)
        EXPECT_NEAR ((warper.warp (db) + 60.0f) / 60.0f, position, 1e-6) << db;

    EXPECT_EQ (warper.warp (std::numeric_limits<float>::quiet_NaN()), -60.0f) << "no level reads as silence";

    VexaDigitalMeterSmall small ("small", true, -60.0f, 0.0f);
    small.setLevel (-30.0f);
    EXPECT_FLOAT_EQ (small.getLevelPosition(), 0.5f) << "the small meter is linear";
    EXPECT_EQ (small.getBounds(), juce::Rectangle<int> (0, 0, 7, 54));
    EXPECT_EQ (small.getLevelFrame(), 16) << "half of 33 frames, counted from 0";
    snapshotOf (small, "small_meter");
}

TEST (LevelMeterTest, RedrawsOnlyWhenThePictureChanges)
{
    CountingMeter meter;
    EXPECT_EQ (meter.getLevelFrame(), 137) << "a new meter shows every segment lit";

    meter.setLevel (-20.0f);
    meter.setLevel (-20.0f);
    EXPECT_EQ (meter.redraws, 1);

    meter.setLevel (-70.0f);
    meter.setLevel (-80.0f); // warps to the same -60 dB
    EXPECT_EQ (meter.redraws, 2);

    meter.setClip (true);
    meter.setClip (true);
    meter.setPeak (-10.0f);
    EXPECT_EQ (meter.redraws, 4);
}

TEST (LevelMeterTest, SegmentsAndPeakFollowLevelAndPeak)
{
    VexaAudioMeterDigitalComp meter ("meter", true, -60.0f, 0.0f);
    ASSERT_EQ (meter.getSegmentCount(), 46);
    ASSERT_EQ (meter.getLevelFrameCount(), 138);
    EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (0, 0, 24, 200));

    struct Case
    {
        float level, peak;
        int levelFrame, peakSegment;
    };

    const Case cases[] = {
        { -59.9f, -59.9f, 0, -1 },                              // bottom segment at 30 %, peak in the level's segment
        { -60.0f, -59.9f, -1, -1 },                             // no level and the peak in segment 0: nothing apart
        { -60.0f, -10.0f, -1, 30 }, { -20.0f, -10.0f, 45, 30 }, // level in segment 15 at full, peak drawn above it
        { -10.0f, -10.0f, 91, -1 }, { 0.0f, 0.0f, 137, -1 },
    };

    for (const auto& c : cases)
    {
        meter.setLevel (c.level);
        meter.setPeak (c.peak);
        EXPECT_EQ (meter.getLevelFrame(), c.levelFrame) << c.level << " " << c.peak;
        EXPECT_EQ (meter.getPeakSegmentDrawn(), c.peakSegment) << c.level << " " << c.peak;
    }
}

TEST (LevelMeterTest, MetersOfOneKindShareTheirComposedPictures)
{
    const juce::int64 key = 0x505050505050505bLL;
    VexaAudioMeterDigitalComp first ("first", false, -60.0f, 0.0f);
    const auto background = juce::ImageCache::getFromHashCode (key + 2);
    ASSERT_TRUE (background.isValid());
    EXPECT_EQ (background.getBounds(), juce::Rectangle<int> (0, 0, 24, 200));
    EXPECT_EQ (juce::ImageCache::getFromHashCode (key).getHeight(), 3 * 46 * 185);

    VexaAudioMeterDigitalComp second ("second", false, -60.0f, 0.0f);
    EXPECT_TRUE (juce::ImageCache::getFromHashCode (key + 2) == background) << "the second meter composed nothing";

    // The level lights the column from the bottom: compare the lit look with the background.
    first.setLevel (-30.0f);
    first.setPeak (-60.0f);
    const auto picture = snapshotOf (first, "strip_meter");
    EXPECT_NE (picture.getPixelAt (8, 195), background.getPixelAt (8, 195)) << "bottom segment lit";
    EXPECT_EQ (picture.getPixelAt (8, 20), background.getPixelAt (8, 20)) << "top segment dark";
    EXPECT_EQ (background.getPixelAt (8, 20).getAlpha(), 255) << "unlit segments are drawn behind the level";
}

TEST (LevelMeterTest, ClickClearsTheClipsOfItsObject)
{
    VexaAudioMeterDigitalComp meter ("meter", true, -60.0f, 0.0f);
    const juce::Point<float> at (5.0f, 100.0f);
    meter.mouseDown (mouseEventOn (meter, at, at)); // no object: nothing to do

    ClipObject object;
    meter.mixerObject = &object;
    meter.mouseDown (mouseEventOn (meter, at, at));
    meter.mouseUp (mouseEventOn (meter, at, at));
    meter.mouseDoubleClick (mouseEventOn (meter, at, at));

    const std::vector<std::pair<int, bool>> expected { { kPropClearClip, true }, { kPropClearClip2, true } };
    EXPECT_EQ (object.writes, expected);
}

TEST (LevelMeterTest, NeedleFollowsTheLevelAndRestsWhenDisabled)
{
    VexaAudioMeterAnalogComp meter ("needle", -60.0f, 0.0f);
    EXPECT_EQ (meter.getBounds(), juce::Rectangle<int> (0, 0, 141, 70));

    const std::pair<float, int> cases[] = { { 0.0f, 65 }, { -20.0f, 21 }, { -60.0f, 1 }, { -90.0f, 1 } };

    for (const auto& [db, frame] : cases)
    {
        meter.setLevel (db);
        EXPECT_EQ (meter.getNeedleFrame(), frame) << db;
    }

    meter.setClip (true);
    EXPECT_EQ (snapshotOf (meter, "needle_meter").getPixelAt (141 - 21 + 3, 16 + 3), juce::Colour (240, 0, 0));

    meter.setEnabled (false);
    EXPECT_EQ (meter.getNeedleFrame(), 0);
}
