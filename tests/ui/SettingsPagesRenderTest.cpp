#include "SettingsPageFixture.h"

namespace
{
/** True when a pixel of an area differs from the colour at its top-left corner. */
bool drawsOverBackground (const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection (image.getBounds());
    const auto background = image.getPixelAt (area.getX(), area.getY());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != background)
                return true;

    return false;
}
} // namespace

class SettingsPagesRenderTest : public SettingsPageTest
{
};

// Each page at its real size in the tab holder, for every mixer type where it differs; KORVALA_SNAPSHOT_DIR
// receives the pictures so people can look at them.
TEST_F (SettingsPagesRenderTest, EveryPageDrawsItsGroupsAndControls)
{
    for (const int mixerType : { 0, 1, 3 })
    {
        SCOPED_TRACE (mixerType);
        MixerServer::ResetRoot();
        holder = std::make_unique<VexaSettingsTabbedComponent>();
        holder->setLookAndFeel (&look);
        holder->setSize (522, 574);
        auto& unit = mixerOfType (mixerType);
        rename (unit, "Studio");
        EXPECT_EQ (root().SetBoolValue (kPropClockLocked, true, 0), kMxSuccess);
        addPages();

        const std::pair<int, const char*> tabs[] = { { 0, "interface" }, { 1, "outputs" }, { 2, "korvala" } };

        // The help pane as it looks with a long text in it.
        interfacePage->info->setHelpText ("Defines the system sample rate that will be used for A/D and D/A "
                                          "conversion and plug-in processing.\n\nThe default value is 44.1 kHz.");

        for (const auto& [tab, name] : tabs)
        {
            holder->setCurrentTab (tab);
            const auto picture =
                snapshotOf (*holder, "settings_" + juce::String (name) + "_type" + juce::String (mixerType));
            ASSERT_EQ (picture.getWidth(), 522);

            // The tab row and the first group's title are drawn.
            EXPECT_TRUE (drawsOverBackground (picture, { 10, 8, 502, 34 })) << name;
            EXPECT_TRUE (drawsOverBackground (picture, { 13, 50, 200, 14 })) << name;
        }

        // The first combo box of the Interface page shows its rate.
        holder->setCurrentTab (0);
        const auto picture = holder->createComponentSnapshot (holder->getLocalBounds());
        const auto rateBox =
            interfacePage->sampleRateBox->getBoundsInParent().translated (0, 42 + interfacePage->globalGroup->getY());
        EXPECT_TRUE (drawsOverBackground (picture, rateBox.reduced (8)));
    }
}
