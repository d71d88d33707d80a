/*
 * Tests the snapshot import and export dialog by handing volume reports straight to its
 * PathChanged. A report is a list of elements made by volume(): one with an empty folder announces
 * a volume, one with a folder names a set on that volume. The resulting list is static and
 * outlives each dialog, so the fixture and the table-driven tests clear it before they build one.
 * The last two tests run the dialog modally, with their WhenModal actions set up before
 * showAndAwait takes the dialog over.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/rack/views/RackViewsFixture.h"
#include "tests/rack/views/ShowAndAwait.h"
#include "tests/rack/views/WhenModal.h"

#include "rack/client/Rack_FileList.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/snapshots/Rack_PortSnapshots.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"

namespace
{
/** A volume report element. */
juce::var volume (const juce::String& name, const juce::String& folder = {}, bool removable = false)
{
    // The var takes a counted reference to the object, so nothing here deletes it.
    auto* object = new juce::DynamicObject();
    object->setProperty ("volume", name);
    object->setProperty ("folder", folder);
    object->setProperty ("user", false);
    object->setProperty ("removable", removable);
    object->setProperty ("locked", false);
    return juce::var (object);
}

/** The dialog without a server: reports are handed to it as if the server had sent them. */
class Rack_PortSnapshotsGuiTest : public RackViewsFixture
{
protected:
    Rack_PortSnapshotsGuiTest()
    {
        Rack_LookAndFeel::SetColourScheme (lookAndFeel);
        owner.setLookAndFeel (&lookAndFeel);
        owner.setBounds (0, 0, 1920, 1080);
        // JUCE counts a component as showing only when its topmost parent has a desktop window, so
        // the owner gets one.
        owner.addToDesktop (0);
        owner.setVisible (true);
        Rack_PortSnapshots::TestAccess::GetVolumeList().Clear();
    }

    ~Rack_PortSnapshotsGuiTest() override { owner.setLookAndFeel (nullptr); }

    // Calls the handler directly, so the dialog has taken in the report when this returns and the
    // tests can check it without pumping messages.
    static void report (Rack_PortSnapshots& dialog, juce::Array<juce::var> elements)
    {
        dialog.PathChanged ("/Snapshot/volumes", juce::var (elements));
    }

    juce::Image render (Rack_PortSnapshots& dialog, const juce::String& name)
    {
        juce::Image image (juce::Image::RGB, owner.getWidth(), owner.getHeight(), true);
        juce::Graphics g (image);
        g.fillAll (Rack_LookAndFeel::GetColour (18));
        // Only the dialog is painted, so the origin moves to its position within the owner; it
        // then stands in the 1920 x 1080 picture where the user would see it.
        g.setOrigin (dialog.getPosition());
        dialog.paintEntireComponent (g, true);
        writeSnapshot (image, name);
        return image;
    }

    // Declared before the owner and therefore destroyed after it, so the component never outlives
    // the look-and-feel it uses.
    Rack_LookAndFeel lookAndFeel;
    juce::Component owner;
};
} // namespace

TEST_F (Rack_PortSnapshotsGuiTest, TheFirstReportReplacesTheWaitingButtonAndOpensARemovableVolumeFirst)
{
    struct Case
    {
        const char* what;
        juce::Array<juce::var> elements;
        juce::String opened;
        juce::StringArray sets;
    };

    // In the first case STICK comes after Documents but is removable, so it opens and only its set
    // "Tour" is listed. Without a removable volume the first one opens. In the third case the bare
    // string and the empty volume name drop out, which leaves DATA.
    const Case cases[] = {
        { "a removable volume after the user's",
          { volume ("Documents"), volume ("Documents", "Live"), volume ("STICK", {}, true), volume ("STICK", "Tour") },
          "STICK",
          { "Tour" } },
        { "only fixed volumes",
          { volume ("Documents"), volume ("Documents", "Live"), volume ("DATA") },
          "Documents",
          { "Live" } },
        { "elements without a volume or not objects are skipped",
          { juce::var ("Documents"), volume (""), volume ("DATA") },
          "DATA",
          {} },
        { "an empty report", {}, "", {} },
    };

    for (const auto& c : cases)
    {
        // The case before left its volumes in the static list, and a new dialog would show those
        // instead of starting out empty.
        Rack_PortSnapshots::TestAccess::GetVolumeList().Clear();
        Rack_PortSnapshots dialog (client, "EXPORT ALL SNAPSHOTS", false, owner);
        ASSERT_NE (testAccess (dialog).GetWaitingButton(), nullptr);

        if (c.elements.isEmpty())
        {
            // The button is 120 high, centred vertically, with 20 pixels free on either side: a
            // panel of 600 x 500 would give (20, 190, 560, 120).
            const auto panel = dialog.GetPanel().getLocalBounds();
            EXPECT_EQ (testAccess (dialog).GetWaitingButton()->getBounds(),
                       juce::Rectangle<int> (20, (panel.getHeight() - 120) / 2, panel.getWidth() - 40, 120));
            render (dialog, "rack-snapshots-export-waiting");
        }

        // A value that is no list must not count as the first report, or the button would go
        // before any volumes are known.
        dialog.PathChanged ("/Snapshot/volumes", juce::var ("not a list"));
        EXPECT_NE (testAccess (dialog).GetWaitingButton(), nullptr) << "a report that is no list is ignored";

        report (dialog, c.elements);
        // The button goes for the empty report too: no volumes is also an answer.
        EXPECT_EQ (testAccess (dialog).GetWaitingButton(), nullptr) << c.what;
        EXPECT_EQ (dialog.GetFolder(), c.opened) << c.what;
        EXPECT_EQ (testAccess<Rack_SaveAs> (dialog).GetShownNames(), c.sets) << c.what;
    }
}

TEST_F (Rack_PortSnapshotsGuiTest, LaterReportsKeepTheOpenVolumeAndTheListOutlivesTheDialog)
{
    {
        // The inner scope destroys this dialog, so what the checks after it find can come only
        // from the static list.
        Rack_PortSnapshots dialog (client, "IMPORT ALL SNAPSHOTS", true, owner);
        EXPECT_EQ (testAccess<Rack_SaveAs> (dialog).GetNameEditor(), nullptr) << "import has no name row";
        EXPECT_EQ (testAccess<Rack_SaveAs> (dialog).GetSaveButton().getButtonText(), "IMPORT ALL");
        EXPECT_FALSE (testAccess<Rack_SaveAs> (dialog).GetNewFolderButton().isVisible());
        report (dialog, { volume ("Documents"), volume ("STICK", {}, true), volume ("STICK", "Tour") });
        ASSERT_EQ (dialog.GetFolder(), "STICK");

        // The synchronous notification runs the chooser's handler before the call returns, so the
        // folder can be read on the next line.
        testAccess<Rack_SaveAs> (dialog).GetFolderChooser().setSelectedId (Rack_SaveAs::kFirstFolderItemId,
                                                                           juce::sendNotificationSync);
        ASSERT_EQ (dialog.GetFolder(), "Documents");
        // STICK is still listed and removable, yet Documents stays open: preferring a removable
        // volume applies to the first report only.
        report (dialog, { volume ("Documents"), volume ("Documents", "Spring"), volume ("STICK", {}, true) });
        EXPECT_EQ (dialog.GetFolder(), "Documents") << "the user's choice stays open";
        EXPECT_EQ (testAccess<Rack_SaveAs> (dialog).GetShownNames(), juce::StringArray ("Spring"));

        // Documents is missing from this report, so the open volume can't be kept and STICK, the
        // only one left, opens.
        report (dialog, { volume ("STICK", {}, true), volume ("STICK", "Tour") });
        EXPECT_EQ (dialog.GetFolder(), "STICK") << "a volume that went opens the first one left";
        render (dialog, "rack-snapshots-import-dialog");
    }

    // Volume and set must match as a pair: "Tour" exists on STICK and not on Documents.
    EXPECT_TRUE (Rack_PortSnapshots::FolderExists ("STICK", "Tour"));
    EXPECT_FALSE (Rack_PortSnapshots::FolderExists ("Documents", "Tour"));

    // This dialog is given no report; "Tour" comes from the list the first dialog left behind.
    Rack_PortSnapshots again (client, "EXPORT ALL SNAPSHOTS", false, owner);
    EXPECT_EQ (testAccess<Rack_SaveAs> (again).GetShownNames(), juce::StringArray ("Tour"))
        << "the last report shows while the new one is fetched";
    EXPECT_EQ (testAccess<Rack_SaveAs> (again).GetSaveButton().getButtonText(), "EXPORT ALL");
}

TEST_F (Rack_PortSnapshotsGuiTest, InImportADoubleClickOnASetConfirmsWithThatSet)
{
    auto dialog = std::make_unique<Rack_PortSnapshots> (client, "IMPORT ALL SNAPSHOTS", true, owner);
    report (*dialog, { volume ("Documents"), volume ("Documents", "Live"), volume ("Documents", "Spring") });

    WhenModal<Rack_PortSnapshots> doubleClick (
        [] (Rack_PortSnapshots& port)
        {
            // Documents opens as the first volume, with Live in row 0 and Spring in row 1.
            testAccess<Rack_SaveAs> (port).GetNameList().selectRow (1);
            port.listRowDoubleClicked (testAccess<Rack_SaveAs> (port).GetNameList(), 1);
        });
    ModalWatchdog watchdog;
    juce::String chosen;
    // The dialog is moved into the call, so the name is taken in the callback and not from here
    // afterwards. The result 1 means confirmed; a cancel gives 0.
    EXPECT_EQ (showAndAwait<Rack_PortSnapshots> (std::move (dialog),
                                                 [&] (Rack_PortSnapshots& port) { chosen = port.GetSelectedName(); }),
               1);
    EXPECT_EQ (chosen, "Spring");
}

TEST_F (Rack_PortSnapshotsGuiTest, ImportWithoutASelectedSetSaysWhatIsMissingAndStaysOpen)
{
    struct Case
    {
        bool reported;
        juce::Array<juce::var> elements;
        const char* told;
    };
    // Each case has its own reason for the missing selection: a set is listed but not selected,
    // the volume holds no sets, or no report has come yet.
    const Case cases[] = {
        { true, { volume ("Documents"), volume ("Documents", "Live") }, "Select one of the listed folders first." },
        { true, { volume ("Documents") }, "There are no exported snapshots on this volume to import." },
        { false, {}, "The snapshot info is still being retrieved." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.told);
        Rack_PortSnapshots::TestAccess::GetVolumeList().Clear();
        auto made = std::make_unique<Rack_PortSnapshots> (client, "IMPORT ALL SNAPSHOTS", true, owner);
        // Moving the unique_ptr later leaves the object where it is, so this reference stays valid
        // for as long as the dialog lives.
        auto& dialog = *made;

        if (c.reported)
            report (dialog, c.elements);
        // A listed set is not selected by itself, which the first case depends on.
        ASSERT_TRUE (dialog.GetSelectedName().isEmpty());

        juce::String told;
        bool stillOpen = false;
        // Set up before the click on the save button, because that click is what opens the
        // question.
        WhenModal<Rack_Question> answer (
            [&] (Rack_Question& question)
            {
                told = testAccess (question).GetMessageLabel().getText();
                testAccess (question).GetButton (0).triggerClick();
            });
        WhenModal<Rack_PortSnapshots> confirm ([] (Rack_PortSnapshots& port)
                                               { testAccess<Rack_SaveAs> (port).GetSaveButton().triggerClick(); });
        ModalWatchdog watchdog;

        // The refused import leaves the dialog open, so nothing else would end showAndAwait. This
        // timer looks every 10 ms and cancels the dialog once the question has been answered and
        // has gone.
        struct CancelAfterAnswer : juce::Timer
        {
            CancelAfterAnswer (WhenModal<Rack_Question>& a, Rack_PortSnapshots& d, bool& open)
                : answered (a)
                , port (d)
                , stillOpen (open)
            {
                startTimer (10);
            }
            void timerCallback() override
            {
                // More than one modal component means that the question is still open above the
                // dialog.
                if (! answered.hasRun() || juce::ModalComponentManager::getInstance()->getNumModalComponents() > 1)
                    return;

                stopTimer();
                // Read before exitModalState, which ends the very state being recorded.
                stillOpen = port.isCurrentlyModal();
                port.exitModalState (0);
            }
            WhenModal<Rack_Question>& answered;
            Rack_PortSnapshots& port;
            bool& stillOpen;
        } cancel (answer, dialog, stillOpen);

        // 0 is the value the timer passes, so the click on the save button did not end the dialog
        // itself.
        EXPECT_EQ (showAndAwait (std::move (made)), 0);
        EXPECT_TRUE (answer.hasRun()) << "the user is told";
        EXPECT_EQ (told, c.told);
        EXPECT_TRUE (stillOpen) << "the dialog waits for a choice";
    }
}
