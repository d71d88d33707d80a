/*
 * Checks meters and fader bridges without a window: values are fed in through the mixer tree
 * fixture, components are laid out or painted into images, and pixels, bounds and strip geometry
 * are compared with worked numbers. Fader tests call the mouse handlers directly and read the
 * result from the session, where an UnconnectedServer lets edits count as sent. Bridges come in
 * two layers, an outer one with label and value box and an inner one that holds the faders. OpenGL
 * is switched off for the whole fixture so that the 2D painting can be captured.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/rack/views/RackMixerTreeFixture.h"

#include "rack/views/bridges/Rack_FaderBridge.h"
#include "rack/views/bridges/Rack_Meter.h"
#include "rack/views/bridges/Rack_MeterBridge.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "tests/rack/client/UnconnectedServer.h"
#include "tests/rack/views/SnapshotFile.h"

namespace
{
class Rack_MeterTest : public RackMixerTreeFixture
{
protected:
    // The switch is static and outlives the test, so the destructor has to turn it on again for
    // tests that follow in the same process.
    Rack_MeterTest() { Rack_MeterBridge_OpenGL::SetOpenGLEnabled (false); }
    ~Rack_MeterTest() override { Rack_MeterBridge_OpenGL::SetOpenGLEnabled (true); }

    // Paints the component and its children without a window. The image starts out transparent, so
    // a pixel nobody painted still equals juce::Colour().
    static juce::Image render (juce::Component& component)
    {
        juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }

    // Builds an event by hand, with positions relative to the component c. They may lie outside c,
    // as they do in a real drag, and that is how the sweep tests reach neighbouring strips. The
    // down position must be passed again with each drag, since nothing here remembers it.
    static juce::MouseEvent mouse (juce::Component& c, float x, float y, float downX, float downY,
                                   juce::ModifierKeys mods = {})
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                                 juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &c, &c, juce::Time(),
                                 { downX, downY }, juce::Time(), 1, false);
    }

    std::unique_ptr<Rack_Document> document = makeDocument();
};

juce::Colour palette (int index)
{
    return Rack_LookAndFeel::GetColour (index);
}
} // namespace

TEST_F (Rack_MeterTest, TheMeterDrawsLevelPeakAndClipOnItsDecibelScale)
{
    // DrawMeter is called with explicit values first, so these cases do not depend on the mixer;
    // the paint() path is tested at the end.
    Rack_Meter m (*document, false);
    m.setBounds (0, 0, 20, 204); // a bar area of 16 x 200 at (2, 2)

    const struct
    {
        // Each case looks at one pixel in column 10, the middle of the meter. The bar area covers
        // rows 2 to 201, so row 2 is its top and row 201 its bottom.
        float level, peak;
        bool clip;
        int y;
        juce::Colour expected;
    } cases[] = {
        { -60.0f, -120.0f, false, 201, palette (4) }, // -60 dB draws no bar
        { -58.0f, -120.0f, false, 201, palette (3) }, // just above -60 dB the bottom rows show
        { -58.0f, -120.0f, false, 195, palette (4) },
        { 6.0f, -120.0f, false, 2, palette (3) },  // above 0 dB the bar is full
        { -80.0f, -120.0f, true, 3, palette (5) }, // only the clip indicator
        { -80.0f, -120.0f, true, 6, palette (4) },
        { -120.0f, 0.0f, false, 2, palette (3) }, // the peak marker at 0 dB, 1 pixel high
        { -120.0f, 0.0f, false, 3, palette (4) },
    };

    for (const auto& c : cases)
    {
        // A fresh image for each case keeps an earlier bar from showing through.
        juce::Image image (juce::Image::ARGB, 20, 204, true);
        juce::Graphics g (image);
        m.DrawMeter (g, m.getLocalBounds(), c.clip, c.level, c.peak);
        EXPECT_EQ (image.getPixelAt (10, c.y), c.expected) << c.level << " dB, peak " << c.peak << ", row " << c.y;
    }

    EXPECT_EQ (m.GetScale().GetNumPoints(), 8);
    // The scale counts from the top: -10 dB lies about 90.8 of 200 rows down. A level of -1 dB
    // reaches higher than that, so row 100 is inside its bar in the paint checks below.
    EXPECT_NEAR (m.GetScale().Map (-10.0f), 0.4539007f * 200.0f, 1e-3f);

    // paint() reads the values: the right half of a pair shows the next channel's.
    setMixer (4, 4);
    meter (1, 2, -1.0f, -1.0f, false);
    // As the right half of a pair starting at channel 0 the meter reads channel 1, the one that
    // was given a level; as the left half it reads channel 0 and row 100 stays background.
    m.SetChannel (0, true, true);
    EXPECT_EQ (render (m).getPixelAt (10, 100), palette (3));
    m.SetChannel (0, false, true);
    EXPECT_EQ (render (m).getPixelAt (10, 100), palette (4));
}

TEST_F (Rack_MeterTest, OpenGLGeometryPlacesLevelPeakAndClipInTheBarRectangle)
{
    setMixer (2, 2);
    Rack_Meter m (*document, true);
    m.SetChannel (0, false, false);
    // The rectangle runs from 1 at the top to -1 at the bottom, so a fraction f down the meter
    // lies at 1 - 2f. The last two values are the height in pixels and the share of the clip
    // indicator.
    m.SetOpenGLBounds (-1.0f, 1.0f, 1.0f, -1.0f, 100.0f, 0.08f);
    Rack_GLStrip strips[3];

    // The meter draws the values it last took, not those that arrived since.
    meter (0, 0, -80.0f, -80.0f, true);
    // The new clip flag is ignored until TakeValues() copies it, which keeps one frame's geometry
    // consistent while values keep arriving.
    EXPECT_EQ (m.GetLevelStrips (strips), 0);
    m.TakeValues();
    ASSERT_EQ (m.GetLevelStrips (strips), 1) << "only the clip indicator, over the top 8 %";
    // Index 1 is the lower y and index 3 the upper y of the strip. The clip indicator takes 8 % of
    // a height of 2, so it ends at 1 - 0.16 = 0.84.
    EXPECT_FLOAT_EQ (strips[0].positions[1], 0.84f);
    EXPECT_FLOAT_EQ (strips[0].positions[3], 1.0f);
    EXPECT_FLOAT_EQ (strips[0].texCoords[1], 0.08f);

    meter (0, 0, 0.0f, -60.0f, false);
    m.TakeValues();
    ASSERT_EQ (m.GetLevelStrips (strips), 1) << "a peak of -60 dB is not drawn";
    EXPECT_FLOAT_EQ (strips[0].positions[1], -1.0f);
    EXPECT_FLOAT_EQ (strips[0].positions[3], 0.84f) << "0 dB reaches the clip indicator";
    EXPECT_FLOAT_EQ (strips[0].texCoords[3], 0.08f);

    meter (0, 0, -120.0f, -60.0f + 28.0f, false); // -32 dB
    m.TakeValues();
    ASSERT_EQ (m.GetLevelStrips (strips), 1);
    // The level scale fills the 92 % below the clip indicator. -32 dB lies 0.903 down that part,
    // which makes t about 0.911 and puts the marker's upper edge near -0.822.
    const float t = 0.08f + 0.92f * 0.9030733f;
    EXPECT_NEAR (strips[0].positions[3], 1.0f - 2.0f * t, 1e-5f);
    // Two of 100 pixels are 0.02 of the height, so the marker's lower edge lies near -0.862.
    EXPECT_NEAR (strips[0].positions[1], 1.0f - 2.0f * (t + 0.02f), 1e-5f) << "2 pixels of a 100-pixel meter";

    m.SetBackgroundMesh (-1.0f, 1.0f, 1.0f, -1.0f, 0.1f, 0.2f);
    // The top strip has four columns of two vertices. Vertex 2 is the lower one of the second
    // column, moved in from the corner by the border: x is -1 + 0.1 and y is 1 - 0.2.
    const auto& top = m.GetBackgroundStrips()[0];
    EXPECT_EQ (top.numVertices, 8);
    EXPECT_FLOAT_EQ (top.positions[2 * 2], -0.9f); // (x1, lower)
    EXPECT_FLOAT_EQ (top.positions[2 * 2 + 1], 0.8f);
    EXPECT_FLOAT_EQ (top.texCoords[2 * 2 + 1], 0.33333334f);
    EXPECT_FLOAT_EQ (m.GetBackgroundStrips()[2].positions[1], -1.0f);
}

TEST_F (Rack_MeterTest, BridgesLayOutStripsAndKeepMetersWhenTheBankShrinks)
{
    const struct
    {
        float x, w;
        int left, width;
    } areas[] = { { 0, 30, 4, 22 }, { 0, 38, 4, 30 }, { 100, 60, 115, 30 }, { 10, 37.5f, 14, 30 } };

    for (const auto& a : areas)
    {
        // The meter leaves 4 pixels on each side and stops growing at 30. A strip of 60 at x 100
        // therefore centres it at 100 + 15 = 115, and one of 37.5 at x 10 gives 13.75, rounded to
        // 14. The halves of a pair share the width less a gap of 2.
        const auto b = Rack_MeterBridge::GetMeterBounds (a.x, a.w);
        EXPECT_EQ (b.left, a.left) << a.w;
        EXPECT_EQ (b.width, a.width) << a.w;
        EXPECT_EQ (b.stereoMeterWidth, a.width / 2 - 1);
    }

    setMixer (8, 4, { 2 });
    Rack_MeterBridge bridge (*document, false);
    bridge.setBounds (0, 0, 400, 100);
    bridge.CreateMeters (false);

    // Strips 0, 1, 2-3 (a pair) and 4.
    const auto& meters = testAccess (bridge).GetMeters();
    ASSERT_EQ (meters.size(), 5u);
    EXPECT_EQ (meters[2]->GetChannel(), 2);
    EXPECT_FALSE (testAccess (*meters[2]).IsRightHalf());
    EXPECT_TRUE (testAccess (*meters[3]).IsRightHalf());
    EXPECT_EQ (meters[4]->GetChannel(), 4);
    // Four strips of 100 each centre a meter of 30, so strip 1 starts at 100 + 35. The pair splits
    // its 30 into 14, a gap of 2 and 14.
    EXPECT_EQ (meters[1]->getBounds(), juce::Rectangle<int> (135, 0, 30, 100));
    EXPECT_EQ (meters[2]->getBounds(), juce::Rectangle<int> (235, 0, 14, 100));
    EXPECT_EQ (meters[3]->getBounds(), juce::Rectangle<int> (251, 0, 14, 100));

    // Two strips now share 400 pixels, so the first meter moves to (200 - 30) / 2 = 85. Meters
    // beyond the bank stay in the vector, hidden, and can be used again.
    preferences.SetChannelsPerGroup (2);
    bridge.CreateMeters (false);
    ASSERT_EQ (meters.size(), 5u) << "meters are only hidden";
    EXPECT_TRUE (meters[1]->isVisible());
    EXPECT_FALSE (meters[2]->isVisible());
    EXPECT_EQ (meters[0]->getBounds(), juce::Rectangle<int> (85, 0, 30, 100));

    bridge.SetBankStart (5, true);
    EXPECT_EQ (bridge.GetStripCount(), 1);
    // The same meter object is pointed at another channel; its index in the vector is a strip
    // position and not a channel number.
    EXPECT_EQ (meters[0]->GetChannel(), 5);
    EXPECT_FALSE (meters[1]->isVisible());
}

TEST_F (Rack_MeterTest, FaderBridgesShowValuesInDecibelsAboveTheirCaps)
{
    // -144 dB is where the text turns into "-INF"; just above it the number is still written. One
    // decimal is kept, and -3.25 comes out as -3.2.
    const struct
    {
        float db;
        const char* text;
    } texts[] = {
        { -143.9f, "-143.9 dB" }, { -144.0f, "-INF" }, { 0.0f, "0.0 dB" }, { 6.04f, "6.0 dB" }, { -3.25f, "-3.2 dB" }
    };

    for (const auto& t : texts)
        EXPECT_EQ (Rack_FaderBridge::FormatLevel (t.db), t.text);

    setMixer (4, 4);
    Rack_FaderBridge labelled (*document, "IN"), plain (*document, "");
    labelled.setBounds (0, 0, 240, 400);
    plain.setBounds (0, 0, 240, 400);
    // A channel number fixes the bridge to that one channel, while -1 makes it follow the bank.
    // The flag selects gain instead of fader level.
    labelled.SetChannel (2, true);
    plain.SetChannel (-1, false);

    auto& labelledGL = testAccess (labelled).GetOpenGLBridge();
    auto& plainGL = testAccess (plain).GetOpenGLBridge();
    // The label and the value box take 29 pixels each. With both, the faders start at 58 and keep
    // 342 of 400; without a label they start at 29 and keep 371.
    EXPECT_EQ (labelledGL.getBounds(), juce::Rectangle<int> (0, 58, 240, 342));
    EXPECT_EQ (plainGL.getBounds(), juce::Rectangle<int> (0, 29, 240, 371));
    EXPECT_EQ (testAccess (labelledGL).GetFaders().size(), 1u);
    EXPECT_EQ (testAccess (labelledGL).GetFaders()[0]->GetChannel(), 2);
    EXPECT_TRUE (testAccess (*testAccess (labelledGL).GetFaders()[0]).IsGain());
    EXPECT_EQ (testAccess (plainGL).GetFaders().size(), 4u);
    // The base class is named explicitly because the fader bridge has a TestAccess of its own,
    // which offers just the faders.
    EXPECT_EQ (testAccess<Rack_MeterBridge_OpenGL> (plainGL).GetClearColour(), palette (18));
    EXPECT_EQ (testAccess<Rack_MeterBridge_OpenGL> (labelledGL).GetClearColour(), palette (53));

    // A value box of a strip sits under the label: frame 17 with the value drawn in white.
    channelValue (2, kPropGain, -12.5);
    const auto image = render (labelled);
    // Row 16 lies in the label's 29 pixels. The text crosses the middle of the row but not its
    // left end, so the two pixels differ.
    EXPECT_NE (image.getPixelAt (120, 16), image.getPixelAt (5, 16)) << "the label is drawn";
    EXPECT_NE (image.getPixelAt (120, 29 + 3), juce::Colour()) << "the value box is drawn";
}

TEST_F (Rack_MeterTest, FadersDragWithinTheirTravelAndResetsSweepOverNeighbours)
{
    const UnconnectedServer server (client); // edits are taken as sent
    setMixer (4, 4);
    juce::Component parent;
    Rack_FaderBridge_OpenGL bridge (*document);
    parent.setBounds (0, 0, 400, 300);
    parent.addAndMakeVisible (bridge);
    bridge.setBounds (0, 0, 400, 300);
    bridge.SetChannel (-1, false);
    ASSERT_EQ (testAccess (bridge).GetFaders().size(), 4u);

    for (int c = 0; c < 4; ++c)
        channelValue (c, kPropFaderLevelTapered, 0.1 * (c + 1));
    // The first list holds gain defaults and the second fader defaults, as pairs of channel and
    // tapered value.
    taperedDefaults ({}, { { 0, 0.7 }, { 1, 0.7 }, { 2, 0.7 }, { 3, 0.7 } });

    auto& fader =
        *testAccess (bridge).GetFaders()[1]; // 100 wide at x 100, travel 230; its band starts at 230 x 0.8 = 184
    EXPECT_EQ (fader.getBounds(), juce::Rectangle<int> (100, 0, 100, 300));

    // 180 is 4 pixels above the cap's band at 184, so the long drag that follows must change
    // nothing.
    fader.mouseDown (mouse (fader, 50, 180, 50, 180));
    fader.mouseDrag (mouse (fader, 50, 0, 50, 180));
    EXPECT_FLOAT_EQ (session.GetFaderLevelTapered (1), 0.2f) << "a press above the cap's band does not move it";

    fader.mouseDown (mouse (fader, 50, 200, 50, 200));
    // The drag is relative to the press: 46 of 230 pixels of travel add 0.2 to the starting 0.2.
    fader.mouseDrag (mouse (fader, 50, 200 - 46, 50, 200));
    EXPECT_NEAR (session.GetFaderLevelTapered (1), 0.4f, 1e-5f);
    // Positions far outside the component are clamped to the ends of the range, 1 at the top and 0
    // at the bottom.
    fader.mouseDrag (mouse (fader, 50, -2000, 50, 200));
    EXPECT_FLOAT_EQ (session.GetFaderLevelTapered (1), 1.0f);
    fader.mouseDrag (mouse (fader, 50, 2000, 50, 200));
    EXPECT_FLOAT_EQ (session.GetFaderLevelTapered (1), 0.0f);
    fader.mouseUp (mouse (fader, 50, 2000, 50, 200));

    channelValue (1, kPropFaderLevelTapered, 0.2);
    // Y 5 is far above the cap's band, which shows that a reset does not need to hit the cap.
    fader.mouseDown (mouse (fader, 50, 5, 50, 5, juce::ModifierKeys::altModifier));
    EXPECT_FLOAT_EQ (session.GetFaderLevelTapered (1), 0.7f) << "Alt-click resets without moving";

    // Sweeping right resets faders 2 and 3; sweeping back restores them; left of the first strip stops at 0.
    fader.mouseDrag (mouse (fader, 250, 5, 50, 5, juce::ModifierKeys::altModifier));
    // X 250 inside fader 1 is 350 in the bridge, which is over strip 3. The one event jumps past
    // strip 2, and that strip is reset as well.
    EXPECT_FLOAT_EQ (session.GetFaderLevelTapered (3), 0.7f);
    EXPECT_FLOAT_EQ (session.GetFaderLevelTapered (2), 0.7f);
    fader.mouseDrag (mouse (fader, 50, 5, 50, 5, juce::ModifierKeys::altModifier));
    // The values from before the sweep come back, 0.3 and 0.4, so the gesture has to remember them
    // until the button is released.
    EXPECT_NEAR (session.GetFaderLevelTapered (2), 0.3f, 1e-6f);
    EXPECT_NEAR (session.GetFaderLevelTapered (3), 0.4f, 1e-6f);
    fader.mouseDrag (mouse (fader, -400, 5, 50, 5, juce::ModifierKeys::altModifier));
    // X -400 lies left of the bridge. The sweep ends at strip 0, and fader 1, where it began,
    // stays reset.
    EXPECT_FLOAT_EQ (session.GetFaderLevelTapered (0), 0.7f);
    EXPECT_FLOAT_EQ (session.GetFaderLevelTapered (1), 0.7f);
    fader.mouseUp (mouse (fader, -400, 5, 50, 5));

    // The overview's "default" operation resets on a plain click too.
    channelValue (3, kPropFaderLevelTapered, 0.25);
    document->selection.SetOverviewOperation (7);
    // No modifier is held here; the selected overview operation alone turns the press into a
    // reset.
    testAccess (bridge).GetFaders()[3]->mouseDown (mouse (*testAccess (bridge).GetFaders()[3], 50, 5, 50, 5));
    EXPECT_FLOAT_EQ (session.GetFaderLevelTapered (3), 0.7f);
}

TEST_F (Rack_MeterTest, BankBridgesSeparateTheirStripsAndCreateMessagesOutliveTheirBridges)
{
    setMixer (8, 4);
    // Separators stand between strips, so a bank of one has none and a bank of four has three.
    const struct
    {
        int bankSize;
        std::vector<int> separatorsAt; // right edges of the 2-pixel separators
    } banks[] = { { 4, { 100, 200, 300 } }, { 1, {} } };

    for (const auto& bank : banks)
    {
        preferences.SetChannelsPerGroup (bank.bankSize);
        Rack_FaderBridge_OpenGL bridge (*document);
        bridge.setBounds (0, 0, 400, 200);
        bridge.SetChannel (-1, false);
        const auto image = render (bridge);

        int found = 0;

        // Counting the separator colour along the whole bottom row also catches a separator drawn
        // where none belongs, which the position checks below would miss.
        for (int x = 0; x < 400; ++x)
            if (image.getPixelAt (x, 199) == palette (19))
                ++found;

        EXPECT_EQ (found, 2 * (int) bank.separatorsAt.size()) << bank.bankSize;

        for (const int x : bank.separatorsAt)
        {
            EXPECT_EQ (image.getPixelAt (x - 1, 199), palette (19)) << x;
            EXPECT_EQ (image.getPixelAt (x - 2, 199), palette (19)) << x;
            // The strip's ground is compared with a grey made from the red component of the
            // palette colour, not with the palette colour itself.
            EXPECT_EQ (image.getPixelAt (x, 199), juce::Colour::greyLevel (palette (18).getFloatRed())) << x;
        }
    }

    // A bridge gone before its posted create messages arrive leaves them nothing to do.
    for (int i = 0; i < 3; ++i)
        std::make_unique<Rack_FaderBridge_OpenGL> (*document).reset();

    // The posted messages run here, after their bridges are gone. Without this step the test would
    // end before they had a chance to touch a deleted bridge.
    pumpPendingMessages();
}

TEST_F (Rack_MeterTest, AResetSweepStepsOverStereoPairsAsOneStrip)
{
    const UnconnectedServer server (client); // edits are taken as sent
    setMixer (6, 4, { 2 });
    juce::Component parent;
    Rack_FaderBridge_OpenGL bridge (*document);
    parent.setBounds (0, 0, 400, 300);
    parent.addAndMakeVisible (bridge);
    bridge.setBounds (0, 0, 400, 300);
    bridge.SetChannel (-1, true);
    // The pair takes one strip, so from there on the fader index and the channel number differ by
    // one.
    ASSERT_EQ (testAccess (bridge).GetFaders()[3]->GetChannel(), 4) << "strips 0, 1, 2-3 and 4";

    for (int c = 0; c < 6; ++c)
        channelValue (c, kPropGainTapered, 0.1 * (c + 1));
    taperedDefaults ({ { 0, 0.9 }, { 1, 0.9 }, { 2, 0.9 }, { 3, 0.9 }, { 4, 0.9 }, { 5, 0.9 } }, {});

    auto& second = *testAccess (bridge).GetFaders()[1];
    second.mouseDown (mouse (second, 50, 5, 50, 5, juce::ModifierKeys::rightButtonModifier));
    // X 150 inside the second fader is 250 in the bridge, over the pair's strip: channel 2 is
    // reset while channel 4 still has its 0.5.
    second.mouseDrag (mouse (second, 150, 5, 50, 5, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FLOAT_EQ (session.GetGainTapered (2), 0.9f);
    EXPECT_NEAR (session.GetGainTapered (4), 0.5f, 1e-6f);

    // This moves to 350 in the bridge, the last strip. Counting channels instead of strips would
    // stop at channel 3, the pair's right half.
    second.mouseDrag (mouse (second, 250, 5, 50, 5, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FLOAT_EQ (session.GetGainTapered (4), 0.9f) << "the step onto the pair's right half goes on to channel 4";
    EXPECT_NEAR (session.GetGainTapered (3), 0.4f, 1e-6f) << "the right half is left to its pair";
    // Channels 0 and 5 lie outside the swept strips and show that the reset does not spill over.
    EXPECT_NEAR (session.GetGainTapered (0), 0.1f, 1e-6f);
    EXPECT_NEAR (session.GetGainTapered (5), 0.6f, 1e-6f);
}

TEST_F (Rack_MeterTest, DefaultPutsEveryChannelAtItsOwnDefaultAndLeavesOneWithoutAlone)
{
    const UnconnectedServer server (client); // edits are taken as sent
    setMixer (4, 4);
    juce::Component parent;
    Rack_FaderBridge_OpenGL bridge (*document);
    parent.setBounds (0, 0, 400, 300);
    parent.addAndMakeVisible (bridge);
    bridge.setBounds (0, 0, 400, 300);
    bridge.SetChannel (-1, true);

    // A channel without a gain default first, then a line input (0 dB), a preamp (+10 dB) and a line input.
    for (int c = 0; c < 4; ++c)
        channelValue (c, kPropGainTapered, 0.4);

    // Channel 0 is left out on purpose. The differing values 0.73 and 0.55 would reveal a sweep
    // that applied the default of the pressed channel to its neighbours.
    taperedDefaults ({ { 1, 0.73 }, { 2, 0.55 }, { 3, 0.73 } }, {});
    document->selection.SetOverviewOperation (7);

    auto& third = *testAccess (bridge).GetFaders()[2];
    third.mouseDown (mouse (third, 50, 5, 50, 5));
    EXPECT_FLOAT_EQ (session.GetGainTapered (2), 0.55f);
    // X -150 inside the third fader is 50 in the bridge, so the sweep crosses strip 1 and ends on
    // strip 0.
    third.mouseDrag (mouse (third, -150, 5, 50, 5));
    third.mouseUp (mouse (third, -150, 5, 50, 5));
    EXPECT_FLOAT_EQ (session.GetGainTapered (0), 0.4f) << "no default is known: the gain stays";
    EXPECT_FLOAT_EQ (session.GetGainTapered (1), 0.73f);
    EXPECT_FLOAT_EQ (session.GetGainTapered (2), 0.55f);

    auto& last = *testAccess (bridge).GetFaders()[3];
    last.mouseDown (mouse (last, 50, 5, 50, 5));
    last.mouseUp (mouse (last, 50, 5, 50, 5));
    EXPECT_FLOAT_EQ (session.GetGainTapered (3), 0.73f);

    // A direct click takes another path than a sweep from a neighbour, so the channel without a
    // default is tried both ways.
    auto& first = *testAccess (bridge).GetFaders()[0];
    first.mouseDown (mouse (first, 50, 5, 50, 5));
    first.mouseUp (mouse (first, 50, 5, 50, 5));
    EXPECT_FLOAT_EQ (session.GetGainTapered (0), 0.4f);
}

TEST_F (Rack_MeterTest, AChannelWithoutAGainStageShowsNoGainAndItsGainFaderDoesNotMove)
{
    const UnconnectedServer server (client); // edits are taken as sent
    setMixer (2, 2);
    juce::Component parent;
    Rack_FaderBridge_OpenGL bridge (*document);
    parent.setBounds (0, 0, 200, 300);
    parent.addAndMakeVisible (bridge);
    bridge.setBounds (0, 0, 200, 300);
    bridge.SetChannel (-1, true);
    ASSERT_EQ (testAccess (bridge).GetFaders().size(), 2u);

    // Only channel 0 has a gain, at the very bottom, which is also the value an unknown gain reads as.
    channelValue (0, kPropGainTapered, 0.0);
    channelValue (0, kPropGain, -120.0);
    // Whether a gain exists depends on a value having arrived, not on the value itself: channel 0
    // sits at the bottom and still counts as having one.
    EXPECT_TRUE (session.HasGain (0));
    EXPECT_FALSE (session.HasGain (1));

    for (int c = 0; c < 2; ++c)
    {
        auto& fader = *testAccess (bridge).GetFaders()[(size_t) c];
        // At value 0 the cap's band starts at the full travel of 230, so 235 hits it. Dragging up
        // 100 pixels would give about 0.43 on a fader that may move.
        fader.mouseDown (mouse (fader, 50, 235, 50, 235));
        fader.mouseDrag (mouse (fader, 50, 135, 50, 235));
        fader.mouseUp (mouse (fader, 50, 135, 50, 235));
        EXPECT_EQ (fader.CanAct(), c == 0);
        EXPECT_EQ (session.GetGainTapered (c) > 0.0f, c == 0) << "channel " << c;
    }

    Rack_FaderBridge labelled (*document, "IN");
    labelled.setBounds (0, 0, 100, 400);
    labelled.SetChannel (1, true);
    const auto unknown = render (labelled);
    writeSnapshot (unknown, "fader-bridge-no-gain-stage");
    // The same bridge is drawn again after a real -120 dB arrives, so the value box is what should
    // change between the two images.
    channelValue (1, kPropGain, -120.0);
    const auto known = render (labelled);
    bool differs = false;

    // Searches the middle of the value box, which begins below the 29-pixel label, and stops at
    // the first pixel that differs.
    for (int x = 20; x < 80 && ! differs; ++x)
        for (int y = 29; y < 54 && ! differs; ++y)
            differs = unknown.getPixelAt (x, y) != known.getPixelAt (x, y);

    EXPECT_TRUE (differs) << "no gain is not drawn as -120.0 dB";
}
