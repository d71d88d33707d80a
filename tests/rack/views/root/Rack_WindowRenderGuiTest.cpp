#include "tests/platform/PlatformTestAccess.h"
#include "tests/mixer/EngineTestFixture.h"

#include "platform/zeroconf/Ntwk_ZeroConfig.h"
#include "rack/views/root/Rack_Application_Base.h"
#include "rack/views/root/Rack_Content.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "remote/servers/CMxNtwk_Server.h"
#include "tests/rack/views/RackOnServer.h"
#include "tests/rack/views/SnapshotFile.h"

namespace
{
/** The mixer engine over simulated units with its network server on a free loopback port, and the rack's
    windows opened against it as the application opens them. */
class Rack_WindowRenderGuiTest : public EngineTest
{
protected:
    void TearDown() override
    {
        rack.reset();
        server.reset();
        EngineTest::TearDown();
    }

    void startMixerAndRack()
    {
        Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess);
        setUnits ({ makeUnit (32768, kT16) });
        start();
        ASSERT_NO_FATAL_FAILURE (startRackOnServer (server, rack));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*rack).GetSession().IsAnyDeviceOnline(); }));
        pumpPendingMessages();
    }

    /** The window's picture; written as a PNG into $KORVALA_SNAPSHOT_DIR when that is set. */
    static juce::Image snapshot (juce::Component& component, const juce::String& name)
    {
        const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);

        writeSnapshot (image, name);

        return image;
    }

    std::unique_ptr<CMxNtwk_Server> server;
    std::unique_ptr<Rack_Application_Base> rack;
};
} // namespace

TEST_F (Rack_WindowRenderGuiTest, RackWindowAgainstARunningMixerShowsEveryPageLayout)
{
    startMixerAndRack();
    auto& window = *testAccess (*rack).GetWindows().at (0);
    auto& content = testAccess (window).GetContent();
    EXPECT_GT (testAccess (*rack).GetSession().GetNumChannels(), 0) << "the session follows the mixer";

    const juce::String pages[] = { "plugin-edit",      "assign",   "plugin-presets", "strip-edit", "strip-presets",
                                   "channel-settings", "overview", "settings",       "snapshots" };

    for (int page = 0; page <= 8; ++page)
    {
        content.ShowPage (page);
        const auto image = snapshot (window, "rack-window-" + pages[page]);
        ASSERT_EQ (image.getBounds(), window.getLocalBounds());

        // Every visible section lies inside the window.
        for (auto* child : testAccess (content).GetMain().getChildren())
        {
            if (child->isVisible())
            {
                EXPECT_TRUE (window.getLocalBounds().contains (child->getBoundsInParent()
                                                               + testAccess (content).GetMain().getPosition()))
                    << child->getComponentID();
            }
        }
    }

    // With the info strip at the top and the column at the right, a portrait emulation.
    testAccess (*rack).GetPreferences().SetInfoLocation (1);
    testAccess (*rack).GetPreferences().SetColumnLocation (2);
    testAccess (*rack).GetPreferences().SetMonitorEmulation (2);
    content.ShowPage (Rack_Selection::kPageChannelStripPresets);
    const auto portrait = snapshot (window, "rack-window-portrait");
    const auto main = testAccess (content).GetMain().getBounds();
    EXPECT_EQ (main.getWidth(), 768);
    EXPECT_EQ (portrait.getPixelAt (main.getX() / 2, main.getCentreY()), Rack_LookAndFeel::GetColour (1))
        << "black around the emulated screen";
}
