#include "tests/rack/views/RackCommandRecorder.h"
#include "tests/rack/views/RackMixerTreeFixture.h"
#include "tests/rack/views/WhenModal.h"

#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/navigation/Rack_Navigation.h"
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
    navigation.addToDesktop (0);
    navigation.setVisible (true);
    document->selection.SetPage (Rack_Selection::kPagePlugInEdit);
    ModalWatchdog watchdog;

    for (const bool confirm : { false, true })
    {
        recorder.performed.clear();
        juce::String message;
        WhenModal<Rack_Question> answer ([&] (Rack_Question& question) {
            message = question.GetMessageLabel().getText();
            question.GetButton (confirm ? 1 : 0).triggerClick();
        });
        navigation.PopupItemChosen (navigation.GetViewChooser(), Rack_Navigation::kItemQuit);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return answer.hasRun(); }));
        pumpPendingMessages();
        EXPECT_EQ (message, "Are you sure you want to quit?");

        // Either way the window goes to the overview, as for any view of the chooser.
        std::vector<int> expected;

        if (confirm)
            expected.push_back (Rack_Navigation::quitCommand);

        expected.push_back (kRackCommandOverview);
        EXPECT_EQ (recorder.performed, expected) << (confirm ? "confirmed" : "cancelled");
    }

    navigation.removeFromDesktop();
    navigation.setLookAndFeel (nullptr);
    document->commandManager.setFirstCommandTarget (nullptr);
}
