/*
 * Runs the automation server inside the test program, sends it text commands through a JSON
 * client, and checks both the replies and what happens to real JUCE components. The fixture puts a
 * small window on the desktop. A test that talks to the server first calls connect, which enables,
 * starts and joins it, and then uses get, set, subscribe or post. Components are addressed by
 * index paths, so the order in which the fixture adds its children is part of the tests. Some
 * effects travel through the message queue and show up only once the test has pumped it.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "MessagePump.h"
#include "QuestionByKeys.h"
#include "TempHome.h"

#include "platform/zeroconf/Ntwk_ZeroConfig.h"
#include "remote/network/Ntwk_NetworkID.h"
#include "tests/remote/NetworkTestSupport.h"
#include "ui/automation/JSrvr_Command_Drag.h"
#include "ui/automation/JSrvr_Maps.h"
#include "ui/automation/JSrvr_Server.h"
#include "ui/prompt/JucePromptService.h"
#include "ui/prompt/QuestionWindow.h"
#include "platform/services/ScopedInstall.h"

#include <random>

namespace
{
/** A plain component that notes the mouse events it gets. */
class Probe : public juce::Component
{
public:
    // Positions are relative to the probe and are written as "50, 20", so a press in its middle is
    // noted as "down 50, 20". Presses, moves and releases share one list, which keeps their order.
    void mouseDown (const juce::MouseEvent& e) override { events.push_back ("down " + e.getPosition().toString()); }
    void mouseDrag (const juce::MouseEvent& e) override { events.push_back ("drag " + e.getPosition().toString()); }
    void mouseUp (const juce::MouseEvent& e) override { events.push_back ("up " + e.getPosition().toString()); }

    std::vector<juce::String> events;
};

/** A top-level window of a probe, a toggle button and a labelled box, served by an enabled server. */
class JSrvr_ServerGuiTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so the server already exists here, but it isn't
    // started until a test asks for it.
    JSrvr_ServerGuiTest()
    {
        Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess);
        window.setBounds (40, 30, 400, 300);
        // The order of these three calls fixes the paths used throughout: the probe is child 0,
        // the button 1 and the box 2.
        window.addAndMakeVisible (probe);
        window.addAndMakeVisible (button);
        window.addAndMakeVisible (box);
        // The size of 101 x 40 puts the centre at (50, 20), the point expected when a command
        // gives no coordinates.
        probe.setBounds (10, 20, 101, 40);
        button.setBounds (10, 100, 120, 30);
        // Lets a click show in two ways, in the toggle state and in the count of onClick calls.
        button.setClickingTogglesState (true);
        button.onClick = [this] { ++clicks; };
        box.setBounds (200, 100, 80, 60);
        // The box is the one child with an id; the window has none, which the test of the listing
        // relies on.
        box.setComponentID ("Box");
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        // The first number of a path is the window's place among the desktop's windows, so it can
        // be asked for only after addToDesktop.
        windowPath = JSrvr_Maps::pathOf (&window);
    }

    // The window and the controls are declared after the server and so are destroyed before it.
    // Stopping here keeps a running server from outliving the components it serves.
    ~JSrvr_ServerGuiTest() override { server.stop(); }

    // Writes the switch that the server reads when it starts. A failed ASSERT leaves only this
    // helper: the test is marked as failed but carries on.
    void enable (bool on)
    {
        auto settings = Ntwk_OpenSettingsFile ("Juce Server");
        settings->setValue ("ENABLE", on);
        // Saves at once, so that a start directly afterwards finds the value in the file.
        ASSERT_TRUE (settings->saveIfNeeded());
    }

    /** Starts an enabled server and connects a client. */
    void connect()
    {
        enable (true);
        ASSERT_TRUE (server.start());
        // The port is asked for after the start, since the server is constructed with 0 and not
        // with the number a client could use.
        client = std::make_unique<JsonTextClient> (server.getPort());
        ASSERT_TRUE (client->peer.isOpen());
    }

    /** Posts a command to "/" and answers the reply's data. */
    juce::var post (const juce::String& json)
    {
        // Commands always go to the root; the component they act on is named by the "path" inside
        // the JSON.
        client->send ("post / " + json.toStdString());
        return client->nextData ("/");
    }

    // Declared first, so it is in place before the server is built and goes away after the other
    // members.
    TempHome home;
    JSrvr_Server server { 0 };
    juce::Component window;
    Probe probe;
    juce::TextButton button { "Press" };
    juce::Component box;
    int clicks = 0;
    // The window's index with a leading slash, such as "/0"; tests append child numbers and
    // property names to it.
    juce::String windowPath;
    // Null until connect has run, so post and direct uses of the client need that call first.
    std::unique_ptr<JsonTextClient> client;
};
} // namespace

// Goes through the states in the order a user could meet them: no file, a file that says no, one
// that says yes, and a stop. The first check holds only while nothing has been saved yet.
TEST_F (JSrvr_ServerGuiTest, ListensOnlyWhenTheSwitchFileEnablesIt)
{
    EXPECT_FALSE (server.start()) << "no file";
    EXPECT_FALSE (server.isListening());
    enable (false);
    EXPECT_FALSE (server.start());
    EXPECT_FALSE (server.isListening());
    enable (true);
    EXPECT_TRUE (server.start());
    EXPECT_TRUE (server.isListening());
    server.stop();
    EXPECT_FALSE (server.isListening());
}

TEST_F (JSrvr_ServerGuiTest, GetDescribesTheRootAndTheWindows)
{
    connect();
    ASSERT_TRUE (windowPath.startsWith ("/"));

    const auto root = client->get ("/");
    EXPECT_EQ (root["properties"]["id"]["type"].toString(), "string");
    EXPECT_EQ (root["properties"]["id"]["value"].toString(), "Root");
    ASSERT_TRUE (root["commands"].isArray());
    // The first entry of the command list is a sample of the click command with placeholders in
    // place of values.
    const auto usage = root["commands"][0];
    EXPECT_EQ (usage["command"].toString(), "click");
    EXPECT_EQ (usage["path"].toString(), "<component path>");
    EXPECT_EQ (usage["x"].toString(), "<X Location>");
    EXPECT_EQ (usage["y"].toString(), "<Y Location>");

    // The root lists each window on the desktop, not just the fixture's, so the count is taken
    // from JUCE.
    const int topLevel = juce::Desktop::getInstance().getNumComponents();
    ASSERT_EQ (root["children"].getDynamicObject()->getProperties().size(), topLevel);
    // Children are keyed by their index without the slash: a window at "/0" is found under "0".
    EXPECT_TRUE (root["children"][juce::Identifier (windowPath.substring (1))].isObject());

    // Two levels bring the properties of the window's children along with its own.
    const auto described = client->get (windowPath + "?levels=2");
    EXPECT_FALSE (described["properties"].getDynamicObject()->hasProperty ("id")) << "an empty id is not listed";
    EXPECT_EQ ((int) described["properties"]["width"]["value"], 400);
    EXPECT_EQ (described["properties"]["visible"]["type"].toString(), "bool");
    EXPECT_EQ (described["properties"]["x"]["type"].toString(), "int32");
    const auto children = described["children"];
    // Three different properties identify the three children: the probe's height, the button's y
    // and the box's id.
    EXPECT_EQ ((int) children["0"]["properties"]["height"]["value"], 40);
    EXPECT_EQ ((int) children["1"]["properties"]["y"]["value"], 100);
    EXPECT_EQ (children["2"]["properties"]["id"]["value"].toString(), "Box");

    // A path may continue past a component to one property and then to a field of it, which
    // answers the bare value.
    EXPECT_EQ ((bool) client->get (windowPath + "/0/visible/value"), true);
    EXPECT_EQ (client->get ("/id/value").toString(), "Root");
}

TEST_F (JSrvr_ServerGuiTest, SetChangesGeometryVisibilityAndIdAndRefusesTheWrongKind)
{
    connect();
    const auto boxPath = windowPath + "/2";

    client->send ("set " + (boxPath + "/width").toStdString() + " 120");
    // The reply carries the new value under the same path; the line after it shows that x, y and
    // height stayed as they were.
    EXPECT_EQ ((int) client->nextData (boxPath + "/width"), 120);
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (200, 100, 120, 60));

    client->send ("set " + (boxPath + "/x").toStdString() + " 5");
    EXPECT_EQ ((int) client->nextData (boxPath + "/x"), 5);
    EXPECT_EQ (box.getPosition(), juce::Point<int> (5, 100));

    // The quotes make this a text, which is refused rather than converted. A refusal arrives as a
    // log line, not as data.
    client->send ("set " + (boxPath + "/width").toStdString() + " \"120\"");
    EXPECT_TRUE (client->nextLog().contains ("status = 2000"));
    client->send ("set " + (boxPath + "/x").toStdString() + " true");
    EXPECT_TRUE (client->nextLog().contains ("status = 2000"));

    client->send ("set " + (boxPath + "/visible").toStdString() + " false");
    // Takes the reply off the queue, so the next read doesn't mistake it for its own answer.
    client->next();
    EXPECT_FALSE (box.isVisible());
    EXPECT_EQ ((bool) client->get (boxPath + "/visible/value"), false);

    client->send ("set " + (boxPath + "/id").toStdString() + " \"Renamed\"");
    client->next();
    EXPECT_EQ (box.getComponentID(), "Renamed");

    // The window has children 0 to 2, so the path itself fails here, and the error differs from
    // that of a refused value.
    client->send ("set " + (windowPath + "/7/x").toStdString() + " 1");
    EXPECT_TRUE (client->nextLog().startsWith ("ERROR: Unable to resolve path"));
}

TEST_F (JSrvr_ServerGuiTest, SizesAndPositionsBeyondWhatTheDisplaysShowAreRefused)
{
    connect();
    // The union of the displays' full areas; false means that space taken by task bars and the
    // like is counted too.
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
    ASSERT_FALSE (screen.isEmpty());
    const auto boxPath = windowPath + "/2";

    struct Case
    {
        juce::String path;
        // Wider than an int, so that the numbers sent are formatted the same way whatever their
        // size.
        juce::int64 value;
    };

    // Covers the edges as well as plainly absurd values: one pixel more than the screen's height,
    // a width of -1, and both ends of the 32-bit range. -2147483647 - 1 spells the lowest one
    // without a literal that doesn't fit an int.
    const Case refused[] = {
        { boxPath + "/width", 2147483647 },  { boxPath + "/height", screen.getHeight() + 1 },
        { boxPath + "/width", -1 },          { boxPath + "/x", 2147483647 },
        { boxPath + "/y", -2147483647 - 1 }, { windowPath + "/width", 100000 },
        { windowPath + "/height", 100000 },  { windowPath + "/x", -100000 },
    };

    for (const auto& c : refused)
    {
        client->send ("set " + c.path.toStdString() + " " + std::to_string (c.value));
        EXPECT_EQ (client->nextLog(), "ERROR: Unable to set value for " + c.path + ".  status = 2000") << c.path;
    }

    // A refused value must change nothing, neither clamped nor in part.
    EXPECT_EQ (box.getBounds(), juce::Rectangle<int> (200, 100, 80, 60));
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (40, 30, 400, 300));

    // The whole screen is still a size a client may give, and a place off its edge a position.
    client->send ("set " + (boxPath + "/width").toStdString() + " " + std::to_string (screen.getWidth()));
    // Exactly the screen's width is accepted, which together with the refused height + 1 marks the
    // limit.
    EXPECT_EQ ((int) client->nextData (boxPath + "/width"), screen.getWidth());
    client->send ("set " + (boxPath + "/x").toStdString() + " " + std::to_string (-screen.getWidth()));
    EXPECT_EQ ((int) client->nextData (boxPath + "/x"), -screen.getWidth());

    const auto probePath = windowPath + "/0";

    // Inserts the coordinate as raw JSON, so that it arrives as a number and not as a text.
    const auto command = [&] (const char* name, const char* where)
    { return "{\"command\": \"" + juce::String (name) + "\", \"path\": \"" + probePath + "\", " + where + "}"; };

    // Both values lie outside the 32-bit range. Cut down to an int they could land on some
    // ordinary position, so they have to be refused before any conversion.
    for (const auto* where : { "\"x\": 1e12", "\"y\": -3000000000" })
    {
        EXPECT_EQ ((int) post (command ("click", where))["result"], 2002) << where;
        EXPECT_EQ ((int) post (command ("drag", where))["result"], 2002) << where;
    }

    // One more than the largest 32-bit int, this time as a drag's destination.
    EXPECT_EQ ((int) post (command ("drag", "\"toX\": 2147483648"))["result"], 2002);
    // Drag events travel through the queue, so it is run for a while before the empty list counts
    // as proof.
    pumpMessagesToSeeNothingHappens (100);
    EXPECT_TRUE (probe.events.empty());
}

// The subscription answers with the current x, 200, under the path of its value field; moving the
// box afterwards must send nothing more.
TEST_F (JSrvr_ServerGuiTest, SubscriptionSendsTheValueOnceOnly)
{
    connect();
    client->send ("subscribe " + (windowPath + "/2/x").toStdString());
    EXPECT_EQ ((int) client->nextData (windowPath + "/2/x/value"), 200);
    box.setTopLeftPosition (300, 100);
    EXPECT_TRUE (client->staysQuiet());
}

TEST_F (JSrvr_ServerGuiTest, ClickReachesButtonsAsAUserClickAndOtherComponentsAsMouseEvents)
{
    connect();
    auto reply = post ("{\"command\": \"click\", \"path\": \"" + windowPath + "/1\"}");
    EXPECT_EQ ((int) reply["result"], 0);
    EXPECT_EQ (reply["path"].toString(), windowPath + "/1") << "the reply repeats the data";
    // The reply comes before the button has acted, so the count is waited for instead of being
    // read at once.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return clicks == 1; }));
    EXPECT_TRUE (button.getToggleState()) << "the click toggles as a user's does";
    // The button must not be left looking pressed.
    EXPECT_EQ (button.getState(), juce::Button::buttonNormal);

    reply = post ("{\"command\": \"click\", \"path\": \"" + windowPath + "/0\"}");
    EXPECT_EQ ((int) reply["result"], 0);
    // Without coordinates the click lands in the centre of the 101 x 40 probe. Unlike the button's
    // click, these events are there as soon as the reply is.
    EXPECT_EQ (probe.events, std::vector<juce::String> ({ "down 50, 20", "up 50, 20" }));

    probe.events.clear();
    post ("{\"command\": \"click\", \"path\": \"" + windowPath + "/0\", \"x\": 3, \"y\": 7}");
    // Given coordinates are relative to the component, not to the window or the screen.
    EXPECT_EQ (probe.events, std::vector<juce::String> ({ "down 3, 7", "up 3, 7" }));

    // In turn: a window that doesn't exist, a path that isn't a number, no path, an unknown
    // command, and no command at all.
    const char* const refused[] = { "{\"command\": \"click\", \"path\": \"/999/0\"}",
                                    "{\"command\": \"click\", \"path\": \"/x\"}", "{\"command\": \"click\"}",
                                    "{\"command\": \"wave\"}", "{\"path\": \"/0\"}" };

    for (const auto* json : refused)
        EXPECT_EQ ((int) post (json)["result"], 2002) << json;

    // A coordinate is a JSON number: any other value, a text that begins with digits included, is refused and
    // reaches no component.
    probe.events.clear();

    // Each value is tried as a click's x and as a drag's toY. An explicit null is refused too; it
    // doesn't count as a coordinate left out.
    for (const juce::String x : { "\"12abc\"", "\"3\"", "true", "null", "[3]", "{}" })
    {
        EXPECT_EQ (
            (int) post ("{\"command\": \"click\", \"path\": \"" + windowPath + "/0\", \"x\": " + x + "}")["result"],
            2002)
            << x;
        EXPECT_EQ (
            (int) post ("{\"command\": \"drag\", \"path\": \"" + windowPath + "/0\", \"toY\": " + x + "}")["result"],
            2002)
            << x;
    }

    EXPECT_TRUE (probe.events.empty());
    // Still the one click from the start of the test, so no refused command reached the button.
    EXPECT_EQ (clicks, 1);
}

// Follows one drag from (2, 4) to (50, 36) through its events, then a drag without a destination.
TEST_F (JSrvr_ServerGuiTest, DragDeliversAPressTheMovesAndAReleaseThroughTheMessageQueue)
{
    connect();
    const auto probePath = windowPath + "/0";
    EXPECT_EQ ((int) post ("{\"command\": \"drag\", \"path\": \"" + probePath
                           + "\", \"x\": 2, \"y\": 4, \"toX\": 50, \"toY\": 36}")["result"],
               0);
    // One press, the moves and one release. They are delivered later than the reply, hence the
    // wait.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return probe.events.size() == 2 + JSrvr_Command_Drag::steps; }));
    EXPECT_EQ (probe.events.front(), "down 2, 4");
    // The way is 48 across and 32 down. The first move covers 6 and 4, an eighth of each, and so
    // lands on (8, 8).
    EXPECT_EQ (probe.events[1], "drag 8, 8");
    // Index 0 is the press, so the last move has the index steps, and it must hit the destination
    // exactly.
    EXPECT_EQ (probe.events[JSrvr_Command_Drag::steps], "drag 50, 36");
    EXPECT_EQ (probe.events.back(), "up 50, 36");

    // Without a destination it is a press and a release where it starts, the centre by default.
    probe.events.clear();
    post ("{\"command\": \"drag\", \"path\": \"" + probePath + "\"}");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return probe.events.size() == 2; }));
    EXPECT_EQ (probe.events, std::vector<juce::String> ({ "down 50, 20", "up 50, 20" }));

    EXPECT_EQ ((int) post ("{\"command\": \"drag\", \"path\": \"/999/0\"}")["result"], 2002);
    EXPECT_EQ ((int) post ("{\"command\": \"drag\"}")["result"], 2002);
    // Gives events of the two refused drags time to show up; the count must stay at the 2 from the
    // drag before.
    pumpMessagesToSeeNothingHappens (100);
    EXPECT_EQ (probe.events.size(), 2u);
}

TEST_F (JSrvr_ServerGuiTest, MenuItemsAreFoundByTheirTextAndChosenByPress)
{
    connect();
    // A button's text is reported as its name, which is also how the menu items are found below.
    EXPECT_EQ (client->get (windowPath + "/1/name/value").toString(), "Press");
    const auto probe = client->get (windowPath + "/0");
    EXPECT_FALSE (probe["properties"].getDynamicObject()->hasProperty ("name")) << "a nameless component has none";

    // A menu closes itself while the program has no keyboard focus, which an earlier program on the same display
    // may have taken with it.
    window.toFront (true);
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));

    // A new window is added at the end of the desktop's list, so the count before the menu opens
    // is the index the menu will have.
    const int before = juce::Desktop::getInstance().getNumComponents();
    // Neither an item's id nor the 0 that JUCE reports for a dismissed menu, so the value shows
    // whether the callback has run.
    int chosen = -1;
    juce::PopupMenu menu;
    menu.addItem (1, "Alpha");
    menu.addItem (2, "Beta");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&box), [&] (int result) { chosen = result; });
    // The menu opens asynchronously; its path would lead nowhere before its window is on the
    // desktop.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return juce::Desktop::getInstance().getNumComponents() > before; }));

    juce::String betaPath;
    const auto menuPath = "/" + juce::String (before);

    const auto items = client->get (menuPath + "?levels=2")["children"];

    // Each key is the child's index, so the key of the matching entry completes the path.
    for (const auto& item : items.getDynamicObject()->getProperties())
        if (item.value["properties"]["name"]["value"].toString() == "Beta")
            betaPath = menuPath + "/" + item.name.toString();

    ASSERT_TRUE (betaPath.isNotEmpty()) << "the item tells its text as its name";
    EXPECT_EQ ((int) post ("{\"command\": \"press\", \"path\": \"" + betaPath + "\"}")["result"], 0);
    // 2 is the id given to "Beta", so the press has chosen that item rather than merely closed the
    // menu.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return chosen == 2; }));

    // A button is pressed as a user's click would; a plain component has nothing to press.
    EXPECT_EQ ((int) post ("{\"command\": \"press\", \"path\": \"" + windowPath + "/1\"}")["result"], 0);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return clicks == 1; }));
    // The probe exists but can't be pressed, and the next path names no window; both get the same
    // result code.
    EXPECT_EQ ((int) post ("{\"command\": \"press\", \"path\": \"" + windowPath + "/0\"}")["result"], 2002);
    EXPECT_EQ ((int) post ("{\"command\": \"press\", \"path\": \"/999\"}")["result"], 2002);
}

TEST (JSrvr_MapsTest, PathsNameComponentsByIndexOnly)
{
    juce::Component top, child, grandChild;
    top.addChildComponent (child);
    child.addChildComponent (grandChild);
    // A path begins with the desktop index, so the top component needs a place on the desktop
    // first.
    top.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    // None of the components is visible: being found depends on the tree alone.
    const auto path = JSrvr_Maps::pathOf (&grandChild);
    EXPECT_TRUE (path.endsWith ("/0/0"));
    EXPECT_EQ (JSrvr_Maps::findComponent (path), &grandChild);
    // One closing slash is tolerated.
    EXPECT_EQ (JSrvr_Maps::findComponent (path + "/"), &grandChild);

    const auto topPath = JSrvr_Maps::pathOf (&top);

    // Malformed or wrong paths: a leading zero, a letter, an index too high, a negative one, the
    // bare root, an empty text, and a path without its first slash. The check asks only that none
    // of them leads to the grandchild.
    for (const auto& bad : { topPath + "/00", topPath + "/x", topPath + "/1", topPath + "/-1", juce::String ("/"),
                             juce::String(), juce::String ("0/0") })
        EXPECT_NE (JSrvr_Maps::findComponent (bad), &grandChild) << bad;

    // Read as a number, "00" would name the child, which the loop above would let pass. Hence the
    // separate check for null.
    EXPECT_EQ (JSrvr_Maps::findComponent (topPath + "/00"), nullptr);
    JSrvr_Maps maps;
    int id = -1;
    // Splits off the last part as a property: the component is returned, and the property's number
    // goes into id.
    EXPECT_EQ (maps.pathToProperty (path + "/height", id), &grandChild);
    EXPECT_EQ (id, 5);
    // An unknown property gives null even though the component in front of it exists.
    EXPECT_EQ (maps.pathToProperty (path + "/depth", id), nullptr);
    EXPECT_EQ (maps.pathToProperty (path + "/name", id), &grandChild);
    EXPECT_EQ (id, 7);
    // A number without an entry answers "Unknown" as a name but an empty text as a type.
    EXPECT_EQ (maps.idToName (8), "Unknown");
    EXPECT_EQ (maps.typeName (6), "int32");
    EXPECT_EQ (maps.typeName (7), "string");
    EXPECT_EQ (maps.typeName (9), "");
}

// Presses, clicks and drags in random order over two buttons that open pop-up menus, a plain component and the
// button of a one-button question the program asks meanwhile: as with the mouse, a new menu closes the open one, a
// question closes the menus, and what lies behind the question is refused. Never are two menus open at once, nor a
// menu and a question.
TEST_F (JSrvr_ServerGuiTest, AFuzzOverSeveralPopUpsLeavesOneOpenAtATime)
{
    connect();
    // Has to be in place before the first question below, which is asked through
    // PromptService::get().
    const ScopedInstall prompts (&PromptService::install, std::make_unique<JucePromptService>());
    window.toFront (true);
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));

    // Locals of the test, so they and their click handlers go away before the fixture's window
    // does.
    juce::TextButton menuButtons[2] { juce::TextButton ("Clock"), juce::TextButton ("Page") };
    int menusShown = 0;

    for (int i = 0; i < 2; ++i)
    {
        auto& opener = menuButtons[i];
        window.addAndMakeVisible (opener);
        opener.setBounds (10 + 130 * i, 200, 120, 30);
        // Refers to the button in the array and to the counter, both of which outlive the loop;
        // the index i isn't captured.
        opener.onClick = [&opener, &menusShown]
        {
            juce::PopupMenu menu;
            menu.addItem (1, "One");
            menu.addItem (2, "Two");
            // Returns at once, and the menu's window lives on without the local PopupMenu.
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&opener), nullptr);
            ++menusShown;
        };
    }

    const auto command = [] (const char* name, const juce::String& path)
    { return juce::String ("{\"command\": \"") + name + "\", \"path\": \"" + path + "\"}"; };
    // A fixed seed, and std::mt19937 yields the same numbers on each platform, so a failing
    // sequence can be repeated.
    std::mt19937 random (7);
    int questionsAsked = 0, refusedBehindQuestion = 0, mostMenus = 0, menusWithQuestions = 0;

    for (int step = 0; step < 120; ++step)
    {
        // Read before the step acts, since it decides what the step's press must answer: with a
        // question in front, a menu button has to be refused.
        auto* modal = juce::Component::getCurrentlyModalComponent();
        auto* question = dynamic_cast<QuestionWindow*> (modal);

        // Of eight values, three press a menu button, one clicks and one drags the probe, one asks
        // a question, and two press OK if a question is in front.
        switch (random() % 8)
        {
            case 0:
            case 1:
            case 2:
            {
                const auto reply = post (command ("press", JSrvr_Maps::pathOf (&menuButtons[random() % 2])));
                // Counted so that the end of the test can tell that this case came up at all.
                refusedBehindQuestion += question != nullptr && (int) reply["result"] == 2002 ? 1 : 0;
                EXPECT_TRUE (question == nullptr || (int) reply["result"] == 2002) << "a press behind a question";
                break;
            }
            // The replies to clicks and drags on the probe aren't checked, as they depend on
            // whether a question is in front.
            case 3: post (command ("click", JSrvr_Maps::pathOf (&probe))); break;
            case 4: post (command ("drag", JSrvr_Maps::pathOf (&probe))); break;
            case 5:
                ++questionsAsked;
                // Asked without looking for an open question, so several can pile up. No callback
                // is given because the answer doesn't matter.
                PromptService::get().askQuestion (PromptService::Icon::warning, "Korvala", "A unit went offline.",
                                                  { "OK" }, nullptr);
                break;
            default:
                // Without a question in front this step does nothing.
                if (question != nullptr)
                    if (auto* ok = QuestionByKeys::findButton (*question, "OK"))
                        post (command ("press", JSrvr_Maps::pathOf (ok)));
                break;
        }

        // Lets queued presses, openings and closings finish before the modal components are
        // counted.
        pumpPendingMessages();
        auto& modalStack = *juce::ModalComponentManager::getInstance();
        int menus = 0, questions = 0;

        // Whatever is modal and isn't a question counts as a menu, since the test opens nothing
        // else.
        for (int i = 0; i < modalStack.getNumModalComponents(); ++i)
            ++(dynamic_cast<QuestionWindow*> (modalStack.getModalComponent (i)) != nullptr ? questions : menus);

        mostMenus = std::max (mostMenus, menus);
        menusWithQuestions += menus > 0 && questions > 0 ? 1 : 0;
    }

    // These three keep the test honest: if no menus or questions had come up, the checks below
    // would prove nothing.
    EXPECT_GT (menusShown, 5);
    EXPECT_GT (questionsAsked, 5);
    EXPECT_GT (refusedBehindQuestion, 0);
    // Exactly 1 says two things: a menu was seen open after some step, and never a second one
    // beside it.
    EXPECT_EQ (mostMenus, 1) << "two menus were open at once";
    EXPECT_EQ (menusWithQuestions, 0) << "a menu was open with a question";

    PromptService::closeOpenPrompts();
    juce::PopupMenu::dismissAllActiveMenus();
    // Closing takes effect through messages, so the test waits until nothing is modal before its
    // locals go away.
    EXPECT_TRUE (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));

    for (auto& opener : menuButtons)
        window.removeChildComponent (&opener);
}
