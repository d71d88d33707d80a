#include "tests/rack/RackTestAccess.h"
#include "ScreenPixels.h"
#include "tests/rack/views/RackMixerTreeFixture.h"
#include "tests/rack/views/SnapshotFile.h"

#include "rack/client/Rack_Path_Listener.h"
#include "rack/views/bridges/Rack_FaderBridge.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "tests/rack/client/UnconnectedServer.h"

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <tuple>

namespace
{
/** Waits until a bridge's first layout and exposures are over: its OpenGL context is made (the context lays the
    meters out again in a message it posts), no check is due, and it neither checked nor drew for a while. Counts
    alone would not do: on a busy machine the context can take seconds, and a frame pause ends no layout. */
void settle (Rack_MeterBridge_OpenGL& bridge)
{
    if (bridge.IsDrawingWithOpenGL())
    {
        ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (bridge).GetContextsCreated() > 0; }));
    }

    const auto counts = [&]
    { return std::make_tuple (testAccess (bridge).GetFramesDrawn(), testAccess (bridge).GetChecksMade()); };

    for (int i = 0; i < 100; ++i)
    {
        const auto before = counts();
        pumpMessagesToSeeNothingHappens (150);

        if (counts() == before && ! testAccess (bridge).IsCheckPending() && ! testAccess (bridge).IsFramePending())
            return;
    }
}

/** The number of pixels in which two pictures of the same size differ; -1 when either is missing or the sizes
    differ. */
int countDifferingPixels (const juce::Image& a, const juce::Image& b)
{
    EXPECT_TRUE (a.isValid() && b.isValid());
    EXPECT_EQ (a.getBounds(), b.getBounds());

    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return -1;

    int count = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return count;
}

/** A window on the X display holding fader bridges over a mixer tree without a server. */
class Rack_BridgeGuiTest : public RackMixerTreeFixture
{
protected:
    Rack_BridgeGuiTest()
    {
        window.setOpaque (true);
        window.setBounds (40, 40, 300, 420);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~Rack_BridgeGuiTest() override
    {
        bridges.clear();
        window.removeFromDesktop();
        Rack_MeterBridge_OpenGL::SetOpenGLEnabled (true);
    }

    /** A bridge labelled "OUT" on channel 0's fader level, drawn with OpenGL or in 2D, at x in the window. */
    Rack_FaderBridge& addBridge (bool openGL, int x)
    {
        Rack_MeterBridge_OpenGL::SetOpenGLEnabled (openGL);
        bridges.push_back (std::make_unique<Rack_FaderBridge> (*document, "OUT"));
        auto& bridge = *bridges.back();
        window.addAndMakeVisible (bridge);
        bridge.setBounds (x, 0, 120, 400);
        bridge.SetChannel (0, false);
        return bridge;
    }

    /** The bridge's drawing area as the screen shows it, once it has drawn a frame. */
    static juce::Image grab (Rack_FaderBridge& bridge, const juce::String& name)
    {
        auto& gl = testAccess (bridge).GetOpenGLBridge();
        EXPECT_TRUE (pumpMessagesUntil (
            [&] {
                return testAccess<Rack_MeterBridge_OpenGL> (gl).GetFramesDrawn() > 0
                       && ! testAccess (gl).GetFaders().empty();
            }))
            << name;
        juce::Image image;
        // The frame reaches the screen after it was drawn: wait until the clear colour shows.
        pumpMessagesUntil (
            [&]
            {
                image = grabScreenArea (gl.getScreenBounds());
                return image.isValid() && image.getPixelAt (5, 5) == Rack_LookAndFeel::GetColour (53);
            });

        writeSnapshot (image, name);

        return image;
    }

    /** A new OpenGL bridge at x over the whole bank, once it has drawn its first frame and settled. */
    Rack_FaderBridge& addSettledBridge (int x)
    {
        auto& bridge = addBridge (true, x);
        bridge.SetChannel (-1, false);
        EXPECT_TRUE (pumpMessagesUntil (
            [&] {
                return testAccess<Rack_MeterBridge_OpenGL> (testAccess (bridge).GetOpenGLBridge()).GetFramesDrawn() > 0;
            }));
        settle (testAccess (bridge).GetOpenGLBridge());
        return bridge;
    }

    /** The bridge's drawing area as the screen shows it now, written as a snapshot of the name. */
    static juce::Image grabShown (Rack_FaderBridge& bridge, const juce::String& name)
    {
        auto image = grabScreenArea (testAccess (bridge).GetOpenGLBridge().getScreenBounds());
        writeSnapshot (image, name);
        return image;
    }

    std::unique_ptr<Rack_Document> document = makeDocument();
    juce::Component window;
    std::vector<std::unique_ptr<Rack_FaderBridge>> bridges;
};

/** A transparent child that counts how often it is painted. */
class PaintCounter : public juce::Component
{
public:
    PaintCounter() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

bool near (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 8 && std::abs (a.getGreen() - b.getGreen()) <= 8
           && std::abs (a.getBlue() - b.getBlue()) <= 8;
}
} // namespace

TEST_F (Rack_BridgeGuiTest, OpenGLAndTwoDimensionalBridgesDrawTheSamePicture)
{
    setMixer (2, 2);
    meter (0, 0, -10.0f, -3.0f, true);
    channelValue (0, kPropFaderLevelTapered, 0.3);
    auto& withOpenGL = addBridge (true, 0);
    auto& twoD = addBridge (false, 150);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing(); }));
    ASSERT_TRUE (testAccess (withOpenGL).GetOpenGLBridge().IsDrawingWithOpenGL());
    ASSERT_FALSE (testAccess (twoD).GetOpenGLBridge().IsDrawingWithOpenGL());

    const auto gl = grab (withOpenGL, "bridge-opengl");
    const auto flat = grab (twoD, "bridge-2d");
    ASSERT_TRUE (gl.isValid());
    ASSERT_TRUE (testAccess<Rack_MeterBridge_OpenGL> (testAccess (withOpenGL).GetOpenGLBridge()).HasProgram())
        << "the shader program links on Mesa";

    // The view is 120 x 342: the meter's well is 45..75, its bar 47..73 from y 2 to 340 (clip to 29, level from
    // 170, peak at 72); the cap spans x 40..80 and y 196..258.
    const struct
    {
        int x, y;
        const char* what;
    } samples[] = { { 10, 300, "clear colour" }, { 60, 15, "clip" }, { 60, 120, "well above the level" },
                    { 60, 300, "level" },        { 60, 200, "cap" }, { 46, 100, "well's edge" },
                    { 100, 50, "clear colour" }, { 60, 72, "peak" }, { 45, 230, "cap's edge band" } };

    for (const auto& s : samples)
        EXPECT_TRUE (near (gl.getPixelAt (s.x, s.y), flat.getPixelAt (s.x, s.y)))
            << s.what << " at " << s.x << "," << s.y << ": OpenGL " << gl.getPixelAt (s.x, s.y).toDisplayString (false)
            << ", 2D " << flat.getPixelAt (s.x, s.y).toDisplayString (false);

    // And the picture means what it should.
    const auto clip = gl.getPixelAt (60, 15), level = gl.getPixelAt (60, 300), well = gl.getPixelAt (60, 120);
    EXPECT_EQ (gl.getPixelAt (10, 300), Rack_LookAndFeel::GetColour (53));
    EXPECT_GT (clip.getRed(), 180);
    EXPECT_LT (clip.getGreen(), 90);
    EXPECT_GT (level.getGreen(), 150);
    EXPECT_LT (level.getRed(), 120);
    EXPECT_FALSE (near (well, level));
    EXPECT_FALSE (near (gl.getPixelAt (60, 200), level)) << "the cap covers the level";
}

// A dialog over the window where the desktop has no half-transparent windows dims a picture of the window: the
// bridge drawn with OpenGL shows in it as on the screen, not as a black hole.
TEST_F (Rack_BridgeGuiTest, ADialogOverTheWindowShowsTheBridgeAsTheScreenDoes)
{
    setMixer (2, 2);
    meter (0, 0, -10.0f, -3.0f, true);
    channelValue (0, kPropFaderLevelTapered, 0.3);
    window.setSize (1000, 420);
    auto& bridge = addBridge (true, 0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing(); }));
    const auto shown = grab (bridge, "bridge-before-dialog");
    ASSERT_TRUE (shown.isValid());
    settle (testAccess (bridge).GetOpenGLBridge());

    Rack_Question question (window, "UNSAVED CHANGES", "The mix has changes.", { "Cancel", "OK" });
    ASSERT_FALSE (question.GetPanel().getBounds().intersects (bridge.getBounds())) << "the test samples beside it";
    const auto dimmed = question.createComponentSnapshot (question.getLocalBounds());
    writeSnapshot (dimmed, "bridge-under-dialog");
    const auto dimming = Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::dimming);
    auto& gl = testAccess (bridge).GetOpenGLBridge();

    for (const auto& [x, y] :
         { std::pair { 10, 300 }, std::pair { 60, 300 }, std::pair { 60, 15 }, std::pair { 60, 200 } })
    {
        const auto inWindow = window.getLocalPoint (&gl, juce::Point<int> (x, y));
        const auto expected = shown.getPixelAt (x, y).overlaidWith (dimming);
        const auto seen = dimmed.getPixelAt (inWindow.x, inWindow.y);
        EXPECT_TRUE (near (seen, expected))
            << x << "," << y << ": " << seen.toDisplayString (false) << ", the screen "
            << shown.getPixelAt (x, y).toDisplayString (false) << " dimmed " << expected.toDisplayString (false);
    }
}

// What has no area has no picture to paint the bridges into: a dialog over an owner shrunk to nothing (a part of a
// window) opens without one, and a part kept live that shrinks to nothing leaves the picture behind the dialog as
// it was.
TEST_F (Rack_BridgeGuiTest, ADialogOverSomethingOfNoAreaPaintsNoPictureOfIt)
{
    if (juce::Desktop::canUseSemiTransparentWindows())
        GTEST_SKIP() << "the owner itself shows through the dialog";

    setMixer (2, 2);
    juce::Component part;
    window.addAndMakeVisible (part);
    part.setBounds (0, 0, 300, 420);
    // Made inside the part: an OpenGL component moved to another parent loses its context.
    bridges.push_back (std::make_unique<Rack_FaderBridge> (*document, "OUT"));
    auto& bridge = *bridges.back();
    part.addAndMakeVisible (bridge);
    bridge.setBounds (0, 0, 120, 400);
    bridge.SetChannel (0, false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing(); }));
    settle (testAccess (bridge).GetOpenGLBridge());

    part.setSize (0, 420);
    {
        Rack_Question question (part, "UNSAVED CHANGES", "The mix has changes.", { "Cancel", "OK" });
        EXPECT_EQ (question.getScreenPosition(), part.getScreenPosition()) << "it lies over its owner all the same";
    }

    part.setSize (300, 420);
    Rack_Question question (window, "UNSAVED CHANGES", "The mix has changes.", { "Cancel", "OK" });
    ASSERT_TRUE (question.isOpaque()) << "the dialog dims a picture of the window";
    const auto before = question.createComponentSnapshot ({ 0, 0, 300, 420 });
    question.KeepLive (part);
    part.setSize (0, 420);

    // The dialog refreshes its live part ten times a second: three ticks of a clock of that rate have seen it.
    struct Ticks : juce::Timer
    {
        int count = 0;
        void timerCallback() override { ++count; }
    } ticks;
    ticks.startTimer (100);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ticks.count >= 3; }));
    EXPECT_EQ (countDifferingPixels (question.createComponentSnapshot ({ 0, 0, 300, 420 }), before), 0);
    bridges.clear(); // before the part it lies in
}

// Under a dialog that dims a picture of the window, the bridges (drawn with OpenGL or in 2D) go on moving: their
// meters, their fader caps and the values above them show in the picture as a dialog opened now shows them.
TEST_F (Rack_BridgeGuiTest, UnderADialogTheBridgesGoOnMovingAsADialogOpenedNowShowsThem)
{
    setMixer (2, 2);
    meter (0, 0, -10.0f, -3.0f, true);
    channelValue (0, kPropFaderLevelTapered, 0.3);
    window.setSize (1000, 420);
    auto& withOpenGL = addBridge (true, 0);
    auto& twoD = addBridge (false, 150);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing(); }));
    grab (withOpenGL, "bridge-opengl-before-question");
    grab (twoD, "bridge-2d-before-question");

    for (auto* bridge : { &withOpenGL, &twoD })
        settle (testAccess (*bridge).GetOpenGLBridge());

    Rack_Question question (window, "UNSAVED CHANGES", "The mix has changes.", { "Cancel", "OK" });
    const auto before = question.createComponentSnapshot (question.getLocalBounds());

    meter (0, 0, -40.0f, -30.0f, false);
    channelValue (0, kPropFaderLevelTapered, 0.8);

    for (auto* bridge : { &withOpenGL, &twoD })
        settle (testAccess (*bridge).GetOpenGLBridge());

    const auto live = question.createComponentSnapshot (question.getLocalBounds());
    writeSnapshot (live, "bridges-moving-under-question");
    const Rack_Question openedNow (window, "UNSAVED CHANGES", "The mix has changes.", { "Cancel", "OK" });
    const auto expected = const_cast<Rack_Question&> (openedNow).createComponentSnapshot (openedNow.getLocalBounds());

    for (auto* bridge : { &withOpenGL, &twoD })
    {
        SCOPED_TRACE (bridge == &withOpenGL ? "OpenGL" : "2D");
        const auto area = bridge->getBounds();
        EXPECT_GT (countDifferingPixels (before.getClippedImage (area), live.getClippedImage (area)), 100)
            << "the meter and the fader moved under the question";
        EXPECT_EQ (countDifferingPixels (live.getClippedImage (area), expected.getClippedImage (area)), 0);
    }
}

TEST_F (Rack_BridgeGuiTest, ABridgeWhoseMetersAndLayoutChangedShowsWhatANewOneShows)
{
    setMixer (8, 4);
    auto& changed = addBridge (true, 0);
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        { return testAccess<Rack_MeterBridge_OpenGL> (testAccess (changed).GetOpenGLBridge()).GetFramesDrawn() > 0; }));
    meter (0, 0, -40.0f, -40.0f, false);
    settle (testAccess (changed).GetOpenGLBridge());
    const auto oneStrip = grabScreenArea (testAccess (changed).GetOpenGLBridge().getScreenBounds());

    // From one strip to the bank's four: other wells and separators, and meters that move.
    changed.SetChannel (-1, false);

    for (int c = 0; c < 4; ++c)
        meter (c, 0, -3.0f - 9.0f * (float) c, -2.0f - 5.0f * (float) c, c == 1);

    settle (testAccess (changed).GetOpenGLBridge());
    auto& fresh = addSettledBridge (150);

    const auto before = grabShown (changed, "bridge-changed");
    EXPECT_EQ (countDifferingPixels (before, grabShown (fresh, "bridge-fresh")), 0);
    EXPECT_GT (countDifferingPixels (oneStrip, before), 1000) << "the change shows";
}

// Mesa's software renderer keeps the back buffer, so a frame draws only the parts that moved over the last one:
// after many such frames the picture must be what a new bridge with the same values draws whole.
TEST_F (Rack_BridgeGuiTest, ABridgeDrawingOnlyWhatMovedShowsWhatANewOneShows)
{
    setMixer (8, 4, { 2 });
    auto& moving = addSettledBridge (0);

    // Levels up and down, peaks above and at the level, clips on and off, and the caps moving over the meters.
    for (int step = 0; step < 12; ++step)
    {
        for (int c = 0; c < 4; ++c)
        {
            const auto level = -3.0f - (float) ((step * 7 + c * 11) % 50);
            meter (c, 0, level, level + (float) ((step + c) % 3) * 2.0f, (step + c) % 4 == 0);
            meter (c, 1, level - 4.0f, level, false);
        }

        channelValue (step % 4, kPropFaderLevelTapered, 0.1 + 0.07 * step);
        settle (testAccess (moving).GetOpenGLBridge());
    }

    auto& fresh = addSettledBridge (150);
    EXPECT_EQ (
        countDifferingPixels (grabShown (moving, "bridge-moved-in-parts"), grabShown (fresh, "bridge-drawn-whole")), 0);
}

TEST_F (Rack_BridgeGuiTest, TheRenderLoopDrawsOnlyWhenAValueChanged)
{
    setMixer (2, 2);
    auto& bridge = testAccess (addBridge (true, 0)).GetOpenGLBridge();
    const auto drawing = testAccess<Rack_MeterBridge_OpenGL> (bridge);
    ASSERT_TRUE (pumpMessagesUntil (
        [&] { return drawing.GetFramesDrawn() > 0 && testAccess (bridge).GetFaders().size() == 1; }));

    settle (bridge);

    // A late exposure from the window system may still draw a frame or two; a loop that drew without a change
    // would draw dozens in this second.
    const int idle = drawing.GetFramesDrawn();
    pumpMessagesToSeeNothingHappens (1000);
    EXPECT_LE (drawing.GetFramesDrawn(), idle + 3) << "nothing changed, nothing drawn";

    const int beforeMeter = drawing.GetFramesDrawn();
    meter (0, 0, -20.0f, -20.0f, false);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return drawing.GetFramesDrawn() > beforeMeter; }));
    const int afterMeter = drawing.GetFramesDrawn();
    channelValue (0, kPropFaderLevelTapered, 0.8);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return drawing.GetFramesDrawn() > afterMeter; }));
}

TEST_F (Rack_BridgeGuiTest, BridgesComeAndGoAHundredTimesWithoutHarm)
{
    setMixer (8, 4, { 2 });

    for (int i = 0; i < 100; ++i)
    {
        auto& bridge = addBridge (true, 0);
        bridge.SetChannel (-1, i % 2 == 0);
        auto& gl = testAccess (bridge).GetOpenGLBridge();

        // Every third goes before its context has told the message thread to make its meters.
        if (i % 3 != 0)
        {
            ASSERT_TRUE (pumpMessagesUntil (
                [&] {
                    return testAccess (gl).GetFaders().size() >= 3
                           && testAccess<Rack_MeterBridge_OpenGL> (gl).GetFramesDrawn() > 0;
                }))
                << i;
        }

        bridges.clear();
    }

    pumpPendingMessages();
}

TEST_F (Rack_BridgeGuiTest, AnIdleBridgeDoesNoWorkUntilAValueItShowsChanges)
{
    setMixer (2, 2);
    auto& bridge = testAccess (addBridge (true, 0)).GetOpenGLBridge();
    const auto drawing = testAccess<Rack_MeterBridge_OpenGL> (bridge);
    ASSERT_TRUE (pumpMessagesUntil (
        [&] { return drawing.GetFramesDrawn() > 0 && testAccess (bridge).GetFaders().size() == 1; }));
    settle (bridge);

    const int idleChecks = drawing.GetChecksMade();
    pumpMessagesToSeeNothingHappens (500);
    EXPECT_EQ (drawing.GetChecksMade(), idleChecks) << "nothing is polled while nothing changes";

    const int frames = drawing.GetFramesDrawn();
    meter (0, 0, -20.0f, -20.0f, false);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return drawing.GetFramesDrawn() > frames; }));

    // A check or two for the change, and none after it.
    pumpMessagesToSeeNothingHappens (300);
    const int checks = drawing.GetChecksMade();
    EXPECT_LE (checks, idleChecks + 3);
    pumpMessagesToSeeNothingHappens (300);
    EXPECT_EQ (drawing.GetChecksMade(), checks);

    // A value of a channel the bridge does not show is checked once and asks for no frame.
    const int requestedBefore = drawing.GetFramesRequested();
    meter (1, 0, -6.0f, -6.0f, false);
    pumpMessagesToSeeNothingHappens (300);
    EXPECT_EQ (drawing.GetFramesRequested(), requestedBefore);
}

TEST_F (Rack_BridgeGuiTest, MeterValuesArrivingInSeveralPostsDrawOneFrameAndMetersMoveAtMost28TimesASecond)
{
    setMixer (2, 2);
    auto& bridge = testAccess (addBridge (true, 0)).GetOpenGLBridge();
    const auto drawing = testAccess<Rack_MeterBridge_OpenGL> (bridge);
    ASSERT_TRUE (pumpMessagesUntil (
        [&] { return drawing.GetFramesDrawn() > 0 && testAccess (bridge).GetFaders().size() == 1; }));
    settle (bridge);

    // The second half of an update comes in a later post, as the network hands a large one over. Frames are
    // counted where the bridge asks for them: the window system may draw more (exposures) on a busy machine.
    const int checks = drawing.GetChecksMade(), frames = drawing.GetFramesDrawn(),
              requested = drawing.GetFramesRequested();
    // Both posts are queued before the first is handled, so the second is handled before any check falls due,
    // however slowly the machine runs.
    juce::MessageManager::callAsync ([this] { meter (0, 0, -20.0f, -20.0f, false); });
    juce::MessageManager::callAsync ([this] { meter (0, 0, -10.0f, -10.0f, false); });
    ASSERT_TRUE (pumpMessagesUntil ([&] { return drawing.GetFramesDrawn() > frames; }));
    pumpMessagesToSeeNothingHappens (200);
    EXPECT_EQ (drawing.GetChecksMade(), checks + 1);
    EXPECT_EQ (drawing.GetFramesRequested(), requested + 1);

    // Meters that change without a pause move at the meters' rate, not the display's.
    const int before = drawing.GetFramesRequested(), drawnBefore = drawing.GetFramesDrawn();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    double elapsed = 0.0;

    for (int i = 0; (elapsed = juce::Time::getMillisecondCounterHiRes() - start) < 1000.0; ++i)
    {
        meter (0, 0, i % 2 == 0 ? -30.0f : -6.0f, -6.0f, false);
        pumpMessagesToSeeNothingHappens (2);
    }

    EXPECT_LE (drawing.GetFramesRequested() - before, (int) (elapsed / 36.0) + 1);
    EXPECT_GT (drawing.GetFramesDrawn(), drawnBefore);
}

TEST_F (Rack_BridgeGuiTest, InTwoDimensionsAMeterChangeRepaintsOnlyTheMetersRectangle)
{
    setMixer (2, 2);
    auto& bridge = testAccess (addBridge (false, 0)).GetOpenGLBridge();
    const auto drawing = testAccess<Rack_MeterBridge_OpenGL> (bridge);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing() && drawing.GetFramesDrawn() > 0; }));
    ASSERT_TRUE (bridge.isOpaque()) << "what lies below the bridge is not painted for it";

    // The meter spans x 45 to 75; the corner is the fader's column but not the meter's.
    PaintCounter corner;
    bridge.addAndMakeVisible (corner);
    corner.setBounds (0, 0, 8, 8);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return corner.paints > 0; }));
    settle (bridge);

    const int paints = corner.paints, frames = drawing.GetFramesDrawn();
    meter (0, 0, -12.0f, -4.0f, true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return drawing.GetFramesDrawn() > frames; }));
    pumpPendingMessages();
    EXPECT_EQ (corner.paints, paints) << "the meter's change repainted more than the meter";

    // A fader level repaints its column, the corner included.
    channelValue (0, kPropFaderLevelTapered, 0.6);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return corner.paints > paints; }));
}

TEST_F (Rack_BridgeGuiTest, InTwoDimensionsWhatMovedLeavesTheScreenAsAWholeRepaintDrawsIt)
{
    setMixer (2, 2);
    auto& bridge = testAccess (addBridge (false, 0)).GetOpenGLBridge();
    const auto drawing = testAccess<Rack_MeterBridge_OpenGL> (bridge);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.isShowing() && drawing.GetFramesDrawn() > 0; }));
    settle (bridge);

    const struct
    {
        float level, peak;
        bool clip;
        double fader; ///< < 0: unchanged
    } steps[] = { { -12.0f, -4.0f, false, -1.0 },
                  { -40.0f, -4.0f, true, -1.0 },
                  { -3.0f, -1.0f, false, 0.2 },
                  { -60.0f, -60.0f, false, -1.0 },
                  { -20.0f, -9.0f, true, 0.7 } };

    for (const auto& step : steps)
    {
        const int frames = drawing.GetFramesDrawn();
        meter (0, 0, step.level, step.peak, step.clip);

        if (step.fader >= 0.0)
            channelValue (0, kPropFaderLevelTapered, step.fader);

        ASSERT_TRUE (pumpMessagesUntil ([&] { return drawing.GetFramesDrawn() > frames; }));
        int differing = 0;
        juce::Point<int> first;

        // The meter and the fader may reach the screen in two paints, so the screen is given a moment to agree;
        // a part that is never repainted never does.
        const auto screenShowsTheWhole = [&]
        {
            const auto screen = grabScreenArea (bridge.getScreenBounds());
            const auto whole = bridge.createComponentSnapshot (bridge.getLocalBounds(), true, 1.0f);
            differing = screen.getBounds() == whole.getBounds() ? 0 : -1;

            for (int y = 0; differing >= 0 && y < whole.getHeight(); ++y)
                for (int x = 0; x < whole.getWidth(); ++x)
                    if (screen.getPixelAt (x, y).withAlpha (1.0f) != whole.getPixelAt (x, y).withAlpha (1.0f)
                        && differing++ == 0)
                        first = { x, y };

            return differing == 0;
        };

        EXPECT_TRUE (pumpMessagesUntil (screenShowsTheWhole))
            << "level " << step.level << ": " << differing << " pixels differ, the first at " << first.toString();
    }
}

TEST_F (Rack_BridgeGuiTest, TheRenderThreadAndTheSessionsWritesNeverWaitForEachOther)
{
    const UnconnectedServer server (client); // edits are taken as sent, with their local echo
    setMixer (4, 4);
    auto& bridge = testAccess (addBridge (true, 0)).GetOpenGLBridge();
    const auto drawing = testAccess<Rack_MeterBridge_OpenGL> (bridge);
    bridge.SetChannel (-1, false);
    ASSERT_TRUE (pumpMessagesUntil (
        [&] { return drawing.GetFramesDrawn() > 0 && testAccess (bridge).GetFaders().size() == 4; }));

    // A view that lays the bridge out again whenever channel 0's fader level is echoed: it takes the bridge's
    // lock inside the session's write, while the render thread holds that lock for a whole frame.
    struct Relayout : Rack_Path_Listener
    {
        Relayout (Rack_Client& c, Rack_FaderBridge_OpenGL& b)
            : Rack_Path_Listener (c)
            , bridge (b)
        {
        }
        void PathChanged (const juce::String&, const juce::var&) override
        {
            bridge.CreateFaders();
            ++heard;
        }
        Rack_FaderBridge_OpenGL& bridge;
        int heard = 0;
    } relayout (client, bridge);
    relayout.Subscribe (client.mixerPaths.GetChannelValuePath (0, kPropFaderLevelTapered));

    // A session that waited for the render thread (or the reverse) would never finish the loop.
    juce::WaitableEvent finished;
    std::thread watchdog (
        [&finished]
        {
            if (! finished.wait (60000))
            {
                std::fputs ("the message thread and the render thread wait for each other\n", stderr);
                std::abort();
            }
        });

    const int framesBefore = drawing.GetFramesDrawn();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    int writes = 0;

    // Two seconds at least, and on a busy machine until the render thread has drawn a few frames.
    while (juce::Time::getMillisecondCounterHiRes() - start < 2000.0
           || (drawing.GetFramesDrawn() <= framesBefore + 10
               && juce::Time::getMillisecondCounterHiRes() - start < 45000.0))
    {
        const float level = (float) (writes % 20) / 20.0f;

        for (int c = 0; c < 4; ++c)
        {
            session.SetFaderLevelTapered (c, level);
            meter (c, 0, -50.0f + 40.0f * level, -6.0f, c == writes % 4);
        }

        ++writes;
        pumpMessagesToSeeNothingHappens (1);
    }

    finished.signal();
    watchdog.join();

    EXPECT_GT (relayout.heard, 0);
    EXPECT_GT (drawing.GetFramesDrawn(), framesBefore + 10) << "the render thread drew all along";

    // What the bridge draws follows the session once the writes stop.
    session.SetFaderLevelTapered (2, 0.85f);
    meter (3, 0, -1.0f, -1.0f, true);
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            float level = 0, peak = 0;
            bool clip = false;
            testAccess<Rack_MeterBridge> (bridge).GetMeters()[3]->GetTakenValues (level, peak, clip);
            return testAccess (bridge).GetFaders()[2]->GetTakenLevel() == 0.85f && level == -1.0f && clip;
        }));
}
