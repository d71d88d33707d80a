/*
 * Tests the settings section of the selected channel against a mixer tree without a server
 * connection. Changing the selection refreshes the name and link controls and moves the section's
 * path subscriptions, and values dispatched by the client come back through those. Edits go the
 * other way, from the controls into the session.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/rack/views/RackMixerTreeFixture.h"
#include "tests/rack/client/UnconnectedServer.h"

#include "rack/views/channel/Rack_ChannelSettings.h"
#include "rack/views/widgets/Rack_TextButton.h"

namespace
{
class Rack_ChannelSettingsTest : public RackMixerTreeFixture
{
protected:
    Rack_ChannelSettingsTest()
    {
        // The tree has to exist before the section is built on it.
        setMixer (8, 8);
        section = std::make_unique<Rack_ChannelSettings> (*document);
        section->setBounds (0, 0, 800, 600);
    }

    // Declared before the section, so it is destroyed after it; the section works on this
    // document.
    std::unique_ptr<Rack_Document> document = makeDocument();
    std::unique_ptr<Rack_ChannelSettings> section;
};
} // namespace

TEST_F (Rack_ChannelSettingsTest, TheSelectedChannelShowsItsRackNameAndLink)
{
    session.SetChannelName (3, "Kick");
    session.SetStereo (4, true, false);

    document->selection.SetChannel (3);
    EXPECT_EQ (testAccess (*section).GetNameEditor().getText(), "Kick");
    EXPECT_EQ (testAccess (*section).GetLinkButton().getButtonText(), "OFF");

    document->selection.SetChannel (4);
    EXPECT_EQ (testAccess (*section).GetNameEditor().getText(), "");
    EXPECT_EQ (testAccess (*section).GetLinkButton().getButtonText(), "ON");
    EXPECT_TRUE (testAccess<Rack_Path_Listener> (*section).IsSubscribedTo (
        client.mixerPaths.GetChannelValuePath (4, kPropStereo)));
    // The old channel must be unsubscribed, or its link changes would still reach the section.
    EXPECT_FALSE (testAccess<Rack_Path_Listener> (*section).IsSubscribedTo (
        client.mixerPaths.GetChannelValuePath (3, kPropStereo)));
}

TEST_F (Rack_ChannelSettingsTest, LinkingSetsStereoAndFollowsThePairsLeftChannel)
{
    const UnconnectedServer server (client); // edits are taken as sent
    document->selection.SetChannel (2);
    testAccess (*section).GetLinkButton().triggerClick();
    // triggerClick() only posts the click, so nothing has happened until the messages run.
    pumpPendingMessages();
    EXPECT_TRUE (session.IsStereo (2)) << "the set is applied locally at once";
    EXPECT_EQ (testAccess (*section).GetLinkButton().getButtonText(), "ON");

    // Channel 5 is the right half once channel 4 is stereo.
    document->selection.SetChannel (5);
    ASSERT_EQ (document->selection.GetChannel(), 5);
    session.SetStereo (4, true, false);
    // Channel 5 is selected, so the section listens to this path. Hearing that it became stereo
    // moves the selection from the right half, 5, to the left one, 4.
    client.DispatchValue (client.mixerPaths.GetChannelValuePath (5, kPropStereo), true);
    EXPECT_EQ (document->selection.GetChannel(), 4);
}

TEST_F (Rack_ChannelSettingsTest, TheNameStaysInTheRackAndSafeModeHidesTheLink)
{
    document->selection.SetChannel (1);
    auto& editor = testAccess (*section).GetNameEditor();
    // The synchronous notification runs the section's handler before setText() returns, so the
    // name can be checked at once.
    editor.setText ("Vox", juce::sendNotificationSync);
    EXPECT_EQ (session.GetChannelName (1), "Vox");

    EXPECT_TRUE (testAccess (*section).GetLinkButton().isVisible());
    preferences.SetSafeMode (true);
    EXPECT_FALSE (testAccess (*section).GetLinkButton().isVisible());
    EXPECT_FALSE (testAccess (*section).GetLinkCaption().isVisible());
}
