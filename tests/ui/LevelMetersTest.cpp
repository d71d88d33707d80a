#include "tests/ui/UiTestAccess.h"
#include "ControlTestSupport.h"

#include "model/CMxTypes.h"
#include "ui/widgets/VexaAudioMeterAnalogComp.h"
#include "ui/widgets/VexaAudioMeterDigitalComp.h"
#include "ui/widgets/VexaAudioMeterLevelWarperSimple.h"
#include "ui/widgets/VexaDigitalMeterSmall.h"

#include <gtest/gtest.h>

#include <functional>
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

/** A meter that lights a bar across its top and leaves the rest to what lies beneath it. */
class BarMeter : public VexaAudioMeterCompBase
{
public:
    BarMeter()
        : VexaAudioMeterCompBase ("bar", -60.0f, 0.0f)
    {
        setSize (40, 30);
    }

protected:
    void paintMeter (juce::Graphics& g) override
    {
        g.setColour (juce::Colours::white);
        g.fillRect (0, 0, juce::roundToInt (getLevelPosition() * (float) getWidth()), 4);
    }
};

/** A component filled with one colour that notes where it painted. */
struct Fill : juce::Component
{
    juce::Colour colour;
    juce::RectangleList<int> painted;

    void paint (juce::Graphics& g) override
    {
        painted.add (g.getClipBounds());
        g.fillAll (colour);
    }
};

/** Collects what is repainted inside its component, as a window's peer does. */
struct Repaints : juce::CachedComponentImage
{
    explicit Repaints (juce::Component& c)
        : owner (c)
    {
    }

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override { return invalidate (owner.getLocalBounds()); }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        pending.add (area);
        return true;
    }
    void releaseResources() override {}

    juce::Component& owner;
    juce::RectangleList<int> pending;
};

/** An object that records the bool writes it gets. */
class ClipObject : public DMixer::CMxObject
{
public:
    [[nodiscard]] int SetBoolValue (int propertyId, bool value, uint32_t flags) override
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
    ASSERT_EQ (testAccess (meter).getSegmentCount(), 46);
    ASSERT_EQ (testAccess (meter).getLevelFrameCount(), 138);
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

TEST (LevelMeterTest, KeepsWhatLiesBeneathUntilSomethingBeneathRepaints)
{
    // An opaque window holding a translucent panel, in which a knob and another meter lie partly beneath the meter.
    juce::Component desktop;
    Fill window, panel, knob;
    window.colour = juce::Colours::navy;
    panel.colour = juce::Colours::green.withAlpha (0.5f);
    knob.colour = juce::Colours::orange;
    BarMeter lower, meter;
    desktop.setBounds (0, 0, 100, 80);
    desktop.addAndMakeVisible (window);
    window.setOpaque (true);
    window.setBounds (0, 0, 100, 80);
    window.addAndMakeVisible (panel);
    panel.setBounds (10, 10, 80, 60);
    panel.addAndMakeVisible (knob);
    knob.setBounds (0, 0, 15, 50);
    panel.addAndMakeVisible (lower);
    lower.setBounds (40, 35, 40, 30);
    panel.addAndMakeVisible (meter);
    meter.setBounds (10, 10, 40, 30);
    desktop.setVisible (true);
    auto* repaints = new Repaints (desktop);
    desktop.setCachedComponentImage (repaints);

    // A frame of the window's peer: what was repainted since the last frame, painted over the last.
    juce::Image screen (juce::Image::RGB, 100, 80, true);
    const auto frame = [&]
    {
        juce::Graphics g (screen);
        g.getInternalContext().clipToRectangleList (repaints->pending);
        repaints->pending.clear();
        desktop.paintEntireComponent (g, true);
    };
    const auto meterArea = meter.getBounds() + panel.getPosition();
    const auto shown = [&] (int x, int y) { return screen.getPixelAt (meterArea.getX() + x, meterArea.getY() + y); };

    // What the meter should show where its bar does not reach: the colours beneath it, blended as the window does.
    const auto beneath = [&] (bool overKnob)
    {
        juce::Image image (juce::Image::RGB, 1, 1, true);
        juce::Graphics g (image);
        g.fillAll (window.colour);
        g.fillAll (panel.colour);

        if (overKnob)
            g.fillAll (knob.colour);

        return image.getPixelAt (0, 0);
    };

    meter.setLevel (-30.0f);
    lower.setLevel (-60.0f);
    frame();
    frame(); // keeping its first picture, the meter's opaque parent repaints once

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool keepsBackground;
    };

    const Step steps[] = {
        { "the meter moves", [&] { meter.setLevel (-10.0f); }, true },
        { "the meter lights its clip", [&] { meter.setClip (true); }, true },
        { "a part of the panel away from the meter", [&] { panel.repaint (70, 10, 10, 10); }, true },
        { "the meter beneath moves", [&] { lower.setLevel (-20.0f); }, true },
        { "the panel changes while the meter moves",
          [&]
          {
              panel.colour = juce::Colours::red.withAlpha (0.5f);
              panel.repaint();
              meter.setLevel (-40.0f);
          },
          false },
        { "the knob beneath turns while the meter moves",
          [&]
          {
              knob.colour = juce::Colours::yellow;
              knob.repaint();
              meter.setLevel (-20.0f);
          },
          false },
        { "both meters move",
          [&]
          {
              meter.setLevel (-5.0f);
              lower.setLevel (-50.0f);
          },
          true },
    };

    for (const auto& step : steps)
    {
        panel.painted.clear();
        step.change();
        frame();

        if (step.keepsBackground)
        {
            EXPECT_FALSE (panel.painted.intersects (meter.getBounds())) << step.what;
        }

        EXPECT_EQ (shown (2, 20), beneath (true)) << step.what;
        EXPECT_EQ (shown (30, 20), beneath (false)) << step.what;
        const bool lit = juce::roundToInt (meter.getLevelPosition() * 40.0f) > 30;
        EXPECT_EQ (shown (30, 2), lit ? juce::Colours::white : beneath (false)) << step.what;
        const bool lowerLit = juce::roundToInt (lower.getLevelPosition() * 40.0f) > 5;
        EXPECT_EQ (shown (35, 26), lowerLit ? juce::Colours::white : beneath (false)) << step.what;
    }
}

// A segment meter over its kept picture copies the rows below its top lit segment from a picture of every segment
// lit: painted in parts, move after move, it must show what a new meter on the same window shows, also after what
// lies beneath it changed.
TEST (LevelMeterTest, ASegmentMeterPaintedInPartsShowsWhatANewOneShows)
{
    struct Window
    {
        Window (juce::Colour colour)
        {
            fill.colour = colour;
            desktop.setBounds (0, 0, 44, 220);
            desktop.addAndMakeVisible (fill);
            fill.setOpaque (true);
            fill.setBounds (desktop.getLocalBounds());
            fill.addAndMakeVisible (meter);
            meter.setTopLeftPosition (10, 10);
            desktop.setVisible (true);
            repaints = new Repaints (desktop);
            desktop.setCachedComponentImage (repaints);
        }

        // A frame of the window's peer: what was repainted since the last frame, painted over the last.
        void frame()
        {
            juce::Graphics g (screen);
            g.getInternalContext().clipToRectangleList (repaints->pending);
            repaints->pending.clear();
            desktop.paintEntireComponent (g, true);
        }

        juce::Component desktop;
        Fill fill;
        VexaAudioMeterDigitalComp meter { "meter", true, -60.0f, 0.0f };
        Repaints* repaints = nullptr;
        juce::Image screen { juce::Image::RGB, 44, 220, true };
    };

    Window window (juce::Colours::navy);
    window.frame();
    window.frame();
    int step = 0;

    const auto compare = [&] (const char* when)
    {
        Window fresh (window.fill.colour);
        fresh.meter.setLevel (testAccess<VexaAudioMeterCompBase> (window.meter).getLevel());
        fresh.meter.setPeak (testAccess<VexaAudioMeterCompBase> (window.meter).getPeak());
        fresh.meter.setClip (window.meter.getClip());
        fresh.frame();
        int differing = 0;

        for (int y = 0; y < 220; ++y)
            for (int x = 0; x < 44; ++x)
                differing += window.screen.getPixelAt (x, y) != fresh.screen.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << when << ", step " << step;
    };

    // Levels up and down across many segments and within one, peaks above and below, the clip on and off.
    const float levels[] = { -50.0f, -12.0f, -3.0f, -3.2f, -40.0f, -59.0f, -60.0f, -0.5f, -25.0f, -24.0f };

    for (const auto& colour : { juce::Colours::navy, juce::Colours::darkred })
    {
        if (colour != window.fill.colour)
        {
            window.fill.colour = colour;
            window.fill.repaint();
        }

        for (const auto level : levels)
        {
            ++step;
            window.meter.setLevel (level);
            window.meter.setPeak (juce::jmin (0.0f, level + (float) (step % 3) * 6.0f));
            window.meter.setClip (step % 4 == 0);
            window.frame();
            compare (colour == juce::Colours::navy ? "first backdrop" : "second backdrop");
        }
    }
}
