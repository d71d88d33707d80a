/*
 * Drives the overview page by handing mouse events to its layers and checks what reaches the mixer
 * and what the rack shows. The first suite runs a real rack window against a mixer behind a
 * network server, so an edit goes from the layer to the rack's session, over the network to the
 * mixer's tree and back into the session; tests therefore poll while pumping messages instead of
 * reading a result at once. The second suite needs no server: it dispatches values straight to the
 * client and counts how often and where the inserts layer paints. Snapshots are written along the
 * way for viewing.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "ScreenPixels.h"
#include "tests/rack/views/RackMixerTreeFixture.h"

#include "tests/mixer/EngineTestFixture.h"

#include "platform/zeroconf/Ntwk_ZeroConfig.h"
#include "rack/views/bridges/Rack_MeterBridge_OpenGL.h"
#include "rack/views/navigation/Rack_Overview_Navigator.h"
#include "rack/views/overview/Rack_Overview.h"
#include "rack/views/overview/Rack_Overview_Groups.h"
#include "rack/views/overview/Rack_Overview_Inserts.h"
#include "rack/views/overview/Rack_Overview_Links.h"
#include "rack/views/overview/Rack_Overview_Operations.h"
#include "rack/views/root/Rack_Application_Base.h"
#include "rack/views/root/Rack_Content.h"
#include "rack/views/root/Rack_Window.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "remote/servers/CMxNtwk_Server.h"
#include "tests/rack/views/RackOnServer.h"
#include "tests/rack/views/SnapshotFile.h"
#include "tests/rack/views/WhenModal.h"
#include "rack/views/dialogs/Rack_Question.h"

namespace
{
// The handlers are called directly with this event, so the real pointer stays where it is. The
// position also serves as the mouse-down position and the dragged flag is false, so a handler sees
// no distance from the start of a drag and has to remember the press itself.
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> position)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {}, 1.0f, 0, 0, 0, 0,
                             &component, &component, juce::Time::getCurrentTime(), position,
                             juce::Time::getCurrentTime(), 1, false);
}

/** The rack's window against the mixer engine over a simulated unit with simulated plug-ins, through the
    mixer's network server on a free loopback port. */
class Rack_OverviewGuiTest : public EngineTest, public ::testing::WithParamInterface<uint32_t>
{
public:
    // Public because the instantiation below names them from outside the class.
    static constexpr uint32_t talvern = kTalvern, t16 = kT16;

protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The rack's questions show, and the test answers them there.
        testAccess (*prompts).showOwnWindows (true);
    }

    // The order matters: the rack is a client of the server, and the server serves the engine's
    // tree, so each goes before what it depends on.
    void TearDown() override
    {
        rack.reset();
        server.reset();
        EngineTest::TearDown();
    }

    // The discovery backend is chosen before anything starts, so that neither the mixer nor the
    // rack announces or looks for services on the real network.
    void startMixerAndRack (uint32_t unitKind)
    {
        Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess);
        setUnits ({ makeUnit (32768, unitKind) });
        start();
        ASSERT_NO_FATAL_FAILURE (startRackOnServer (server, rack));
    }

    // Walks from the mixer to the input to the effect anew on each call and gives null when a step
    // is missing, so it can be polled before the object exists and holds no pointer across a move.
    static CMxBase* effect (int channel, int slot)
    {
        auto* mixer = root().CMxBase::FindChild (kMixer, 0);
        auto* input = mixer != nullptr ? mixer->FindChild (kInput, channel) : nullptr;
        return input != nullptr ? input->FindChild (kEffect, slot) : nullptr;
    }

    static juce::String serverName (int channel, int slot)
    {
        auto* e = effect (channel, slot);
        return e != nullptr ? e->GetStringValue (kPropEffectName) : juce::String ("<none>");
    }

    // Edits through the rack's session and waits until the name has arrived in the mixer. Only the
    // name is waited for: the power value, and the values coming back to the rack, may still be
    // under way on return.
    void assign (int channel, int slot, const juce::String& name, bool power = true)
    {
        auto& session = testAccess (*rack).GetSession();
        session.SetEffectName (channel, slot, name, true);
        session.SetEffectPower (channel, slot, power, true);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return serverName (channel, slot) == name; })) << name;
    }

    // Declared before the rack, so that the rack would also be destroyed first if the members were
    // still set.
    std::unique_ptr<CMxNtwk_Server> server;
    std::unique_ptr<Rack_Application_Base> rack;
};
} // namespace

// Follows one move through the whole chain: the gesture on the layer, the mixer's own tree, then
// the rack's session. The later steps only look at the other views and the navigators in the state
// that the move left.
TEST_P (Rack_OverviewGuiTest, DraggingAnInsertToAnotherChannelMovesItInTheMixer)
{
    startMixerAndRack (GetParam());
    assign (0, 0, "Vexa EQ");
    assign (0, 1, "Vexa Compressor", false);
    assign (2, 0, "Vexa Compressor");
    testAccess (*rack).GetSession().SetChannelName (1, "Vocals");

    auto& window = *testAccess (*rack).GetWindows().at (0);
    auto& document = window.GetDocument();
    testAccess (window).GetContent().ShowPage (Rack_Selection::kPageOverview);
    auto* overview = dynamic_cast<Rack_Overview*> (testAccess (window).GetContent().FindSection ("Overview"));
    auto* operations =
        dynamic_cast<Rack_Overview_Operations*> (testAccess (window).GetContent().FindSection ("Overview Operations"));
    ASSERT_NE (overview, nullptr);
    ASSERT_NE (operations, nullptr);
    // Finding the sections does not prove that they can be seen; the screen grabs below need them
    // on screen.
    ASSERT_TRUE (overview->isShowing() && operations->isShowing());
    auto& inserts = testAccess (*overview).GetInserts();
    ASSERT_TRUE (inserts.isShowing());
    // A gathered repaint would leave the snapshot with the old contents.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! testAccess (inserts).IsRepaintPending(); }));
    const auto name = juce::String (GetParam() == kT16 ? "t16" : "talvern");
    writeSnapshot (grabScreenArea (window.getScreenBounds()), "overview-inserts-" + name);

    // MOVE, then drag the plug-in of channel 1's first slot onto channel 2's used first slot.
    testAccess (*operations).GetMoveButton().triggerClick();
    // triggerClick() only posts the click, so the operation changes once messages are pumped; a
    // mouse press before that would not start a move.
    ASSERT_TRUE (pumpMessagesUntil (
        [&] { return document.selection.GetOverviewOperation() == Rack_Selection::kOperationMove; }));
    // The layer divides its height evenly among the slots. With columns 100 wide and slots 60
    // high, cell (2, 0) below would be the point (250, 30), the middle of the third column's first
    // slot.
    const float w = inserts.GetColumnWidth(),
                h = (float) inserts.getHeight() / (float) testAccess (*rack).GetSession().GetNumInsertSlots();
    const auto cell = [&] (int column, int slot)
    { return juce::Point<float> ((column + 0.5f) * w, (slot + 0.5f) * h); };
    inserts.mouseDown (mouseAt (inserts, cell (0, 0)));
    // Columns count from zero: the drag only passes over column 1, and the release over column 2
    // decides the target.
    inserts.mouseDrag (mouseAt (inserts, cell (1, 0)));
    inserts.mouseDrag (mouseAt (inserts, cell (2, 0)));
    // Still before the release, so this picture shows the preview of the move.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! testAccess (inserts).IsRepaintPending(); }));
    writeSnapshot (grabScreenArea (window.getScreenBounds()), "overview-moving-" + name);
    inserts.mouseUp (mouseAt (inserts, cell (2, 0)));

    // The mixer made room in channel 3: the dragged plug-in sits in slot 0, the former one moved down.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return serverName (2, 0) == "Vexa EQ"; })) << serverName (2, 0);
    // Slot 0 of channel index 2 held the compressor, so the insert dropped there pushes it to slot
    // 1 instead of replacing it.
    EXPECT_EQ (serverName (2, 1), "Vexa Compressor");
    EXPECT_EQ (serverName (0, 0), "");
    // The source channel does not close its gap: slot 0 is empty now, and the compressor stays in
    // slot 1.
    EXPECT_EQ (serverName (0, 1), "Vexa Compressor");
    // The mixer has the result before the rack has heard of it, so the session needs a wait of its
    // own.
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            return testAccess (*rack).GetSession().GetEffectName (2, 0) == "Vexa EQ"
                   && testAccess (*rack).GetSession().GetEffectName (0, 0).isEmpty();
        }));

    // The gains and delay-group views, for the eye.
    document.selection.SetOverviewOperation (Rack_Selection::kOperationNone);
    // View 1 shows the links layer and view 2 the groups layer; the checks after each snapshot
    // confirm the switch.
    document.selection.SetOverviewView (1);
    writeSnapshot (grabScreenArea (window.getScreenBounds()), "overview-gains-" + name);
    EXPECT_TRUE (testAccess (*overview).GetLinks().isShowing());
    document.selection.SetOverviewView (2);
    writeSnapshot (grabScreenArea (window.getScreenBounds()), "overview-groups-" + name);
    EXPECT_TRUE (testAccess (*overview).GetGroups().isShowing());

    // The navigators as the navigation bar holds them, with channel 2 selected and an isolated channel 4.
    document.selection.SetChannel (1);
    // The isolation is read back from the session, so the navigators painted below show it.
    testAccess (*rack).GetSession().SetIsolate (3, true);
    ASSERT_TRUE (
        pumpMessagesUntil ([&] { return effect (0, 0) != nullptr && testAccess (*rack).GetSession().IsIsolated (3); }));
    for (const bool group : { true, false })
    {
        Rack_Overview_Navigator navigator (document, group);
        // The navigator has no parent to inherit from, so it borrows the window's look and feel,
        // which is taken away again before the navigator is destroyed.
        navigator.setLookAndFeel (&window.getLookAndFeel());
        navigator.setBounds (0, 0, 1920, group ? 70 : 50);
        // Paints into an image without the navigator being on screen, so pixels can be compared
        // exactly.
        const auto image = navigator.createComponentSnapshot (navigator.getLocalBounds(), false);
        writeSnapshot (image, juce::String (group ? "navigator-group-" : "navigator-channel-") + name);
        const float w = 1920.0f / (float) navigator.GetNumColumns();

        // The bank's mark is looked for near the bottom left, two pixels above the end of the 70
        // pixel height. The selected channel has index 1, so its middle is at 1.5 columns: with 64
        // columns of 30 pixels that would be x = 45.
        if (group)
            EXPECT_EQ (image.getPixelAt (5, 68), Rack_LookAndFeel::GetColour (34)) << "the bank is marked";
        else
            EXPECT_EQ (image.getPixelAt ((int) (1.5f * w), 5), Rack_LookAndFeel::GetColour (34))
                << "the selected channel";

        navigator.setLookAndFeel (nullptr);
    }
}

// Checks both ways of dropping onto an isolated channel, an insert on the inserts layer and a
// whole channel on the navigator. Each has to ask its own question and leave the rack and the
// mixer as they were.
TEST_P (Rack_OverviewGuiTest, AnInsertDraggedIntoAnIsolatedChannelIsRefusedWithAMessage)
{
    startMixerAndRack (GetParam());
    assign (0, 0, "Vexa EQ");
    testAccess (*rack).GetSession().SetIsolate (2, true);
    // The mixer has to know of the isolation before the drop, so the wait reads its tree and not
    // the rack's session.
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            auto* input = root().CMxBase::FindChild (kMixer, 0)->FindChild (kInput, 2);
            return input->GetBoolValue (kPropIsolate);
        }));
    // The values the assignment sent before the isolation reach the rack first.
    ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));

    auto& window = *testAccess (*rack).GetWindows().at (0);
    auto& document = window.GetDocument();
    testAccess (window).GetContent().ShowPage (Rack_Selection::kPageOverview);
    auto* overview = dynamic_cast<Rack_Overview*> (testAccess (window).GetContent().FindSection ("Overview"));
    ASSERT_NE (overview, nullptr);
    auto& inserts = testAccess (*overview).GetInserts();
    // Set directly on the selection; the operations bar plays no part in this test.
    document.selection.SetOverviewOperation (Rack_Selection::kOperationMove);
    const float w = inserts.GetColumnWidth(),
                h = (float) inserts.getHeight() / (float) testAccess (*rack).GetSession().GetNumInsertSlots();
    const auto cell = [&] (int column, int slot)
    { return juce::Point<float> ((column + 0.5f) * w, (slot + 0.5f) * h); };

    // Declared ahead of the handlers, which write to it by reference.
    juce::String message;
    const auto name = juce::String (GetParam() == kT16 ? "t16" : "talvern");
    // Set up before the gesture, because the question comes up as a result of the release and
    // needs someone to press its button.
    const WhenModal<Rack_Question> ok (
        [&] (Rack_Question& question)
        {
            message = testAccess (question).GetMessageLabel().getText();
            writeSnapshot (grabScreenArea (window.getScreenBounds()), "overview-move-isolated-" + name);
            testAccess (question).GetButton (0).triggerClick();
        });
    inserts.mouseDown (mouseAt (inserts, cell (0, 0)));
    inserts.mouseDrag (mouseAt (inserts, cell (2, 0)));
    inserts.mouseUp (mouseAt (inserts, cell (2, 0)));

    EXPECT_TRUE (ok.hasRunAndClosed());
    EXPECT_EQ (message, "The channel needs to be out of isolation for you to be able to move a plug-in into it.");
    // Read before any further pumping, so an insert shown as moved and put back later would fail
    // here.
    EXPECT_EQ (testAccess (*rack).GetSession().GetEffectName (0, 0), "Vexa EQ") << "the drop is not shown as made";
    EXPECT_EQ (testAccess (*rack).GetSession().GetEffectName (2, 0), "");
    // Gives messages still waiting a chance to run before the mixer is found unchanged.
    pumpPendingMessages();
    EXPECT_EQ (serverName (0, 0), "Vexa EQ");
    EXPECT_EQ (serverName (2, 0), "");

    // A channel dragged onto the isolated one in the channel navigator is refused the same way.
    Rack_Overview_Navigator navigator (document, false);
    navigator.setBounds (0, 0, 1920, 50);
    document.selection.SetOverviewOperation (Rack_Selection::kOperationMove);
    // The drag goes between the middles of columns 0 and 2, at half the navigator's height of 50.
    const float column = 1920.0f / (float) navigator.GetNumColumns();
    const WhenModal<Rack_Question> again (
        [&] (Rack_Question& question)
        {
            message = testAccess (question).GetMessageLabel().getText();
            testAccess (question).GetButton (0).triggerClick();
        });
    navigator.mouseDown (mouseAt (navigator, { 0.5f * column, 25.0f }));
    navigator.mouseDrag (mouseAt (navigator, { 2.5f * column, 25.0f }));
    navigator.mouseUp (mouseAt (navigator, { 2.5f * column, 25.0f }));
    EXPECT_TRUE (again.hasRunAndClosed());
    // The wording differs from the insert's question, so a message left over from the first drop
    // cannot pass.
    EXPECT_EQ (message, "The channel needs to be out of isolation for you to be able to move a channel onto it.");
    EXPECT_EQ (testAccess (*rack).GetSession().GetEffectName (0, 0), "Vexa EQ");
    pumpPendingMessages();
    EXPECT_EQ (serverName (0, 0), "Vexa EQ");
}

// Each test above runs once per unit kind; GetParam() gives the kind.
INSTANTIATE_TEST_SUITE_P (Units, Rack_OverviewGuiTest,
                          ::testing::Values (Rack_OverviewGuiTest::talvern, Rack_OverviewGuiTest::t16));

namespace
{
/** An inserts layer that notes which columns it draws. */
class CountingInserts : public Rack_Overview_Inserts
{
public:
    using Rack_Overview_Inserts::Rack_Overview_Inserts;

    void paint (juce::Graphics& g) override
    {
        ++paints;
        Rack_Overview_Inserts::paint (g);
    }

    // Runs for each column that a paint reaches, before the drawing itself, which is unchanged.
    void DrawColumn (juce::Graphics& g, int channel, float x, float width) override
    {
        drawn.insert (channel);
        Rack_Overview_Inserts::DrawColumn (g, channel, x, width);
    }

    // The set holds a column once however often it is drawn, so repeated painting shows only in
    // this count.
    int paints = 0;
    std::set<int> drawn;
};

// Adds nothing to the fixture; it gives the repaint test a suite name of its own.
class Rack_OverviewRepaintGuiTest : public RackMixerTreeFixture
{
};
} // namespace

// Changes to one slot have to be gathered into one pending area and painted once, in the one
// column concerned.
TEST_F (Rack_OverviewRepaintGuiTest, ABurstOfChangesRepaintsOnlyTheChangedColumnOnce)
{
    // Switched off for this test only; the last line turns it on again for the tests that follow.
    Rack_MeterBridge_OpenGL::SetOpenGLEnabled (false);
    setMixer (8, 8);
    auto document = makeDocument();
    juce::Component window;
    CountingInserts layer (*document);
    // 8 channels of 8 slots on 800 x 480 make cells of 100 x 60, which the numbers below rest on.
    window.setBounds (0, 0, 800, 480);
    layer.setBounds (window.getLocalBounds());
    window.addAndMakeVisible (layer);
    window.addToDesktop (0);
    window.setVisible (true);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return layer.paints > 0; }));
    // The X server's exposures of the new window can come after that first paint: once the server has taken the
    // window's requests and the window has painted an exposure asked for after them, their paints are over too.
    grabScreenArea (window.getScreenBounds());
    ASSERT_TRUE (handleWindowEventsSentSoFar (layer));
    // From here the counters hold only what the burst causes.
    layer.paints = 0;
    layer.drawn.clear();

    // Ten names for the same slot arrive without messages being pumped in between, so no paint can
    // come between them.
    for (int i = 0; i < 10; ++i)
        client.DispatchValue (client.mixerPaths.GetEffectValuePath (3, 2, kPropEffectName),
                              "Vexa EQ " + juce::String (i));

    EXPECT_TRUE (testAccess (layer).IsRepaintPending());
    EXPECT_EQ (layer.paints, 0);
    // Column 3 covers x from 300 to 400, and slot 2 starts at 2 * 60 = 120. The limit of 110
    // leaves a few pixels of margin but no room for a second column.
    const auto pending = testAccess (layer).GetPendingRepaint();
    EXPECT_LE (pending.getX(), 300);
    EXPECT_GE (pending.getRight(), 400);
    EXPECT_LT (pending.getWidth(), 110) << "one column";
    EXPECT_EQ (pending.getY(), 120) << "from the changed slot down";

    ASSERT_TRUE (pumpMessagesUntil ([&] { return layer.paints > 0; }));
    // A second paint would come later than the first, so the count is read only after a quiet
    // while.
    pumpMessagesToSeeNothingHappens (100);
    EXPECT_EQ (layer.paints, 1);
    EXPECT_EQ (layer.drawn, std::set<int> { 3 });

    // Nothing is gathered while the layer is hidden.
    layer.setVisible (false);
    client.DispatchValue (client.mixerPaths.GetEffectValuePath (5, 0, kPropEffectName), "Vexa Compressor");
    EXPECT_FALSE (testAccess (layer).IsRepaintPending());
    Rack_MeterBridge_OpenGL::SetOpenGLEnabled (true);
}
