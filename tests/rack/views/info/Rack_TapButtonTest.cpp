#include "tests/rack/views/RackViewsFixture.h"

#include "rack/client/Rack_MIDI.h"
#include "rack/views/info/Rack_TapButton.h"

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

    const juce::KeyPress ignored[] = {
        { 't', juce::ModifierKeys::shiftModifier, 'T' }, { 't', juce::ModifierKeys::commandModifier, 't' },
        { 't', juce::ModifierKeys::altModifier, 't' },   { 'x', {}, 'x' },
    };

    for (const auto& key : ignored)
    {
        EXPECT_FALSE (button.keyPressed (key)) << key.getTextDescription();
        EXPECT_FALSE (midi.IsTapActive());
    }

    EXPECT_TRUE (button.keyPressed ({ 't', {}, 't' }));
    EXPECT_TRUE (midi.IsTapActive());
}
