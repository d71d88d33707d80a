/*
 * Checks the tap button's key handling and its lit look. A key press goes straight to the button,
 * and the result is read from the client's MIDI object, which holds the tap state, or from
 * rendered images.
 */
#include "tests/rack/views/RackViewsFixture.h"

#include "rack/client/Rack_MIDI.h"
#include "rack/views/info/Rack_TapButton.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "tests/rack/views/SnapshotFile.h"

namespace
{
class Rack_TapButtonTest : public RackViewsFixture
{
};
} // namespace

TEST_F (Rack_TapButtonTest, OnlyAPlainTTaps)
{
    auto& midi = client.GetMIDI();
    Rack_TapButton button (midi);

    // Each case differs from the accepted key in one respect, a modifier or the letter. They run
    // before the accepted key, since the tap state has to be still inactive after each of them.
    const juce::KeyPress ignored[] = {
        { 't', juce::ModifierKeys::shiftModifier, 'T' },
        { 't', juce::ModifierKeys::commandModifier, 't' },
        { 't', juce::ModifierKeys::altModifier, 't' },
        { 'x', {}, 'x' },
    };

    for (const auto& key : ignored)
    {
        EXPECT_FALSE (button.keyPressed (key)) << key.getTextDescription();
        EXPECT_FALSE (midi.IsTapActive());
    }

    EXPECT_TRUE (button.keyPressed ({ 't', {}, 't' }));
    EXPECT_TRUE (midi.IsTapActive());
}

TEST_F (Rack_TapButtonTest, LightsOverItsArtworkWhileTapping)
{
    auto& midi = client.GetMIDI();
    Rack_LookAndFeel lookAndFeel;
    Rack_TapButton button (midi);
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (300, 120);
    const auto lit = Rack_LookAndFeel::GetColour (8);

    // Rendered before the key press as a comparison: the same point must not have the lit colour
    // already, or the check after tapping would prove nothing.
    const auto idle = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
    EXPECT_NE (idle.getPixelAt (150, 15), lit);

    ASSERT_TRUE (button.keyPressed ({ 't', {}, 't' }));
    const auto tapping = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
    writeSnapshot (tapping, "tap-button-tapping");
    // One point near the top edge and one near the left edge, so the light has to cover more than
    // a single spot.
    EXPECT_EQ (tapping.getPixelAt (150, 15), lit);
    EXPECT_EQ (tapping.getPixelAt (20, 60), lit);
    button.setLookAndFeel (nullptr);
}
