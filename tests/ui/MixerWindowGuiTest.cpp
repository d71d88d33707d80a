#include "tests/ui/UiTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "MixerWindowFixture.h"
#include "ScreenPixels.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "platform/plugins/VexaHost.h"
#include "ui/plugins/VexaPluginEditor.h"
#include "tests/mixer/PostedCommand.h"

#include "ui/binding/VisibleMeterFeed.h"
#include "ui/blocks/KorvalaAuxFader.h"
#include "ui/blocks/KorvalaInputInserts.h"
#include "ui/blocks/KorvalaMasterMeters.h"
#include "ui/window/AuxStripComponent.h"
#include "ui/window/InputStripViewport.h"
#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxMeter.h"
#include "platform/services/ScopedInstall.h"

namespace
{
struct WindowCase
{
    uint32_t deviceKind;
    int units;
    int mixerTypeId;
    const char* name;
};
} // namespace

class MixerWindowRenderTest : public MixerWindowTest, public ::testing::WithParamInterface<WindowCase>
{
};

// The window of each mixer type, at its real size, for people to look at.
TEST_P (MixerWindowRenderTest, ShowsEveryUnitAndSnapsToWholeStrips)
{
    const auto param = GetParam();
    startUnits (param.deviceKind, param.units);
    ASSERT_EQ (mixerAt (0).GetIntValue (kPropMixerTypeId), param.mixerTypeId);

    auto& window = openWindow();
    pumpPendingMessages();

    ASSERT_NE (testAccess (window).getTabBar(), nullptr);
    EXPECT_EQ (testAccess (window).getTabBar()->getNumTabs(), param.units);
    EXPECT_EQ (window.getMixerObject(), &mixerAt (0));

    const auto border = window.getContentComponentBorder();
    const auto strips = window.getWidth() - border.getLeftAndRight() - window.getFixedWidth() + 1;
    EXPECT_EQ (strips % KorvalaWindow::stripWidth, 0) << window.getWidth();
    EXPECT_FALSE (visibleStrips (window).empty());

    // Units after the first of a multi-unit MADI set number their strips on from where the previous one ended.
    for (int i = 0; i < param.units && param.mixerTypeId == 3; ++i)
        EXPECT_EQ (mixerAt (i).GetIntValue (kPropMultiUnitOrder), i);

    // Units of one type are merged into one row; MADI strips of the second unit go on from 17.
    if (param.units > 1)
    {
        EXPECT_TRUE (root().GetBoolValue (kPropMixMerge));
        const auto shown = visibleStrips (window);
        const auto second = std::find_if (shown.begin(), shown.end(),
                                          [] (InputStripComponent* strip) {
                                              return BlockSupport::mixerAbove (strip->getMixerObject()) == &mixerAt (1);
                                          });
        ASSERT_NE (second, shown.end());

        if (param.mixerTypeId == 3)
        {
            EXPECT_EQ (testAccess (**second).getFaderBlock()->getNameLabel().getText(), "MADI 17");
        }
    }

    pictureOf (window, juce::String ("mixer_window_") + param.name);
    pictureOf (*testAccess (window).getTabBar(), juce::String ("mixer_tabs_") + param.name);
}

INSTANTIATE_TEST_SUITE_P (MixerTypes, MixerWindowRenderTest,
                          ::testing::Values (WindowCase { 3, 1, 0, "type0_one_unit" },
                                             WindowCase { 6, 2, 1, "type1_two_units" },
                                             WindowCase { 10, 3, 3, "type3_three_units" }),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
namespace
{
/** Clicks a button as a mouse click does and waits until it has been handled. */
void click (juce::Button& button)
{
    struct Heard : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { heard = true; }
        bool heard = false;
    } heard;

    button.addListener (&heard);
    button.triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return heard.heard; })) << button.getName();
    button.removeListener (&heard);
}

/** The driver calls recorded since the log was cleared that name a unit. */
juce::StringArray callsFor (uint64_t hardwareId)
{
    juce::StringArray calls;

    for (const auto& call : Vexa2Simulation::getCallLog())
        if (call.contains ("(" + juce::String ((juce::int64) hardwareId)))
            calls.add (call);

    return calls;
}

int countStripsOfIOType (KorvalaWindow& window, int ioType)
{
    int count = 0;

    for (auto* strip : std::vector<InputStripComponent*> (MixerWindowTest::visibleStrips (window)))
        if (auto* input = dynamic_cast<CMxBase*> (strip->getMixerObject()); input->GetIntValue (kPropIOType) == ioType)
            ++count;

    return count;
}
} // namespace

TEST_F (MixerWindowTest, EditsInTheStripsReachTheUnitAndOutsideChangesShowInThem)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();
    auto* strip = testAccess (window.getMainComponent().getInputSection()).getStrip (0);
    ASSERT_NE (strip, nullptr);
    auto& input = *dynamic_cast<CMxBase*> (strip->getMixerObject());
    ASSERT_EQ (&input, mixerAt (0).FindChild (kInput, 0));
    auto* fader = testAccess (*strip).getFaderBlock();
    ASSERT_NE (fader, nullptr);

    // A fader move and a mute click change the model and are sent to the unit.
    Vexa2Simulation::clearCallLog();
    testAccess (*fader).getFader().setValue (0.5, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (input.GetFloatValue (kPropFaderLevelTapered), 0.5f);
    const auto afterFader = callsFor (32768).size();
    EXPECT_GT (afterFader, 0) << Vexa2Simulation::getCallLog().joinIntoString ("\n");

    ASSERT_FALSE (input.GetBoolValue (kPropMute));
    click (testAccess (*fader).getMuteButton());
    EXPECT_TRUE (input.GetBoolValue (kPropMute));
    EXPECT_GT (callsFor (32768).size(), afterFader);

    // Both edits undo in the window's undo manager.
    EXPECT_TRUE (undo.canUndo());

    // The insert slots of a strip that was built bound to its input are bound to the input's effects, so a
    // plug-in chosen in one reaches the model.
    auto* slot = testAccess (*testAccess (*strip).getInsertsBlock()).getSlot (0);
    ASSERT_NE (slot, nullptr);
    EXPECT_EQ (slot->getMixerObject(), input.FindChild (kEffect, 0));

    // A change from outside the window shows in the strip.
    EXPECT_EQ (input.SetBoolValue (kPropMute, false, 0), kMxSuccess);
    EXPECT_EQ (input.SetFloatValue (kPropFaderLevelTapered, 0.25f, 0), kMxSuccess);
    EXPECT_FALSE (testAccess (*fader).getMuteButton().getToggleState());
    EXPECT_NEAR (testAccess (*fader).getFader().getValue(), 0.25, 1.0e-6);
}

TEST_F (MixerWindowTest, ViewFiltersHideTheirStripsAndTravelInTheWindowState)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();

    ASSERT_EQ (window.getNumViewFilters(), 4);
    EXPECT_EQ (window.getViewFilterName (1), "ADAT");
    EXPECT_EQ (window.getViewFilterDescription (1), "Toggles the viewing of the ADAT input strips");
    EXPECT_EQ (window.getMenuForIndex (2, "View").getNumItems(), 4);
    ASSERT_GT (countStripsOfIOType (window, 3), 0);
    const auto widthWithAdat = window.getMainComponent().getInputWidth();

    MixerServer::SetSessionDirty (false);
    window.menuItemSelected (KorvalaWindow::firstViewFilterCommand + 1, 2);
    EXPECT_EQ (countStripsOfIOType (window, 3), 0);
    EXPECT_GT (countStripsOfIOType (window, 1), 0);
    EXPECT_LT (window.getMainComponent().getInputWidth(), widthWithAdat);
    EXPECT_TRUE (MixerServer::IsSessionDirty());

    // The menu ticks follow, and so does the application's command information.
    juce::Array<bool> ticks;

    const auto viewMenu = window.getMenuForIndex (2, "View");

    for (juce::PopupMenu::MenuItemIterator item (viewMenu); item.next();)
        ticks.add (item.getItem().isTicked);

    EXPECT_EQ (ticks, juce::Array<bool> ({ true, false, true, true }));

    juce::ApplicationCommandInfo info (KorvalaWindowManager::firstViewFilterCommand + 1);
    ASSERT_TRUE (windows->getCommandInfo (KorvalaWindowManager::firstViewFilterCommand + 1, info));
    EXPECT_EQ (info.shortName, "ADAT");
    EXPECT_EQ (info.categoryName, "View");
    EXPECT_EQ (info.flags & juce::ApplicationCommandInfo::isTicked, 0);

    // The window shrinks to the strips it shows, and grows back when they return.
    const auto border = window.getContentComponentBorder().getLeftAndRight();
    const auto widthOfStrips = [&] (int strips) { return border + window.getFixedWidth() + 75 * strips - 1; };
    EXPECT_EQ (window.getWidth(), widthOfStrips ((int) visibleStrips (window).size()));
    window.toggleViewFilter (1);
    const auto everyStrip = window.getWidth();
    EXPECT_EQ (everyStrip, window.limitToDesktop (widthOfStrips ((int) visibleStrips (window).size())));
    window.toggleViewFilter (1);

    // Made narrower by the user, it keeps its width.
    window.setSnappedWidth (widthOfStrips (5));
    window.toggleViewFilter (1);
    EXPECT_EQ (window.getWidth(), widthOfStrips (5));
    window.toggleViewFilter (1);
    EXPECT_EQ (window.getWidth(), widthOfStrips (5));
    window.setSnappedWidth (everyStrip);

    // The last filter left on stays on.
    for (auto index : { 0, 2, 3 })
        window.toggleViewFilter (index);

    EXPECT_TRUE (window.isViewFilterEnabled (3));
    EXPECT_EQ ((int) visibleStrips (window).size(), countStripsOfIOType (window, 7));

    // Closed and opened again, the window shows the same filters from the state kept meanwhile.
    windows->closeMixerWindow();
    ASSERT_NE (testAccess (*windows).getKeptWindowState(), nullptr);
    auto& again = openWindow();
    EXPECT_FALSE (again.isViewFilterEnabled (1));
    EXPECT_TRUE (again.isViewFilterEnabled (3));
    EXPECT_EQ (testAccess (*windows).getKeptWindowState(), nullptr);

    // A state without a version changes nothing; one with it puts the filters back.
    auto state = again.getStateXml();
    ASSERT_NE (state->getChildByName ("tab_view"), nullptr);
    auto* filters = state->getChildByName ("tab_view")->getChildByName ("view_filter");
    ASSERT_NE (filters, nullptr);

    for (auto* filter : filters->getChildIterator())
        filter->setAttribute ("state", 1);

    state->removeAttribute ("version");
    again.setStateXml (*state);
    EXPECT_FALSE (again.isViewFilterEnabled (1));

    state->setAttribute ("version", 0);
    again.setStateXml (*state);
    EXPECT_TRUE (again.isViewFilterEnabled (1));
    EXPECT_GT (countStripsOfIOType (again, 3), 0);
}

TEST_F (MixerWindowTest, TabsFollowTheUnitsAndEachKeepsItsView)
{
    // Units of two types are not merged: each has its tab.
    setUnits ({ makeUnit (32768, kTalvern), makeUnit (32769, kT16) });
    start();
    tickSecond();
    ASSERT_EQ (mixers().size(), 2u);
    ASSERT_FALSE (root().GetBoolValue (kPropMixMerge));
    auto& window = openWindow();
    auto* tabs = testAccess (window).getTabBar();
    ASSERT_EQ (tabs->getNumTabs(), 2);
    EXPECT_EQ (tabs->getWidth(), 121 + 105);
    EXPECT_EQ (testAccess (*testAccess (*tabs).getTab (1)).getStatusColour(), juce::Colour (0xff008000));

    // The second unit's tab shows its inputs (it has no ADAT filter to carry the switch over) and then keeps
    // its own filters.
    window.toggleViewFilter (1);
    ASSERT_FALSE (window.isViewFilterEnabled (1));
    tabs->setSelectedTab (1);
    tabs->sendChangeMessage();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.getMixerObject() == &mixerAt (1); }));
    auto* strip = testAccess (window.getMainComponent().getInputSection()).getStrip (0);
    EXPECT_EQ (strip->getMixerObject(), mixerAt (1).FindChild (kInput, 0));
    EXPECT_EQ (window.getViewFilterName (1), "AES/EBU");
    EXPECT_TRUE (window.isViewFilterEnabled (1));
    window.toggleViewFilter (0);

    tabs->setSelectedTab (0);
    tabs->sendChangeMessage();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.getMixerObject() == &mixerAt (0); }));
    EXPECT_FALSE (window.isViewFilterEnabled (1));
    EXPECT_TRUE (window.isViewFilterEnabled (0));

    tabs->setSelectedTab (1);
    tabs->sendChangeMessage();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.getMixerObject() == &mixerAt (1); }));
    EXPECT_FALSE (window.isViewFilterEnabled (0));
    EXPECT_TRUE (window.isViewFilterEnabled (1));

    // "Post-Fader" meters every unit after its faders, not only the one shown.
    window.menuItemSelected (KorvalaWindow::postFaderMeteringCommand, 3);
    EXPECT_TRUE (mixerAt (0).GetBoolValue (kPropPostFaderMetering));
    EXPECT_TRUE (mixerAt (1).GetBoolValue (kPropPostFaderMetering));
    EXPECT_TRUE (window.isPostFaderMetering());
    window.menuItemSelected (KorvalaWindow::preFaderMeteringCommand, 3);
    EXPECT_FALSE (mixerAt (0).GetBoolValue (kPropPostFaderMetering));

    // A name typed into a tab reaches the unit, and the tab shows the unit's name.
    testAccess (*tabs).getTab (0)->startRenaming();
    testAccess (*tabs).getTab (0)->getNameLabel().setText ("Booth", juce::sendNotificationSync);
    EXPECT_EQ (mixerAt (0).GetStringValue (kPropDeviceName), "Booth");
    EXPECT_EQ (testAccess (*tabs).getTab (0)->getNameLabel().getText(), "Booth");

    // A unit leaving turns its dot red and its menu offers "Delete" with nothing else enabled; a unit arriving
    // adds a tab.
    setUnits ({ makeUnit (32768, kTalvern) });
    tickSecond();
    ASSERT_FALSE (mixerAt (1).GetBoolValue (kPropDeviceOnline));
    ASSERT_EQ (tabs->getNumTabs(), 2);
    EXPECT_EQ (testAccess (*testAccess (*tabs).getTab (1)).getStatusColour(), juce::Colour (0xffff0000));
    EXPECT_EQ (testAccess (*testAccess (*tabs).getTab (0)).getStatusColour(), juce::Colour (0xff008000));

    juce::StringArray items;

    const auto tabMenu = testAccess (*tabs).getTab (1)->buildTabMenu();

    for (juce::PopupMenu::MenuItemIterator item (tabMenu); item.next();)
        if (! item.getItem().isSeparator)
            items.add (item.getItem().text + (item.getItem().isEnabled ? "" : " (off)"));

    EXPECT_EQ (items, juce::StringArray ({ "Identify (off)", "Rename (off)", "Delete" }));
    EXPECT_EQ (testAccess (*tabs).getTab (0)->buildTabMenu().getNumItems(), 2);

    // "Delete" removes the offline unit's mixer; the window is bound again to what is left.
    testAccess (*tabs).getTab (1)->performTabMenuItem (MixerTabComponent::deleteItem);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return tabs->getNumTabs() == 1; }));
    EXPECT_EQ (window.getMixerObject(), &mixerAt (0));
    EXPECT_FALSE (testAccess (window.getMainComponent()).isShowingLoadingOverlay());

    setUnits ({ makeUnit (32768, kTalvern), makeUnit (32769, kT16) });
    tickSecond();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return tabs->getNumTabs() == 2; }));
    EXPECT_EQ (tabs->getWidth(), 121 + 105);
}

class MixerWindowHotPlugTest : public MixerWindowTest, public ::testing::WithParamInterface<HotPlugSequence>
{
};

// With the window open while units are replaced (the session with them), it ends with one tab per mixer, each
// with its mixer's own name and each selectable, and the selected mixer's strips start at the left.
TEST_P (MixerWindowHotPlugTest, TabsStayOnePerMixerSelectableAndNamedAndStripsStartAtTheLeft)
{
    const auto& sequence = GetParam();
    plugUnits (sequence.steps.front());
    start();
    tickSecond();
    auto& window = openWindow();
    auto& tabs = *testAccess (window).getTabBar();

    for (const auto& step : sequence.steps)
    {
        plugUnits (step);

        for (int second = 0; second < 3; ++second)
            tickSecond();
    }

    pumpPendingMessages();
    ASSERT_EQ (tabs.getNumTabs(), (int) sequence.mixers.size());

    // The tabs go in the units' order, as the mixer indexes do.
    const auto tabsFollowTheIndexes = [&]
    {
        for (int i = 0; i < tabs.getNumTabs(); ++i)
            if (testAccess (tabs).getTab (i)->getMixer() != root().FindChild (kMixer, i))
                return false;

        return true;
    };

    EXPECT_TRUE (tabsFollowTheIndexes());

    juce::StringArray shownNames, expectedNames;
    std::set<DMixer::CMxObject*> tabMixers;

    for (int i = 0; i < tabs.getNumTabs(); ++i)
    {
        shownNames.add (testAccess (tabs).getTab (i)->getNameLabel().getText());
        tabMixers.insert (testAccess (tabs).getTab (i)->getMixer());
    }

    for (const auto& [id, name] : sequence.names)
        expectedNames.add (name);

    shownNames.sort (false);
    expectedNames.sort (false);
    EXPECT_EQ (shownNames.joinIntoString (", "), expectedNames.joinIntoString (", "));
    EXPECT_EQ (tabMixers.size(), sequence.mixers.size()) << "each tab shows a mixer of its own";

    auto& section = window.getMainComponent().getInputSection();

    for (int i = tabs.getNumTabs(); --i >= 0;)
    {
        SCOPED_TRACE ("tab " + std::to_string (i));
        tabs.setSelectedTab (i);
        tabs.sendChangeMessage();
        auto* mixer = testAccess (tabs).getTab (i)->getMixer();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return window.getMixerObject() == mixer; }));
        EXPECT_EQ (tabs.getSelectedTabIndex(), i);

        const auto shown = visibleStrips (window);
        ASSERT_FALSE (shown.empty());
        const auto left = window.getLocalArea (shown.front(), shown.front()->getLocalBounds()).getX()
                          - window.getLocalArea (&section, section.getLocalBounds()).getX();
        EXPECT_GE (left, 0);
        EXPECT_LT (left, KorvalaWindow::stripWidth) << "the first strip at the left";
    }

    pictureOf (window, juce::String ("mixer_window_hot_plug_") + sequence.name);

    // A unit moved to the first place (as a tab dragged onto the first tab moves it) takes the first tab of its
    // kind, and the tabs still follow the indexes.
    CMxBase* firstOfKind = nullptr;
    CMxBase* lastOfKind = nullptr;

    for (int i = 0; i < tabs.getNumTabs(); ++i)
        if (auto* mixer = BlockSupport::asBase (testAccess (tabs).getTab (i)->getMixer());
            mixer->GetIntValue (kPropMixerTypeId) != kMixerTypeM64)
            (firstOfKind == nullptr ? firstOfKind : lastOfKind) = mixer;

    ASSERT_NE (lastOfKind, nullptr);
    ASSERT_EQ (lastOfKind->SetIntValue (kPropMultiUnitOrder, firstOfKind->GetIntValue (kPropMultiUnitOrder), 0),
               kMxSuccess);
    EXPECT_TRUE (pumpMessagesUntil (tabsFollowTheIndexes));

    for (int i = 0; i < tabs.getNumTabs(); ++i)
        if (auto* mixer = BlockSupport::asBase (testAccess (tabs).getTab (i)->getMixer());
            mixer->GetIntValue (kPropMixerTypeId) != kMixerTypeM64)
        {
            EXPECT_EQ (mixer, lastOfKind) << "the moved unit's tab first of its kind";
            break;
        }
}

INSTANTIATE_TEST_SUITE_P (HotPlugs, MixerWindowHotPlugTest, ::testing::ValuesIn (HotPlugSequence::all()),
                          [] (const auto& info) { return info.param.name; });

// A mixer without a unit takes no name: its tab shows the name the mixer holds, not the one typed.
TEST_F (MixerWindowTest, ATabShowsTheNameItsMixerHoldsWhenARenameIsRefused)
{
    startUnits (kTalvern, 1);
    ASSERT_EQ (postCommand (root(), { { "command", "addMixer" }, { "type", 1 } }), kMxSuccess);
    ASSERT_EQ (mixers().size(), 2u);
    auto* tabs = testAccess (openWindow()).getTabBar();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return tabs->getNumTabs() == 2; }));

    MixerTabComponent* sessionOnlyTab = nullptr;

    for (int i = 0; i < tabs->getNumTabs(); ++i)
        if (auto* mixer = BlockSupport::asBase (testAccess (*tabs).getTab (i)->getMixer());
            MixerServer::ClassifyHwId ((uint64_t) mixer->GetInt64Value (kPropDeviceHwID)) == kHwIdSessionOnly)
            sessionOnlyTab = testAccess (*tabs).getTab (i);

    ASSERT_NE (sessionOnlyTab, nullptr);
    auto* mixer = BlockSupport::asBase (sessionOnlyTab->getMixer());
    const auto held = mixer->GetStringValue (kPropDeviceName);

    sessionOnlyTab->startRenaming();
    sessionOnlyTab->getNameLabel().setText ("Booth", juce::sendNotificationSync);
    EXPECT_EQ (mixer->GetStringValue (kPropDeviceName), held);
    EXPECT_EQ (sessionOnlyTab->getNameLabel().getText(), held);
}

TEST_F (MixerWindowTest, WidthKeepsToWholeStripsAndHeightToTheContent)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();
    const auto border = window.getContentComponentBorder();
    const auto fixed = window.getFixedWidth();
    const auto frame = fixed + border.getLeftAndRight();

    // 112 pixels hold one strip (a fraction of 0.49), 113 hold two.
    for (auto [room, strips] : { std::pair { 112, 1 }, std::pair { 113, 2 }, std::pair { 75 * 3, 3 } })
    {
        window.setSnappedWidth (frame + room);
        EXPECT_EQ (window.getWidth(), frame + 75 * strips - 1) << room;
    }

    // Never wider than every strip, nor than the desktop.
    window.setSnappedWidth (20000);
    const auto widest = window.getWidth() - border.getLeftAndRight();
    const auto desktop = juce::Desktop::getInstance().getDisplays().getTotalBounds (true).getWidth();
    EXPECT_LE (widest, window.getFullWidth());
    EXPECT_GT (widest + 75, std::min (window.getFullWidth(), desktop - border.getLeftAndRight()));
    EXPECT_EQ ((widest + 1 - fixed) % 75, 0);

    // A user drag of the height: at least 259, at most the content.
    auto& constrainer = testAccess (window).getBoundsConstrainer();
    const auto tallest = window.getContentHeight() + border.getTopAndBottom();

    for (auto [asked, expected] :
         { std::pair { 200, 259 }, std::pair { 400, 400 }, std::pair { tallest + 300, tallest } })
    {
        juce::Rectangle<int> bounds (0, 0, window.getWidth(), asked);
        constrainer.checkBounds (bounds, window.getBounds(), { 0, 0, 4000, 4000 }, false, false, true, false);
        EXPECT_EQ (bounds.getHeight(), expected) << asked;
    }

    // A drag of the right edge snaps to whole strips, applied again when the drag ends.
    juce::Rectangle<int> bounds (0, 0, frame + 200, 500);
    constrainer.checkBounds (bounds, window.getBounds(), { 0, 0, 4000, 4000 }, false, false, false, true);
    EXPECT_EQ (bounds.getWidth(), frame + 75 * 3 - 1);
    EXPECT_EQ (testAccess (constrainer).getPendingWidth(), bounds.getWidth());
}

// The wheel over the strips scrolls a window shorter than its content up and down, as over the master section;
// turned sideways, or with Shift, it scrolls the strips. In a window that shows the whole height it scrolls the
// strips either way.
TEST_F (MixerWindowTest, TheWheelOverTheStripsScrollsAShortWindowUpAndDown)
{
    auto& window = openNarrowWindow();
    auto& strips = testAccess (window.getMainComponent()).getInputViewport();
    const auto full = window.getContentHeight() + window.getContentComponentBorder().getTopAndBottom();
    window.setSize (window.getWidth(), 500);
    window.setScrollPosition (0.0, 0.0);
    const juce::Point<float> centre (100.0f, 100.0f);

    const auto turn = [&] (float deltaX, float deltaY, juce::ModifierKeys modifiers = {})
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaX = deltaX;
        wheel.deltaY = deltaY;
        strips.mouseWheelMove (mouseEventOn (strips, centre, centre, modifiers), wheel);
        return window.getScrollPosition();
    };

    const auto down = turn (0.0f, -0.5f);
    EXPECT_GT (down.y, 0.0) << "up and down scrolls the window";
    EXPECT_EQ (down.x, 0.0);
    const auto sideways = turn (-0.5f, 0.0f);
    EXPECT_GT (sideways.x, 0.0) << "sideways scrolls the strips";
    EXPECT_EQ (sideways.y, down.y);
    const auto shifted = turn (0.0f, -0.5f, juce::ModifierKeys::shiftModifier);
    EXPECT_GT (shifted.x, sideways.x) << "Shift scrolls the strips";
    EXPECT_EQ (shifted.y, down.y);

    window.setSize (window.getWidth(), full);
    window.setScrollPosition (0.0, 0.0);
    pumpPendingMessages(); // the scroll bars move the views they belong to asynchronously
    const auto whole = turn (0.0f, -0.5f);
    EXPECT_GT (whole.x, 0.0) << "nothing to scroll up and down: the strips move";
    EXPECT_EQ (whole.y, 0.0);
}

// Tooltips ask the window system where the pointer is several times a second; a window the pointer is away from,
// or rests still over with no tip to show, asks nothing.
TEST_F (MixerWindowTest, TooltipsFollowThePointerOnlyWhileItMovesOverTheWindow)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    // Whether the tooltips follow the pointer is read as the move returns, before the loop runs: a loaded machine
    // can take longer than the rest to pump what a move brings, and a rest that ends then rightly stops them.
    const auto move = [&] (juce::Point<float> where)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, where, {},
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        const auto following = window.isFollowingPointer();
        pumpPendingMessages();
        return following;
    };

    EXPECT_FALSE (move ({ -50.0f, -50.0f }));
    EXPECT_FALSE (window.isFollowingPointer()) << "the pointer was never over the window";

    const auto inside = window.getLocalBounds().getCentre().toFloat();
    EXPECT_TRUE (move (inside));
    EXPECT_TRUE (move (inside + juce::Point<float> (40.0f, 30.0f))) << "moving between parts of the window";

    move ({ -50.0f, -50.0f });
    EXPECT_FALSE (window.isFollowingPointer()) << "the pointer left the window";

    // A place whose part of the window has no tip of its own, so none shows while the pointer rests there.
    const auto hasTip = [] (juce::Component* part)
    {
        auto* client = dynamic_cast<juce::TooltipClient*> (part);
        return client != nullptr && client->getTooltip().isNotEmpty();
    };
    auto quiet = inside;

    for (int y = 5; y < window.getHeight(); y += 10)
        if (auto* part = window.getComponentAt (window.getWidth() / 2, y); part != nullptr && ! hasTip (part))
        {
            quiet = { (float) (window.getWidth() / 2), (float) y };
            break;
        }

    ASSERT_TRUE (move (quiet));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return ! window.isFollowingPointer(); }, 15000)) << "the pointer rests";
    EXPECT_TRUE (move (quiet + juce::Point<float> (2.0f, 0.0f))) << "the pointer moves again";
}

TEST_F (MixerWindowTest, TheWindowIsNeverWiderThanTheDesktop)
{
    startUnits (kT16, 2);
    auto& window = openWindow();
    const auto desktop = juce::Desktop::getInstance().getDisplays().getTotalBounds (true).getWidth();
    const auto border = window.getContentComponentBorder().getLeftAndRight();
    ASSERT_GT (window.getFullWidth() + border, desktop) << "more strips than the desktop holds";

    // Whole strips, the most that fit: on opening, when asked for more, and at the end of a corner drag.
    const auto fitsTheDesktop = [&] (int width)
    {
        const auto strips = width - border - window.getFixedWidth() + 1;
        EXPECT_LE (width, desktop);
        EXPECT_GT (width + 75, desktop);
        EXPECT_EQ (strips % 75, 0) << width;
    };

    fitsTheDesktop (window.getWidth());
    window.setSnappedWidth (20000);
    fitsTheDesktop (window.getWidth());

    auto& constrainer = testAccess (window).getBoundsConstrainer();
    juce::Rectangle<int> bounds (0, 0, desktop + 40, 500);
    constrainer.checkBounds (bounds, window.getBounds(), { 0, 0, 8000, 4000 }, false, false, true, true);
    fitsTheDesktop (bounds.getWidth());
    constrainer.resizeEnd();
    fitsTheDesktop (window.getWidth());
    pictureOf (window, "mixer-window-desktop-width");
}

TEST_F (MixerWindowTest, FitToScreenTogglesWithTheFormerBoundsUntilMoved)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();
    window.setBounds (200, 150, 900, 600);
    const auto start = window.getBounds();
    const auto area = juce::Desktop::getInstance().getDisplays().getDisplayForRect (start)->userArea;

    window.fitToScreen();
    EXPECT_EQ (window.getPosition(), area.getPosition());
    EXPECT_LE (window.getWidth(), area.getWidth());
    EXPECT_EQ (window.getPreFitBounds(), start);

    window.fitToScreen();
    EXPECT_EQ (window.getBounds(), start);

    // Moved after a fit, the window forgets where it was before: the next fit fits again.
    window.fitToScreen();
    window.setTopLeftPosition (area.getX() + 40, area.getY() + 30);
    EXPECT_TRUE (window.getPreFitBounds().isEmpty());
    const auto moved = window.getBounds();
    window.fitToScreen();
    EXPECT_EQ (window.getPosition(), area.getPosition());
    EXPECT_EQ (window.getPreFitBounds(), moved);
}

TEST_F (MixerWindowTest, MaximiseShowsTheStripsAloneAndTogglesBack)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();
    window.setVisible (true);
    window.setBounds (200, 150, 900, 400);
    const auto start = window.getBounds();
    const auto area = juce::Desktop::getInstance().getDisplays().getDisplayForRect (start)->userArea;
    auto* maximise = window.getMaximiseButton();
    ASSERT_NE (maximise, nullptr);

    for (int round = 0; round < 2; ++round)
    {
        maximise->triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return window.getBounds() != start; }));
        EXPECT_EQ (window.getPosition(), area.getPosition());
        EXPECT_EQ (window.getHeight(), window.getContentHeight() + window.getContentComponentBorder().getTopAndBottom())
            << "no room below the strips";
        EXPECT_EQ (window.getWidth(), window.limitToDesktop (window.getContentComponentBorder().getLeftAndRight()
                                                             + window.getFullWidth() - 1));

        maximise->triggerClick();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return window.getBounds() == start; })) << window.getBounds().toString();
    }
}

TEST_F (MixerWindowTest, ClosingStoresTheGeometryThatOpeningRestores)
{
    startUnits (kTalvern, 1);
    auto* window = &openWindow();
    // A width that leaves the window inside the screen from x 120: a window that would reach past the screen's
    // edge is moved back into it.
    window->setBounds (120, 80, 800, 500);
    windows->closeMixerWindow();
    EXPECT_EQ (testAccess (*windows).getMixerWindow(), nullptr);
    EXPECT_EQ (settings->getIntValue ("KorvalaWindowXPosition"), 120);
    EXPECT_EQ (settings->getIntValue ("KorvalaWindowYSize"), 500);
    const auto width = settings->getIntValue ("KorvalaWindowXSize");

    window = &openWindow();
    EXPECT_EQ (window->getBounds(), juce::Rectangle<int> (120, 80, width, 500));

    // Folded to 150 pixels, the window keeps its position but not that size.
    window->setBounds (300, 90, window->getWidth(), 150);
    windows->closeMixerWindow();
    EXPECT_EQ (settings->getIntValue ("KorvalaWindowXPosition"), 300);
    EXPECT_EQ (settings->getIntValue ("KorvalaWindowYSize"), 500);

    // A place beyond the desktop falls back to its left edge.
    settings->setValue ("KorvalaWindowXPosition", 5000);
    window = &openWindow();
    EXPECT_EQ (window->getX(), 0);
    EXPECT_EQ (window->getY(), 90);
    EXPECT_TRUE (window->isShowing()) << "a window of its own on the desktop";
    EXPECT_NE (window->getPeer(), nullptr);

    // A kept place that is no number is not used, never a prefix of it: the window opens where an unkept one does.
    windows->closeMixerWindow();
    settings->setValue ("KorvalaWindowXPosition", "290abc");
    window = &openWindow();
    EXPECT_EQ (window->getX(), 0);
    EXPECT_EQ (window->getHeight(), 500) << "the settings that read are still used";
}

TEST_F (MixerWindowTest, ASessionReloadShowsLoadingAndBindsTheWindowAgain)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();
    auto& content = window.getMainComponent();

    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateClearing, 0), kMxSuccess);
    EXPECT_TRUE (testAccess (content).isShowingLoadingOverlay());
    EXPECT_EQ (window.getMixerObject(), nullptr);
    EXPECT_EQ (testAccess (content.getInputSection()).getNumStrips(), 0);

    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    EXPECT_FALSE (testAccess (content).isShowingLoadingOverlay());
    EXPECT_EQ (window.getMixerObject(), &mixerAt (0));
    EXPECT_GT (testAccess (content.getInputSection()).getNumStrips(), 0);
    EXPECT_FALSE (visibleStrips (window).empty());

    // The title follows the session's name.
    CMxValueBuffer name;
    CMxValueBuffer::PutString (name.data(), "/home/someone/Sessions/Late Night.vexamix");
    EXPECT_EQ (root().SetPropertyValue (kPropSessionGetName, name.data(), 0), kMxSuccess);
    EXPECT_EQ (window.getName(), "Korvala: Late Night");

    // A window opened on the loaded session has its title from the start.
    windows->closeMixerWindow();
    EXPECT_EQ (openWindow().getName(), "Korvala: Late Night");

    // A new session has no file yet.
    ASSERT_EQ (postCommand (root(), { { "command", "newSession" } }), kMxSuccess);
    EXPECT_TRUE (sessionName().isEmpty());
    EXPECT_EQ (testAccess (*windows).getMixerWindow()->getName(), "Korvala: Untitled");
}

TEST_F (MixerWindowTest, TheLoadingNoticeIsOnScreenBeforeTheReloadRuns)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();
    auto& content = window.getMainComponent();
    const auto whole = window.getScreenBounds();
    const auto notice = content.getScreenBounds().reduced (40).withHeight (60) - whole.getPosition();
    ASSERT_FALSE (grabScreenArea (whole).isNull());

    // A reload into the mixers there are only announces loading; one that rebuilds them clears them too.
    for (const auto state : { kMixerStateLoading, kMixerStateClearing })
    {
        // What a menu or dialog that just closed left on the window, before the window hears of it.
        const auto stale = juce::Colour (0xffff00ff);
        paintScreenArea (whole.withHeight (120), stale);

        // The reload holds the message thread from here on: no message is pumped before the screen is read.
        EXPECT_EQ (root().SetIntValue (kPropMixerState, state, 0), kMxSuccess);
        const auto screen = grabScreenAreaAsItIs (whole);
        pictureOf (window, "mixer-window-loading");
        int covered = 0, samples = 0, left = 0;

        for (int y = 0; y < screen.getHeight(); y += 5)
            for (int x = 0; x < screen.getWidth(); x += 5)
            {
                const auto pixel = screen.getPixelAt (x, y);
                left += pixel == stale ? 1 : 0;

                if (notice.contains (x, y))
                {
                    ++samples;
                    covered += pixel == juce::Colour::fromRGB (42, 42, 42) ? 1 : 0;
                }
            }

        EXPECT_GT (covered, samples * 9 / 10) << state;
        EXPECT_EQ (left, 0) << state;
        EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
        EXPECT_FALSE (testAccess (content).isShowingLoadingOverlay());
        pumpPendingMessages();
    }
}

TEST_F (MixerWindowTest, StereoLinkButtonsLinkPairsUnlessAHiZJackIsInUse)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();
    auto& section = window.getMainComponent().getInputSection();
    auto* button = testAccess (section).getLinkButton (0);
    ASSERT_NE (button, nullptr);
    auto& first = *mixerAt (0).FindChild (kInput, 0);
    auto& second = *mixerAt (0).FindChild (kInput, 1);
    ASSERT_FALSE (first.GetBoolValue (kPropStereo));

    EXPECT_EQ (second.SetBoolValue (kPropHiZ, true, 0), kMxSuccess);
    click (*button);
    EXPECT_FALSE (first.GetBoolValue (kPropStereo));
    EXPECT_FALSE (button->getToggleState());

    EXPECT_EQ (second.SetBoolValue (kPropHiZ, false, 0), kMxSuccess);
    click (*button);
    EXPECT_TRUE (first.GetBoolValue (kPropStereo));
    EXPECT_TRUE (button->getToggleState());

    // The pair shows as one strip named for both inputs, with its button centred under it.
    auto* strip = testAccess (section).getStrip (0);
    EXPECT_TRUE (strip->isVisible());
    EXPECT_FALSE (testAccess (section).getStrip (1)->isVisible());
    EXPECT_EQ (testAccess (*strip).getFaderBlock()->getNameLabel().getText(), "ANALOG 1/2");
    EXPECT_EQ (button->getBounds().getCentreX(), strip->getBounds().getCentreX());
    EXPECT_EQ (testAccess (section).getStrip (2)->getX(), strip->getRight());

    // Its strip has the pair's two pan knobs and meters, also when the strips are made again for a linked pair:
    // here a second unit plugged in, whose strips join the row.
    const auto showsThePair = [&]
    {
        auto& fader = *testAccess (*testAccess (section).getStrip (0)).getFaderBlock();
        return testAccess (section).getStrip (0)->getMixerObject() == mixerAt (0).FindChild (kInput, 0)
               && testAccess (fader).getLeftPanKnob()->isVisible() && testAccess (fader).getRightMeter().isVisible()
               && ! testAccess (fader).getPanKnob()->isVisible() && ! testAccess (fader).getMonoMeter().isVisible();
    };
    EXPECT_TRUE (showsThePair());
    setUnits ({ makeUnit (32768, kTalvern), makeUnit (32769, kTalvern) });
    tickSecond();
    ASSERT_TRUE (
        pumpMessagesUntil ([&] { return mixers().size() == 2u && testAccess (section).getStrip (8) != nullptr; }));
    ASSERT_TRUE (mixerAt (0).FindChild (kInput, 0)->GetBoolValue (kPropStereo));
    EXPECT_TRUE (showsThePair());
    pictureOf (window, "mixer_window_linked_pair_after_plug");
}

TEST_F (MixerWindowTest, MixMergeShowsEveryUnitsStripsInOneRow)
{
    // Two units of one type are merged: one row of strips, unit by unit, under tabs that all look selected.
    startUnits (kTalvern, 2);
    ASSERT_TRUE (root().GetBoolValue (kPropMixMerge));
    auto& window = openWindow();
    auto& section = window.getMainComponent().getInputSection();
    const auto first = mixerAt (0).NumChildrenOfType (kInput);

    EXPECT_EQ (testAccess (section).getNumInputs(), first + mixerAt (1).NumChildrenOfType (kInput));
    EXPECT_EQ (testAccess (section).getNumStrips(), testAccess (section).getNumInputs());
    auto shown = visibleStrips (window);
    ASSERT_FALSE (shown.empty());
    EXPECT_EQ (BlockSupport::mixerAbove (shown.front()->getMixerObject()), &mixerAt (0));
    EXPECT_EQ (BlockSupport::mixerAbove (shown.back()->getMixerObject()), &mixerAt (1));
    EXPECT_EQ (testAccess (window).getTabBar()->getWidth(), 121 + 91);
}

TEST_F (MixerWindowTest, MenusAndTheCloseButtonGoThroughTheApplicationsCommands)
{
    // The application's side: a command target that closes the window as the application does.
    struct Application : juce::ApplicationCommandTarget
    {
        explicit Application (KorvalaWindowManager*& m)
            : manager (m)
        {
        }
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }

        void getAllCommands (juce::Array<juce::CommandID>& ids) override
        {
            ids.addArray (
                { 0x1001, 0x2104, 0x2100, 0x2101, 0x2102, 0x3000, 0x3001, 0x4000, 0x5000, 0x5001, 0x5002, 0x5003 });
        }

        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            info.setInfo (id == 0x3000 ? "Undo" : "Command " + juce::String::toHexString (id), {}, "Test", 0);

            if (id == 0x3000)
                info.addDefaultKeypress ('z', juce::ModifierKeys::commandModifier);
        }

        bool perform (const InvocationInfo& info) override
        {
            performed.add (info.commandID);

            if (info.commandID == 0x5001)
                manager->closeMixerWindow();

            return true;
        }

        KorvalaWindowManager*& manager;
        juce::Array<int> performed;
    };

    startUnits (kTalvern, 1);
    juce::ApplicationCommandManager commands;
    KorvalaWindowManager* managerInUse = nullptr;
    Application application (managerInUse);
    commands.registerAllCommandsForTarget (&application);
    commands.setFirstCommandTarget (&application);
    windows = std::make_unique<KorvalaWindowManager> (&commands, [this] { return settings.get(); });
    managerInUse = windows.get();

    auto& window = openWindow();
    EXPECT_EQ (window.getMenuBarNames(), juce::StringArray ({ "File", "Edit", "View", "Metering", "Window" }));
    // The File menu's session commands, a separator (id 0) and the application's Quit.
    std::vector<int> fileItems;

    const auto file = window.getMenuForIndex (0, "File");

    for (juce::PopupMenu::MenuItemIterator it (file); it.next();)
        fileItems.push_back (it.getItem().itemID);

    EXPECT_EQ (fileItems, (std::vector<int> { 0x2104, 0x2100, 0x2101, 0x2102, 0, 0x1001 }));

    const auto edit = window.getMenuForIndex (1, "Edit");
    juce::PopupMenu::MenuItemIterator item (edit);
    ASSERT_TRUE (item.next());
    EXPECT_EQ (item.getItem().text, "Undo");
    EXPECT_EQ (item.getItem().commandManager, &commands);

    EXPECT_EQ (item.getItem().itemID, 0x3000);

    window.closeButtonPressed();
    EXPECT_FALSE (window.isVisible());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*windows).getMixerWindow() == nullptr; }));
    EXPECT_TRUE (application.performed.contains (0x5001));
    EXPECT_NE (testAccess (*windows).getKeptWindowState(), nullptr);
    windows.reset();
}

namespace
{
/** A mouse event on the tab bar at an x position, as the framework delivers them. */
juce::MouseEvent mouseAt (juce::Component& bar, int x, juce::ModifierKeys mods, int clicks = 1, bool dragged = false)
{
    return { juce::Desktop::getInstance().getMainMouseSource(),
             juce::Point<float> ((float) x, 10.0f),
             mods,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &bar,
             &bar,
             juce::Time::getCurrentTime(),
             juce::Point<float> ((float) x, 10.0f),
             juce::Time::getCurrentTime(),
             clicks,
             dragged };
}
} // namespace

TEST_F (MixerWindowTest, TabsAreClickedAndDraggedWithTheMouse)
{
    setUnits ({ makeUnit (32768, kTalvern), makeUnit (32769, kT16) });
    start();
    tickSecond();
    auto& window = openWindow();
    auto& tabs = *testAccess (window).getTabBar();
    ASSERT_EQ (tabs.getNumTabs(), 2);
    const auto left = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto xOf = [&] (int tab) { return testAccess (tabs).getTab (tab)->getBounds().getCentreX(); };

    // Only the tabs take clicks.
    EXPECT_TRUE (tabs.hitTest (xOf (1), 5));
    EXPECT_FALSE (tabs.hitTest (tabs.getWidth() + 5, 5));

    // A click selects a unit.
    tabs.mouseDown (mouseAt (tabs, xOf (1), left));
    tabs.mouseUp (mouseAt (tabs, xOf (1), {}));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return window.getMixerObject() == &mixerAt (1); }));
    EXPECT_EQ (tabs.getSelectedTabIndex(), 1);

    // A drag onto another tab asks first; "Cancel" leaves the order.
    const auto orderOf = [] (int mixer) { return mixerAt (mixer).GetIntValue (kPropMultiUnitOrder); };
    const auto before = orderOf (0);
    const auto questions = [this] { return countPrompts (ScriptedPromptService::Kind::question, "Korvala"); };
    testAccess (*prompts).answerQuestion (1);
    tabs.mouseDown (mouseAt (tabs, xOf (0), left));
    tabs.mouseDrag (mouseAt (tabs, xOf (1), left, 1, true));
    EXPECT_TRUE (testAccess (tabs).getMoveIndicator().isVisible());
    tabs.mouseUp (mouseAt (tabs, xOf (1), {}, 1, true));
    EXPECT_EQ (questions(), 1);
    EXPECT_EQ (orderOf (0), before);
    EXPECT_FALSE (testAccess (tabs).getMoveIndicator().isVisible());

    // A drag onto the tab itself asks nothing.
    tabs.mouseDown (mouseAt (tabs, xOf (0), left));
    tabs.mouseDrag (mouseAt (tabs, xOf (0) + 3, left, 1, true));
    tabs.mouseUp (mouseAt (tabs, xOf (0) + 3, {}, 1, true));
    EXPECT_EQ (questions(), 1);

    // A double-click opens the name editor.
    tabs.mouseUp (mouseAt (tabs, xOf (0), {}, 2));
    EXPECT_TRUE (testAccess (tabs).getTab (0)->getNameLabel().isBeingEdited());
    testAccess (tabs).getTab (0)->getNameLabel().hideEditor (true);
}

// The tab menu takes the keyboard while it shows. When the window has it back, it gives it to what had it before
// the menu: the tab's dot, or its name once editable, focused by the click that opened the menu. The name editor
// the menu opened must keep it for what the user types.
TEST_F (MixerWindowTest, RenameFromTheTabMenuTakesWhatIsTyped)
{
    setUnits ({ makeUnit (32768, kTalvern), makeUnit (32769, kT16) });
    start();
    tickSecond();
    auto& window = openWindow();
    window.setVisible (true);
    auto& tab = *testAccess (*testAccess (window).getTabBar()).getTab (0);

    for (const auto* typed : { "Booth", "Stage" })
    {
        juce::Component* focusedBeforeTheMenu =
            juce::String (typed) == "Booth" ? static_cast<juce::Component*> (&testAccess (tab).getStatusIndicator())
                                            : &tab.getNameLabel();
        tab.performTabMenuItem (MixerTabComponent::renameItem);
        auto* editor = tab.getNameLabel().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);

        focusedBeforeTheMenu->grabKeyboardFocus();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->hasKeyboardFocus (false); })) << typed;

        // Keys go to the component that has the keyboard.
        for (auto character : juce::String (typed) + "\r")
            if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
                focused->keyPressed (character == '\r' ? juce::KeyPress (juce::KeyPress::returnKey)
                                                       : juce::KeyPress ((int) character, {}, character));

        EXPECT_TRUE (pumpMessagesUntil ([&] { return ! tab.getNameLabel().isBeingEdited(); }));
        EXPECT_EQ (mixerAt (0).GetStringValue (kPropDeviceName), typed);
    }

    pictureOf (*testAccess (window).getTabBar(), "mixer_tabs_renamed");
}

TEST_F (MixerWindowTest, TheVirtualFilterComesAndGoesWithTheSampleRate)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();
    ASSERT_EQ (window.getViewFilterName (3), "Virtual");
    window.toggleViewFilter (3);
    ASSERT_FALSE (window.isViewFilterEnabled (3));

    EXPECT_EQ (root().SetIntValue (kPropSampleRate, 176400, 0), kMxSuccess);
    ASSERT_TRUE (pumpMessagesUntil ([] { return root().GetIntValue (kPropSampleRate) == 176400; }));
    EXPECT_EQ (window.getNumViewFilters(), 3);
    EXPECT_EQ (countStripsOfIOType (window, 7), 0);

    // Back at 96 kHz the filter returns, switched on again.
    EXPECT_EQ (root().SetIntValue (kPropSampleRate, 96000, 0), kMxSuccess);
    ASSERT_TRUE (pumpMessagesUntil ([] { return root().GetIntValue (kPropSampleRate) == 96000; }));
    ASSERT_EQ (window.getNumViewFilters(), 4);
    EXPECT_TRUE (window.isViewFilterEnabled (3));
    EXPECT_GT (countStripsOfIOType (window, 7), 0);
}

TEST_F (MixerWindowTest, ThePluginEditorsMarginIsEmpty)
{
    startUnits (kTalvern, 1);
    openWindow();
    const ScopedInstall editorMaker (&VexaHost::setEditorMaker, &VexaPluginEditor::create);
    MixerPluginManager::deleteInstance(); // made again over this test's home, where the catalogue is
    auto plugin = MixerPluginManager::getInstance()->CreatePluginByName ("EQ");
    ASSERT_NE (plugin, nullptr);
    bool existed = false;
    auto* window = PluginWindow::GetWindowFor (plugin.get(), 100, 100, existed);
    ASSERT_NE (window, nullptr);
    window->setVisible (true);
    const auto picture = pictureOf (*window, "plugin-editor");

    // Left of the parameter names the editor shows its background only: no lines, no ticks.
    const auto content = window->getContentComponent()->getBoundsInParent();
    int marks = 0;

    for (int y = content.getY() + 4; y < content.getBottom() - 4; ++y)
        for (int x = content.getX() + 4; x < content.getX() + 30; ++x)
            marks += picture.getPixelAt (x, y) != picture.getPixelAt (content.getX() + 3, y) ? 1 : 0;

    EXPECT_EQ (marks, 0);
    PluginWindow::CloseAll();
    MixerPluginManager::DeletePlugin (std::move (plugin));
}

TEST_F (MixerWindowTest, AMovingMeterRepaintsWhatMovedAloneAndShowsWhatTheWindowShowedThere)
{
    startUnits (kTalvern, 1);
    auto& window = openWindow();
    auto& section = window.getMainComponent().getInputSection();
    auto* strip = testAccess (section).getStrip (0);
    auto* neighbour = testAccess (section).getStrip (1);
    ASSERT_TRUE (strip != nullptr && neighbour != nullptr);

    // The strip, and above the neighbour's meters a part of it that nothing here repaints, in one screen area.
    const auto stripArea = strip->getScreenBounds();
    const auto area = stripArea.getUnion (neighbour->getScreenBounds().withHeight (100));
    const auto inArea = [&] (juce::Rectangle<int> r) { return r - area.getPosition(); };
    const auto quietArea = inArea (neighbour->getScreenBounds().withHeight (100));

    // Every other meter of the strip may move with the simulated units meanwhile; only the rest must stay.
    juce::RectangleList<int> meters;

    for (auto* block : strip->getChildren())
        for (auto* c : block->getChildren())
            if (dynamic_cast<VexaAudioMeterCompBase*> (c) != nullptr && c->isShowing())
                meters.add (inArea (c->getScreenBounds()));

    const auto marker = juce::Colour::fromRGB (255, 0, 255);
    const auto markedEverywhere = [&] (const juce::Image& image, juce::Rectangle<int> r)
    {
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                if (image.getPixelAt (x, y) != marker)
                    return false;

        return true;
    };

    // The fader's level meter, and a send's small meter whose art lets the strip show through.
    auto* fader = testAccess (*strip).getFaderBlock();
    auto& faderMeter = testAccess (*fader).getMonoMeter().isShowing() ? testAccess (*fader).getMonoMeter()
                                                                      : testAccess (*fader).getLeftMeter();

    for (VexaAudioMeterCompBase* meter :
         { (VexaAudioMeterCompBase*) &faderMeter,
           (VexaAudioMeterCompBase*) testAccess (*strip->getSendBlock (0)).getLeftMeter() })
    {
        SCOPED_TRACE (meter->getName());
        ASSERT_TRUE (meter->isShowing());
        const auto meterArea = inArea (meter->getScreenBounds());
        ASSERT_TRUE (meters.containsRectangle (meterArea));

        // The whole window paints again, over the marker of the meter before.
        window.repaint();
        meter->setLevel (-20.0f);
        const auto low = grabScreenArea (area);
        ASSERT_FALSE (low.isNull());
        meter->setLevel (-5.0f);
        const auto high = grabScreenArea (area);

        // A marker painted behind the window's back stays wherever the window does not paint again. The X
        // server may have the whole window repainted now and then (a window just opened is exposed again),
        // which the neighbour's quiet part shows: such a round is tried again.
        juce::Image after;
        ASSERT_TRUE (pumpMessagesUntil (
            [&]
            {
                meter->setLevel (-5.0f);
                grabScreenArea (area);
                paintScreenArea (area, marker);
                meter->setLevel (-20.0f);
                after = grabScreenArea (area);
                return markedEverywhere (after, quietArea);
            }));

        // Where the move changed the picture the meter shows exactly what the window showed at -20 dB; the rest
        // of it may keep the marker.
        int wrongInMeter = 0, repaintedInMeter = 0, repaintedElsewhere = 0;

        for (int y = 0; y < stripArea.getHeight(); ++y)
            for (int x = 0; x < stripArea.getWidth(); ++x)
            {
                const auto pixel = after.getPixelAt (x, y);

                if (meterArea.contains (x, y))
                {
                    const auto changed = high.getPixelAt (x, y) != low.getPixelAt (x, y);
                    wrongInMeter += pixel != low.getPixelAt (x, y) && (changed || pixel != marker) ? 1 : 0;
                    repaintedInMeter += pixel != marker ? 1 : 0;
                }
                else if (! meters.containsPoint ({ x, y }))
                {
                    repaintedElsewhere += pixel != marker ? 1 : 0;
                }
            }

        EXPECT_EQ (wrongInMeter, 0) << "the meter shows what the whole window showed there";
        EXPECT_GT (repaintedInMeter, 0);
        EXPECT_LT (repaintedInMeter, meterArea.getWidth() * meterArea.getHeight()) << "only the moved part repaints";
        EXPECT_EQ (repaintedElsewhere, 0) << "the strip beneath the meter was painted again";
    }
}

// The window's meters read their values after each tick, and only where the screen shows them: a strip scrolled
// out of view and a hidden read-out do no work, and the mixer tells the window nothing of its meters.
TEST_F (MixerWindowTest, OnlyMetersOnScreenReadTheirValues)
{
    auto& window = openNarrowWindow();
    auto& section = window.getMainComponent().getInputSection();
    auto& viewport = testAccess (window.getMainComponent()).getInputViewport();

    // The first strip shows, the last one lies beyond the viewport's right edge.
    auto* shown = testAccess (section).getStrip (0);
    auto* hidden = testAccess (section).getStrip (testAccess (section).getNumStrips() - 1);
    ASSERT_TRUE (shown->isShowing() && hidden->isShowing());
    ASSERT_TRUE (VisibleMeterFeed::TestAccess::isOnScreen (*testAccess (*shown).getFaderBlock()));
    ASSERT_FALSE (VisibleMeterFeed::TestAccess::isOnScreen (*testAccess (*hidden).getFaderBlock()));

    for (auto* meter : CMxBase::ChildrenOf (BlockSupport::asBase (shown->getMixerObject()), kMeter))
        for (const auto id : { kPropMeterLevel, kPropMeterPeakLevel, kPropMeterClip })
            EXPECT_FALSE (meter->HasPropertyChangeCallbacks (id)) << "nothing follows the meter objects";

    for (const auto id : { kPropMeterLevel, kPropMeterLevel2, kPropMeterPeakLevel, kPropMeterPeakLevel2, kPropMeterClip,
                           kPropMeterClip2 })
        EXPECT_FALSE (BlockSupport::asBase (shown->getMixerObject())->HasPropertyChangeCallbacks (id))
            << "nothing follows the channel's meter values";

    // A level on both inputs reaches the meter that shows only.
    const auto feed = [] (InputStripComponent& strip, float raw)
    {
        auto* input = dynamic_cast<CMxInput*> (BlockSupport::asBase (strip.getMixerObject()));
        ASSERT_NE (input, nullptr);
        input->UpdateMetersMono (1000, raw, 1000, 1000);
    };
    const auto meterOf = [] (InputStripComponent& strip) -> VexaAudioMeterCompBase&
    {
        auto* fader = testAccess (strip).getFaderBlock();
        return testAccess (*fader).getMonoMeter().isVisible() ? testAccess (*fader).getMonoMeter()
                                                              : testAccess (*fader).getLeftMeter();
    };
    const auto hiddenBefore = testAccess<VexaAudioMeterCompBase> (meterOf (*hidden)).getLevel();
    const auto labelBefore = testAccess (*testAccess (*shown).getFaderBlock()).getMeterLabel().getText();
    ASSERT_FALSE (testAccess (*testAccess (*shown).getFaderBlock()).getMeterLabel().isVisible());

    feed (*shown, 0.5f);
    feed (*hidden, 0.5f);
    VisibleMeterFeed::refreshShowingBlocks();

    const auto level = BlockSupport::asBase (shown->getMixerObject())->GetFloatValue (kPropMeterLevel);
    ASSERT_GT (level, -20.0f);
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (meterOf (*shown)).getLevel(), level);
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (meterOf (*hidden)).getLevel(), hiddenBefore)
        << "a strip out of view reads nothing";
    EXPECT_EQ (testAccess (*testAccess (*shown).getFaderBlock()).getMeterLabel().getText(), labelBefore)
        << "a hidden read-out changes not";

    // Scrolled into view, the strip shows its meter from the next round on; the first one no longer reads.
    viewport.setViewPosition (hidden->getRight(), 0);
    ASSERT_TRUE (VisibleMeterFeed::TestAccess::isOnScreen (*testAccess (*hidden).getFaderBlock()));
    ASSERT_FALSE (VisibleMeterFeed::TestAccess::isOnScreen (*testAccess (*shown).getFaderBlock()));
    const auto shownBefore = testAccess<VexaAudioMeterCompBase> (meterOf (*shown)).getLevel();
    feed (*shown, 0.9f);
    VisibleMeterFeed::refreshShowingBlocks();
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (meterOf (*hidden)).getLevel(),
                     BlockSupport::asBase (hidden->getMixerObject())->GetFloatValue (kPropMeterLevel));
    EXPECT_FLOAT_EQ (testAccess<VexaAudioMeterCompBase> (meterOf (*shown)).getLevel(), shownBefore);

    // Every second tick brings the meters that show up to date (25 times a second): the master section's too.
    auto* masterMeters = testAccess (testAccess (window.getMainComponent()).getMasterSection()).getMasterMeters();
    ASSERT_NE (masterMeters, nullptr);
    auto* monitor = BlockSupport::asBase (masterMeters->getMixerObject());
    std::vector<bool> rounds;

    for (int i = 0; i < 6; ++i)
    {
        CMxMeter::UpdateTwoMeters (*monitor, (uint32_t) (2000 + 20 * i), false, false, 1000, 1000,
                                   -30.0f + 4.0f * (float) i, -40.0f);
        masterMeters->leftNeedle.setLevel (-60.0f);
        MixerServer::GetUpdateTimer()->timerCallback (MixerServerUpdateTimer::kFastTimer);
        rounds.push_back (testAccess<VexaAudioMeterCompBase> (masterMeters->leftNeedle).getLevel()
                          == monitor->GetFloatValue (kPropMeterLevel));
    }

    EXPECT_TRUE (rounds == std::vector<bool> ({ true, false, true, false, true, false })
                 || rounds == std::vector<bool> ({ false, true, false, true, false, true }));
}

// The feed keeps each block's answer to whether it lies on screen until the block or a parent changes: every kind
// of change that moves a block into or out of view is seen at the next round.
TEST_F (MixerWindowTest, AMeterComesAndGoesWithEveryChangeOfItsPlace)
{
    auto& window = openNarrowWindow();
    auto& viewport = testAccess (window.getMainComponent()).getInputViewport();
    auto* strip = testAccess (window.getMainComponent().getInputSection()).getStrip (0);
    auto* fader = testAccess (*strip).getFaderBlock();
    auto* input = dynamic_cast<CMxInput*> (BlockSupport::asBase (strip->getMixerObject()));
    ASSERT_NE (input, nullptr);
    auto& meter = testAccess (*fader).getMonoMeter().isVisible() ? testAccess (*fader).getMonoMeter()
                                                                 : testAccess (*fader).getLeftMeter();
    uint32_t now = 1000;

    // Feeds a new level and runs a round: true when the meter took it.
    const auto reads = [&]
    {
        const auto before = testAccess<VexaAudioMeterCompBase> (meter).getLevel();
        now += 1000;
        input->UpdateMetersMono (now, before < -40.0f ? 0.5f : 0.001f, 1000, 1000);
        VisibleMeterFeed::refreshShowingBlocks();
        return testAccess<VexaAudioMeterCompBase> (meter).getLevel() != before
               && testAccess<VexaAudioMeterCompBase> (meter).getLevel() == input->GetFloatValue (kPropMeterLevel);
    };

    auto* stripParent = strip->getParentComponent();
    const auto stripBounds = strip->getBounds();
    const auto viewportBounds = viewport.getBounds();

    const struct
    {
        const char* change;
        std::function<void()> leave, restore;
    } changes[] = {
        { "the strip hidden", [&] { strip->setVisible (false); }, [&] { strip->setVisible (true); } },
        { "the viewport hidden", [&] { viewport.setVisible (false); }, [&] { viewport.setVisible (true); } },
        { "the viewport shrunk to nothing", [&] { viewport.setSize (viewportBounds.getWidth(), 0); },
          [&] { viewport.setBounds (viewportBounds); } },
        { "the strip moved beyond the view", [&] { strip->setTopLeftPosition (5000, stripBounds.getY()); },
          [&] { strip->setBounds (stripBounds); } },
        { "the strip taken out of the window", [&] { stripParent->removeChildComponent (strip); },
          [&]
          {
              stripParent->addAndMakeVisible (strip);
              strip->setBounds (stripBounds);
          } },
        { "the window hidden", [&] { window.setVisible (false); }, [&] { window.setVisible (true); } },
    };

    ASSERT_TRUE (reads());

    for (const auto& c : changes)
    {
        ASSERT_TRUE (reads()) << "before " << c.change;
        c.leave();
        EXPECT_FALSE (VisibleMeterFeed::TestAccess::isOnScreen (*fader)) << c.change;
        EXPECT_FALSE (reads()) << c.change;
        c.restore();
        EXPECT_TRUE (VisibleMeterFeed::TestAccess::isOnScreen (*fader)) << c.change;
        EXPECT_TRUE (reads()) << "after " << c.change;
    }
}

namespace
{
/** True when the window shows the strips of the mixer whose tab is highlighted. */
bool showsTheHighlightedTab (KorvalaWindow& window)
{
    auto* highlighted = testAccess (window).getTabBar()->getSelectedMixer();
    auto& section = window.getMainComponent().getInputSection();

    if (highlighted == nullptr || window.getMixerObject() != highlighted || testAccess (section).getNumStrips() == 0)
        return false;

    for (int i = 0; i < testAccess (section).getNumStrips(); ++i)
        if (BlockSupport::parentOf (testAccess (section).getStrip (i)->getMixerObject()) != highlighted)
            return false;

    return true;
}
} // namespace

// A session's window state names the tab to show, as a start restores it: the highlighted tab and the strips are
// the same unit's, whether the state reaches an open window, a window opened later or one bound again after a
// load, and the next save keeps the tab's view under that tab.
TEST_F (MixerWindowTest, ARestoredTabShowsItsOwnUnitsStrips)
{
    setUnits ({ makeUnit (32768, kTalvern), makeUnit (32769, kM64) });
    start();
    tickSecond();
    ASSERT_EQ (mixers().size(), 2u);
    const auto state = juce::parseXML ("<korvala_window version=\"0\" tab=\"1\"/>");

    {
        SCOPED_TRACE ("a window opened after the session loaded");
        windows->setWindowState (*state);
        auto& window = openWindow();
        EXPECT_EQ (testAccess (window).getTabBar()->getSelectedTabIndex(), 1);
        EXPECT_TRUE (showsTheHighlightedTab (window));
        pictureOf (window, "mixer_window_restored_tab");
        EXPECT_EQ (window.getStateXml()->getIntAttribute ("tab"), 1);
    }

    auto& window = *testAccess (*windows).getMixerWindow();
    auto& tabs = *testAccess (window).getTabBar();

    {
        SCOPED_TRACE ("an open window");
        tabs.setSelectedTab (0);
        tabs.sendChangeMessage();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return showsTheHighlightedTab (window); }));
        windows->setWindowState (*state);
        EXPECT_EQ (tabs.getSelectedTabIndex(), 1);
        EXPECT_TRUE (showsTheHighlightedTab (window));
    }

    {
        SCOPED_TRACE ("a window bound again after a load");
        tabs.setSelectedTab (0);
        tabs.sendChangeMessage();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return showsTheHighlightedTab (window); }));
        EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateClearing, 0), kMxSuccess);
        windows->setWindowState (*state);
        EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
        pumpPendingMessages();
        EXPECT_EQ (tabs.getSelectedTabIndex(), 1);
        EXPECT_TRUE (showsTheHighlightedTab (window));
    }

    {
        SCOPED_TRACE ("a tab that is no whole number");
        tabs.setSelectedTab (0);
        tabs.sendChangeMessage();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return showsTheHighlightedTab (window); }));
        testing::internal::CaptureStderr();
        windows->setWindowState (*juce::parseXML ("<korvala_window version=\"0\" tab=\"1abc\"/>"));
        EXPECT_EQ (testing::internal::GetCapturedStderr(),
                   "ERROR: attribute tab of korvala_window holds \"1abc\", which is no whole number from -2147483648 "
                   "to 2147483647; it is not used\n");
        EXPECT_EQ (tabs.getSelectedTabIndex(), 0);
    }
}

// Every tab shows its unit's online dot, whichever tab is selected and however the tabs overlap: three units of
// three kinds with the middle one offline, then two units of one kind with their mixes merged.
TEST_F (MixerWindowTest, EveryTabShowsItsOnlineDot)
{
    const auto dotsShow = [] (KorvalaWindow& window, const juce::String& name)
    {
        auto& tabs = *testAccess (window).getTabBar();
        const auto picture = pictureOf (window, name);
        const auto barOrigin = window.getLocalPoint (&tabs, juce::Point<int>());

        for (int i = 0; i < tabs.getNumTabs(); ++i)
        {
            auto* tab = testAccess (tabs).getTab (i);
            const auto dot = window.getLocalPoint (&testAccess (*tab).getStatusIndicator(),
                                                   testAccess (*tab).getStatusIndicator().getLocalBounds().getCentre());
            const auto shown = picture.getPixelAt (dot.x, dot.y);
            const auto colour = testAccess (*tab).getStatusColour();
            const bool same = std::abs (shown.getRed() - colour.getRed()) < 40
                              && std::abs (shown.getGreen() - colour.getGreen()) < 40
                              && std::abs (shown.getBlue() - colour.getBlue()) < 40;
            EXPECT_TRUE (same) << name << ": tab " << i << " shows " << shown.toDisplayString (false) << " at "
                               << (dot - barOrigin).toString() << " in the bar, not its dot";
        }
    };

    setUnits ({ makeUnit (32768, kTalvern), makeUnit (32769, kT16), makeUnit (32770, kM64) });
    start();
    tickSecond();
    auto units = std::vector<SimulationScenario::Unit> { makeUnit (32768, kTalvern), makeUnit (32769, kT16),
                                                         makeUnit (32770, kM64) };
    units[1].online = false;
    setUnits (units);
    tickSecond();
    auto& window = openWindow();
    auto& tabs = *testAccess (window).getTabBar();
    ASSERT_EQ (tabs.getNumTabs(), 3);
    ASSERT_FALSE (root().GetBoolValue (kPropMixMerge));

    for (int selected = 0; selected < 3; ++selected)
    {
        tabs.setSelectedTab (selected);
        tabs.sendChangeMessage();
        pumpPendingMessages();
        dotsShow (window, "mixer_window_tab_dots_" + juce::String (selected));
    }

    for (int i = 0; i < tabs.getNumTabs(); ++i)
        if (BlockSupport::asBase (testAccess (tabs).getTab (i)->getMixer())->GetInt64Value (kPropDeviceHwID) == 32769)
        {
            EXPECT_EQ (testAccess (*testAccess (tabs).getTab (i)).getStatusColour(), juce::Colour (0xffff0000))
                << "the offline unit's dot is red";
        }

    windows->closeMixerWindow();

    ASSERT_EQ (postCommand (root(), { { "command", "newSession" } }), kMxSuccess);
    setUnits ({ makeUnit (32768, kTalvern), makeUnit (32769, kTalvern) });
    tickSecond();
    tickSecond();
    ASSERT_EQ (mixers().size(), 2u);
    ASSERT_EQ (root().SetBoolValue (kPropMixMerge, true, 0), kMxSuccess);
    auto& merged = openWindow();
    ASSERT_EQ (testAccess (merged).getTabBar()->getNumTabs(), 2);
    dotsShow (merged, "mixer_window_tab_dots_merged");
}
