/*
 * Tests the small plug-in map by dispatching mixer values into the client and comparing pixels of
 * the drawn map with palette colours. Clicks go straight to mouseDown and are checked through the
 * document's selection and the command the recorder notes. The last test watches the timer that
 * gathers a burst of changes into one repaint.
 */
#include "tests/rack/views/RackCommandRecorder.h"
#include "tests/rack/views/RackMixerTreeFixture.h"

#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/snapshots/Rack_SmallOverview.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

namespace
{
/** A map of 400 x 160 over eight mono channels of eight slots: cells of 50 x 20. */
class Rack_SmallOverviewTest : public RackMixerTreeFixture
{
protected:
    Rack_SmallOverviewTest()
    {
        setMixer (8, 8);
        map = std::make_unique<Rack_SmallOverview> (*document);
        map->setBounds (0, 0, 400, 160);
        map->setVisible (true);
    }

    ~Rack_SmallOverviewTest() override
    {
        // The map was built on the document, so it goes first. The command manager keeps a plain
        // pointer to its first target, so that is cleared before the members are destroyed.
        map.reset();
        document->commandManager.setFirstCommandTarget (nullptr);
    }

    void effect (int channel, int slot, const juce::String& name, bool power, const juce::String& status = {})
    {
        const auto& paths = client.mixerPaths;
        client.DispatchValue (paths.GetEffectValuePath (channel, slot, kPropEffectName), name);
        client.DispatchValue (paths.GetEffectValuePath (channel, slot, kPropPower), power);
        client.DispatchValue (paths.GetEffectValuePath (channel, slot, kPropStatus), status);
    }

    juce::Colour pixel (int x, int y)
    {
        // Paints the map afresh on each call, so a test sees the current values without waiting
        // for the repaint timer.
        auto image = map->createComponentSnapshot (map->getLocalBounds());
        return image.getPixelAt (x, y);
    }

    static juce::Colour palette (int index) { return Rack_LookAndFeel::GetColour (index); }

    std::unique_ptr<Rack_Document> document = makeDocument();
    // Declared after the document because it is built from the document's command manager.
    RackCommandRecorder recorder { document->commandManager };
    std::unique_ptr<Rack_SmallOverview> map;
};
} // namespace

TEST_F (Rack_SmallOverviewTest, CellsShowOffOnAndFaultyPlugInsInTheirColours)
{
    effect (3, 2, "Vexa EQ", false);
    // Inside the cell (150, 40, 50, 20), away from the grid lines.
    EXPECT_EQ (pixel (175, 50), palette (10));
    EXPECT_EQ (pixel (145, 50), palette (18)) << "the cell to the left is empty";
    EXPECT_EQ (pixel (175, 70), palette (18)) << "the cell below is empty";

    // Channel 5, slot 7 covers (250, 140, 50, 20), so (275, 150) is its middle. With no unit
    // online the status is disregarded and the cell has the colour of a plug-in that is on.
    effect (5, 7, "Vexa Gate", true, "Overload");
    EXPECT_EQ (pixel (275, 150), palette (9)) << "a fault only counts while a unit is online";
    client.DispatchValue (client.mixerPaths.GetMixerValuePath (0, kPropDeviceOnline), true);
    ASSERT_TRUE (session.IsAnyDeviceOnline());
    EXPECT_EQ (pixel (275, 150), palette (11));

    // The grid: a row line below slot 0 and a column line left of channel 1.
    EXPECT_EQ (pixel (10, 20), palette (19));
    EXPECT_EQ (pixel (50, 100), palette (19));
}

TEST_F (Rack_SmallOverviewTest, AClickOpensTheSlotOfTheColumnsChannelWithStereoPairsInOneColumn)
{
    // Pairing channels 0 and 1 leaves seven strips for eight channels.
    session.SetStereo (0, true, false);
    ASSERT_EQ (session.GetNumStrips(), 7);

    struct Case
    {
        int x, y, channel, slot;
    };

    // Seven columns of 400 / 7 pixels, the first holding channels 0 and 1; rows of 20 pixels.
    const Case cases[] = { { 10, 5, 0, 0 }, { 130, 105, 3, 5 }, { 399, 159, 7, 7 } };

    // At x = 130, 130 / 57.1 gives column 2, which is channel 3 because column 0 holds two
    // channels; y = 105 gives slot 105 / 20 = 5. The last case hits the bottom right pixel, column
    // 6 and slot 7.
    for (const auto& c : cases)
    {
        // Emptied so that the wait below ends on this click's command and not on an earlier one.
        recorder.performed.clear();
        map->mouseDown (juce::MouseEvent (
            juce::Desktop::getInstance().getMainMouseSource(), { (float) c.x, (float) c.y }, {}, 0.0f, 0.0f, 0.0f, 0.0f,
            0.0f, map.get(), map.get(), juce::Time(), { (float) c.x, (float) c.y }, juce::Time(), 1, false));
        EXPECT_EQ (document->selection.GetChannel(), c.channel) << c.x;
        EXPECT_EQ (document->selection.GetInsert(), c.slot) << c.y;
        // The selection is set at once, but the command may arrive only through the message loop.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! recorder.performed.empty(); }));
        EXPECT_EQ (recorder.performed, std::vector<int> { kRackCommandPlugInEdit });
    }
}

TEST_F (Rack_SmallOverviewTest, ABurstOfChangesRepaintsOnceAfterItAndNothingWhileHidden)
{
    // Eight slots with three values each make 24 changes in a row.
    for (int slot = 0; slot < 8; ++slot)
        effect (1, slot, "Vexa EQ", true);

    EXPECT_TRUE (map->isTimerRunning()) << "the repaint waits for the end of the burst";
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! map->isTimerRunning(); }));

    map->setVisible (false);
    // The earlier timer has already stopped, so one running now could only come from this change.
    effect (2, 0, "Vexa EQ", true);
    EXPECT_FALSE (map->isTimerRunning());
}
