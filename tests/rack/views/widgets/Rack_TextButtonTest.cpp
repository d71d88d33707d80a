/*
 * Checks a text button's frame geometry, its choice of frame, its blinking and its disabled text
 * without opening a window. The blink clock is mostly ticked by hand, and a button attached to it
 * changes frame with the clock's phase as long as it is switched on. Frames are compared by index;
 * the text is painted into an image and its opacity measured.
 */
#include "tests/rack/views/RackViewsFixture.h"

#include "rack/views/widgets/Rack_Blink_Listener.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"

namespace
{
class Rack_TextButtonTest : public RackViewsFixture
{
};

class PhaseRecorder : public Rack_Blink_Listener
{
public:
    explicit PhaseRecorder (const Rack_BlinkManager& c)
        : clock (c)
    {
    }

    // Reads the phase from within the callback, which shows whether the clock turns before or
    // after telling its listeners.
    void blinkTick() override { phases.push_back (clock.GetPhase()); }

    const Rack_BlinkManager& clock;
    std::vector<bool> phases;
};
} // namespace

TEST_F (Rack_TextButtonTest, BlinkClockTellsListenersThePhaseBeforeItTurns)
{
    PhaseRecorder recorder (blinkManager);
    blinkManager.AddListener (&recorder);
    blinkManager.Tick();
    blinkManager.Tick();
    blinkManager.Tick();
    EXPECT_EQ (recorder.phases, std::vector<bool> ({ false, true, false }));

    // From here no tick is made by hand, so a further entry can come only from the clock's own
    // running while messages are pumped.
    const int before = (int) recorder.phases.size();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return (int) recorder.phases.size() > before; }))
        << "the clock ticks by itself";
}

TEST_F (Rack_TextButtonTest, FrameRectangleByInsetAndEdgeMode)
{
    struct Case
    {
        int width, height, inset, edgeMode;
        juce::Rectangle<int> frame;
    };

    // Edge mode 0 insets all four sides, 1 leaves the bottom flush and 2 the top: 192 - 2 * 6 =
    // 180 and 60 - 6 = 54. Modes 3 to 6 halve the inset on two sides, right and bottom for 3, left
    // and bottom for 4, right and top for 5, left and top for 6: 100 - 10 - 5 = 85 and 40 - 10 - 5
    // = 25.
    const Case cases[] = { { 192, 60, 6, 1, { 6, 6, 180, 54 } },   { 192, 60, 6, 2, { 6, 0, 180, 54 } },
                           { 100, 40, 10, 3, { 10, 10, 85, 25 } }, { 100, 40, 10, 4, { 5, 10, 85, 25 } },
                           { 100, 40, 10, 5, { 10, 5, 85, 25 } },  { 100, 40, 10, 6, { 5, 5, 85, 25 } },
                           { 100, 40, 10, 0, { 10, 10, 80, 20 } } };

    for (const auto& c : cases)
    {
        Rack_TextButton button ("B");
        button.setSize (c.width, c.height);
        button.inset = c.inset;
        button.edgeMode = c.edgeMode;
        EXPECT_EQ (button.GetFrameRectangle(), c.frame) << "edge mode " << c.edgeMode;
    }
}

TEST_F (Rack_TextButtonTest, BlinkingButtonAlternatesBetweenOnAndNormalFrames)
{
    Rack_TextButton button ("REC");
    button.setClickingTogglesState (true);
    button.SetBlinkClock (&blinkManager);
    button.setToggleState (true, juce::dontSendNotification);

    std::vector<int> frames;

    for (int i = 0; i < 4; ++i)
    {
        // The frame is read before the tick, so the first entry belongs to the phase the clock had
        // on entry.
        frames.push_back (button.GetFrameIndex());
        blinkManager.Tick();
    }

    // Four ticks bring the phase back to where it was before the loop, so it can still be asked
    // for here. The expectation holds for either starting phase.
    const bool startsOn = blinkManager.GetPhase();
    EXPECT_EQ (frames, startsOn ? std::vector<int> ({ 4, 0, 4, 0 }) : std::vector<int> ({ 0, 4, 0, 4 }));

    button.setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (button.GetFrameIndex(), 0);
    blinkManager.Tick();
    EXPECT_EQ (button.GetFrameIndex(), 0) << "switched off, it stops changing";

    button.SetBlinkClock (nullptr);
    button.setToggleState (true, juce::dontSendNotification);
    // Without a clock a button that is on shows its on frame steadily.
    EXPECT_EQ (button.GetFrameIndex(), 4);
    button.setState (juce::Button::buttonDown);
    EXPECT_EQ (button.GetFrameIndex(), 19);
}

TEST_F (Rack_TextButtonTest, DisabledButtonDrawsItsTextAtHalfOpacity)
{
    Rack_LookAndFeel lookAndFeel;
    Rack_LookAndFeel::SetColourScheme (lookAndFeel);
    Rack_TextButton button ("MMMM");
    button.setLookAndFeel (&lookAndFeel);
    button.setBounds (0, 0, 200, 60);
    button.frameNormal = -1; // no frame, so only the text is drawn

    // Paints the button on a fully transparent image and returns the highest alpha found. The
    // maximum comes from the inside of the letters, so their softened edges do not matter.
    const auto textAlpha = [&]
    {
        juce::Image image (juce::Image::ARGB, 200, 60, true);
        juce::Graphics g (image);
        button.paint (g);
        int most = 0;

        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                most = juce::jmax (most, (int) image.getPixelAt (x, y).getAlpha());

        return most;
    };

    const int enabled = textAlpha();
    button.setEnabled (false);
    const int disabled = textAlpha();
    button.setLookAndFeel (nullptr);
    // Makes sure that text was drawn at all; with nothing painted both values would be 0 and the
    // comparison below would pass.
    EXPECT_GT (enabled, 240);
    // With 255 for the enabled text, half is 127 and anything from 117 to 137 is accepted.
    EXPECT_NEAR (disabled, enabled / 2, 10);
}
