/*
 * Checks that choosing quit in the view chooser asks a question first, and that the quit command
 * goes out when the answer confirms it. A recorder set as the command manager's first target notes
 * the ids that reach it and carries out none, so the test process keeps running. One window goes
 * through both answers, cancel and then confirm.
 */
#include "RackMixerTreeFixture.h"
#include "WhenModal.h"

#include "rack/views/Rack_CommandID.h"
#include "rack/views/Rack_HoverPopup.h"
#include "rack/views/Rack_LookAndFeel.h"
#include "rack/views/Rack_Navigation.h"
#include "rack/views/Rack_Question.h"
#include "rack/views/Rack_TextButton.h"

namespace
{
/** Records the page commands and the application's quit command. */
class QuitRecorder : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands (juce::Array<juce::CommandID>& commands) override
    {
        commands.add (kRackCommandOverview, Rack_Navigation::quitCommand);
    }
    void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo (juce::String (id), {}, "Navigation", 0);
    }
    bool perform (const InvocationInfo& info) override
    {
        performed.push_back (info.commandID);
        // True reports the command as handled, so the manager looks for no further target.
        return true;
    }

    std::vector<int> performed;
};

class Rack_NavigationGuiTest : public RackMixerTreeFixture
{
};
} // namespace

TEST_F (Rack_NavigationGuiTest, QuitAsksFirstAndQuitsThroughTheApplicationsCommand)
{
    setMixer (4, 4);
    auto document = makeDocument();
    QuitRecorder recorder;
    document->commandManager.registerAllCommandsForTarget (&recorder);
    document->commandManager.setFirstCommandTarget (&recorder);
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
        // Must exist before the item is chosen, since it answers the question once that is modal.
        WhenModal<Rack_Question> answer ([&] (Rack_Question& question) {
            message = question.GetMessageLabel().getText();
            // triggerClick() posts the click, so it lands after this callback has returned.
            question.GetButton (confirm ? 1 : 0).triggerClick();
        });
        navigation.PopupItemChosen (navigation.GetViewChooser(), Rack_Navigation::kItemQuit);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return answer.hasRun(); }));
        // Delivers the posted click and what follows from it before the record is compared.
        pumpPendingMessages();
        EXPECT_EQ (message, "Are you sure you want to quit?");

        // Either way the window goes to the overview, as for any view of the chooser.
        std::vector<int> expected;

        if (confirm)
            expected.push_back (Rack_Navigation::quitCommand);

        // Order counts: cancelling gives the overview alone, confirming gives quit and then the
        // overview.
        expected.push_back (kRackCommandOverview);
        EXPECT_EQ (recorder.performed, expected) << (confirm ? "confirmed" : "cancelled");
    }

    navigation.removeFromDesktop();
    navigation.setLookAndFeel (nullptr);
    // The recorder is declared after the document and dies before it, so the manager must let go
    // of its pointer here.
    document->commandManager.setFirstCommandTarget (nullptr);
}
