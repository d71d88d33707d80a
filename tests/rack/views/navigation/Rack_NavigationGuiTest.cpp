/*
 * Runs choices of the navigation's view chooser and checks which commands reach the command
 * manager, in which order. A recorder stands in as command target, so quitting is noted rather
 * than carried out. Choices take effect through the message loop, so the tests pump messages until
 * the dialog was answered or a command arrived before they compare anything.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/rack/views/RackCommandRecorder.h"
#include "tests/rack/views/RackMixerTreeFixture.h"
#include "tests/rack/views/WhenModal.h"

#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/navigation/Rack_Navigation.h"
#include "rack/views/settings/Rack_Settings.h"
#include "rack/views/widgets/Rack_HoverPopup.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"

namespace
{
class Rack_NavigationGuiTest : public RackMixerTreeFixture
{
};
} // namespace

TEST_F (Rack_NavigationGuiTest, QuitAsksFirstAndQuitsThroughTheApplicationsCommand)
{
    setMixer (4, 4);
    auto document = makeDocument();
    RackCommandRecorder recorder (document->commandManager);
    Rack_LookAndFeel lookAndFeel;
    Rack_LookAndFeel::SetColourScheme (lookAndFeel);

    Rack_Navigation navigation (*document);
    navigation.setLookAndFeel (&lookAndFeel);
    navigation.setBounds (0, 0, 1280, 720);
    // The question is a modal dialog over this component, so the navigation is put on screen as a
    // window of its own.
    navigation.addToDesktop (0);
    navigation.setVisible (true);
    // Starts away from the overview, so that the command to show it means a real change of view.
    document->selection.SetPage (Rack_Selection::kPagePlugInEdit);
    ModalWatchdog watchdog;

    for (const bool confirm : { false, true })
    {
        recorder.performed.clear();
        juce::String message;
        // Prepared before the item is chosen, because the question appears as a result of that
        // choice. The lambda writes to locals of this loop pass, which is why the pass waits for
        // it to have run.
        WhenModal<Rack_Question> answer (
            [&] (Rack_Question& question)
            {
                message = testAccess (question).GetMessageLabel().getText();
                // Button 1 confirms and button 0 cancels. triggerClick only posts the click, so
                // the dialog closes after this lambda has returned.
                testAccess (question).GetButton (confirm ? 1 : 0).triggerClick();
            });
        navigation.PopupItemChosen (testAccess (navigation).GetViewChooser(), Rack_Navigation::kItemQuit);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return answer.hasRun(); }));
        // Delivers the posted click and the commands that follow from it; before this the recorder
        // may still be empty.
        pumpPendingMessages();
        EXPECT_EQ (message, "Are you sure you want to quit?");

        // Either way the window goes to the overview, as for any view of the chooser.
        std::vector<int> expected;

        // The quit command comes before the overview command, and the comparison below checks that
        // order too.
        if (confirm)
            expected.push_back (Rack_Navigation::quitCommand);

        expected.push_back (kRackCommandOverview);
        EXPECT_EQ (recorder.performed, expected) << (confirm ? "confirmed" : "cancelled");
    }

    navigation.removeFromDesktop();
    navigation.setLookAndFeel (nullptr);
    document->commandManager.setFirstCommandTarget (nullptr);
}

TEST_F (Rack_NavigationGuiTest, TheChooserReachesTheSettingsPagesWithoutAHeaderTab)
{
    setMixer (4, 4);
    auto document = makeDocument();
    RackCommandRecorder recorder (document->commandManager);
    Rack_Navigation navigation (*document);
    auto& selection = document->selection;

    struct Case
    {
        int item, tabBefore, tab;
        const char* shown;
    };

    // Debug, log and test lead to their own tab whatever was open. The settings item keeps a tab
    // such as MIDI, but replaces the debug tab, which has no header tab, with hardware.
    const Case cases[] = {
        { Rack_Navigation::kItemDebug, 0, Rack_Settings::kTabDebug, "DEBUG" },
        { Rack_Navigation::kItemLog, 2, Rack_Settings::kTabLog, "LOG" },
        { Rack_Navigation::kItemTest, 1, Rack_Settings::kTabTest, "TEST" },
        { Rack_Navigation::kItemSettings, Rack_Settings::kTabDebug, Rack_Settings::kTabHardware, "SETTINGS" },
        { Rack_Navigation::kItemSettings, Rack_Settings::kTabMIDI, Rack_Settings::kTabMIDI, "SETTINGS" },
    };

    for (const auto& c : cases)
    {
        // Each case starts from the overview with a known tab, so the page and tab left by the
        // case before have no influence.
        selection.SetPage (Rack_Selection::kPageOverview);
        selection.SetSettingsTab (c.tabBefore);
        // The wait below ends at the first recorded command, so one left from the previous case
        // would end it too early.
        recorder.performed.clear();
        navigation.PopupItemChosen (testAccess (navigation).GetViewChooser(), c.item);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! recorder.performed.empty(); })) << c.shown;
        EXPECT_EQ (recorder.performed, std::vector<int> { kRackCommandShowSettings }) << c.shown;
        EXPECT_EQ (selection.GetSettingsTab(), c.tab) << c.shown;

        // The chooser's text names the current page, so the settings page is made current before
        // it is read.
        selection.SetPage (Rack_Selection::kPageSettings);
        EXPECT_EQ (testAccess (navigation).GetViewChooser().GetText(), c.shown);
    }

    document->commandManager.setFirstCommandTarget (nullptr);
}
