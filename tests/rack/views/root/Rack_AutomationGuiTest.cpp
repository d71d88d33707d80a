/*
 * Drives the rack from outside, as a test tool does: the automation server runs inside the started
 * rack, and a socket client sends it component paths and reads back JSON. The paths come from
 * JSrvr_Maps::pathOf() on live components, so each answer can be compared with the component it
 * describes.
 */
#include "RackWindowsFixture.h"
#include "tests/rack/views/AutomationClient.h"

#include "ui/automation/JSrvr_Maps.h"

namespace
{
class Rack_AutomationGuiTest : public RackWindowsFixture
{
};
} // namespace

TEST_F (Rack_AutomationGuiTest, TestToolsSeeTheRackWindowsAndClickTheirButtons)
{
    // The switch has to be stored before startRack(), since the server decides in Initialise()
    // whether to listen.
    enableAutomationServer();
    startRack (false);
    auto& server = testAccess (*rack).GetAutomationServer();
    ASSERT_TRUE (server.isListening());
    AutomationClient client (server.getPort());
    ASSERT_TRUE (client.isConnected());

    auto& content = testAccess (window (0)).GetContent();
    const auto windowPath = JSrvr_Maps::pathOf (&window (0));
    client.send ("get " + windowPath + "?levels=3");
    const auto described = client.next()["data"];
    EXPECT_EQ (described["properties"]["id"]["value"].toString(), "Window");
    EXPECT_EQ ((int) described["properties"]["width"]["value"], window (0).getWidth());

    const auto mainPath = JSrvr_Maps::pathOf (&testAccess (content).GetMain());
    client.send ("get " + mainPath + "?levels=2");
    const auto main = client.next()["data"];
    juce::StringArray ids;

    for (const auto& child : main["children"].getDynamicObject()->getProperties())
        ids.add (child.value["properties"]["id"]["value"].toString());

    EXPECT_TRUE (ids.contains ("Overview"));
    EXPECT_TRUE (ids.contains ("Navigation"));
    EXPECT_TRUE (ids.contains ("Info Section"));

    // The portrait and landscape emulations' "Rotate" button, clicked as a user would.
    testAccess (*rack).GetPreferences().SetMonitorEmulation (3);
    // Lays the content out for the new emulation, so that the rotate button is in place before it
    // is clicked.
    content.resized();
    const auto rotatePath = JSrvr_Maps::pathOf (&testAccess (content).GetRotateButton());
    client.send ("post / {\"command\": \"click\", \"path\": \"" + rotatePath + "\"}");
    EXPECT_EQ ((int) client.next()["data"]["result"], 0);
    // The reply to the click may arrive before the button has acted, so the preference is awaited:
    // 3 turns into 2, and the main area becomes 768 wide.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*rack).GetPreferences().GetMonitorEmulation() == 2; }));
    EXPECT_EQ (testAccess (content).GetMain().getWidth(), 768);

    // A page section's visibility as a test tool reads it.
    const auto overviewPath = JSrvr_Maps::pathOf (content.FindSection ("Overview"));
    client.send ("get " + overviewPath + "/visible/value");
    EXPECT_TRUE ((bool) client.next()["data"]);
    // Leaving the overview page hides its section, and the same path then reads false.
    content.ShowPage (Rack_Selection::kPageSettings);
    client.send ("get " + overviewPath + "/visible/value");
    EXPECT_FALSE ((bool) client.next()["data"]);
}
