/*
 * Runs the plug-in pages from end to end: a test acts on the rack's window, the change travels
 * through the server to the mixer engine, and the checks read the engine's own effects and preset
 * files as well as what the rack shows afterwards. Results arrive as messages, so a step that
 * crosses to the mixer is followed by a pump that waits for a condition. Dialogs are answered by
 * WhenModal objects, which have to exist before the call that opens the dialog. Everything shares
 * one process, which lets a test compare a shown editor with the engine's plug-in instance.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "ScreenPixels.h"
#include "tests/rack/views/DialogLabelEditing.h"
#include "tests/rack/views/WhenModal.h"

#include "tests/mixer/EngineTestFixture.h"

#include "mixer/plugins/CMxEffect.h"
#include "platform/plugins/VexaHost.h"
#include "platform/zeroconf/Ntwk_ZeroConfig.h"
#include "rack/views/channel/Rack_ChannelHeader.h"
#include "rack/views/dialogs/Rack_DialogLabel.h"
#include "rack/views/dialogs/Rack_GetStringDialog.h"
#include "rack/views/dialogs/Rack_Move.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/dialogs/Rack_SaveAs.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/plugins/BlankAudioProcessorEditor.h"
#include "rack/views/plugins/PlugInsViewport.h"
#include "rack/views/plugins/Rack_PlugInAssign.h"
#include "rack/views/plugins/Rack_PlugInStatusBar.h"
#include "rack/views/plugins/Rack_PlugIns.h"
#include "rack/views/plugins/Rack_PlugInsViewport.h"
#include "rack/views/root/Rack_Application_Base.h"
#include "rack/views/root/Rack_Content.h"
#include "rack/views/root/Rack_Window.h"
#include "rack/views/widgets/Rack_ListBox.h"
#include "rack/views/widgets/Rack_TextButton.h"
#include "remote/servers/CMxNtwk_Server.h"
#include "tests/rack/views/RackOnServer.h"
#include "ui/PluginWindow.h"
#include "ui/plugins/VexaPluginEditor.h"
#include "platform/services/ScopedInstall.h"

#include <optional>

namespace
{
/** The first component of a type inside a component (itself included), depth first. */
template <typename Type>
Type* findInside (juce::Component& component)
{
    if (auto* found = dynamic_cast<Type*> (&component))
        return found;

    for (auto* child : component.getChildren())
        if (auto* found = findInside<Type> (*child))
            return found;

    // Null means that the type does not occur in this subtree, so callers check the result before
    // using it.
    return nullptr;
}

/** A mouse drag with the left button through the window's peer, as the display delivers one: the component
    under the pointer is found and told as for a real mouse. */
void dragThroughPeer (juce::Component& target, juce::Point<int> from, juce::Point<int> to)
{
    // A component has a peer only while it sits in a window on the desktop. The assertion below
    // leaves this helper alone; the calling test carries on after the failure.
    auto* peer = target.getPeer();
    ASSERT_NE (peer, nullptr);
    auto& top = peer->getComponent();
    const auto send = [&] (juce::Point<int> at, juce::ModifierKeys buttons)
    {
        // The peer expects positions relative to its top component, so the point is converted from
        // the target's coordinates first.
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                                top.getLocalPoint (&target, at).toFloat(), buttons,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
    };

    // The pointer first arrives with no button down, so that the press that follows begins over
    // the target.
    send (from, {});
    send (from, juce::ModifierKeys::leftButtonModifier);

    // Multiplying before dividing keeps the whole-number steps even and makes the last one exact:
    // a distance of 30 gives 3, 7, 11, 15, 18, 22, 26 and 30. If from equals to, the steps stay in
    // place and the gesture is a plain click.
    for (int step = 1; step <= 8; ++step)
        send (from + (to - from) * step / 8, juce::ModifierKeys::leftButtonModifier);

    send (to, {});
}

/** The rack's window against the mixer engine over a simulated unit and its simulated plug-ins, in this
    process, on the channel pages. */
class Rack_PlugInPagesGuiTest : public EngineTest
{
protected:
    // The order matters: the editor maker, the backend and the units are in place before the
    // engine starts, and the rack comes last because it needs the running server.
    void SetUp() override
    {
        EngineTest::SetUp();
        testAccess (*prompts).showOwnWindows (true);
        // The scales are kept statically and would carry over from one test to the next, so they
        // are cleared both here and in TearDown.
        PlugInsViewport::TestAccess::clearStoredScales();
        // Held in an optional so that TearDown can end the installation at a chosen point, after
        // the engine has gone down.
        editorMaker.emplace (&VexaHost::setEditorMaker, &VexaPluginEditor::create);
        Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess);
        setUnits ({ makeUnit (32768, kTalvern) });
        start();
        // A fatal failure inside the helper returns only from the helper; the wrapper makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE (startRackOnServer (server, rack));
        // The pages depend on this: the plug-in's real editor and the zoom slider are there
        // because the server runs in this process. The tests start once the rack's client knows
        // it.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return rack->GetClient().IsServerInProcess(); }));
    }

    // Undoes SetUp from the outside in: the rack before the server it talks to, the server before
    // the engine, and the editor maker after the plug-ins that use it.
    void TearDown() override
    {
        rack.reset();
        server.reset();
        EngineTest::TearDown();
        editorMaker.reset();
        PlugInsViewport::TestAccess::clearStoredScales();
    }

    Rack_Window& window() const { return *testAccess (*rack).GetWindows().at (0); }
    Rack_Document& document() const { return window().GetDocument(); }
    template <typename Section>
    Section& section (const char* componentID) const
    {
        // The ID and the type have to belong together, since the result of the cast is
        // dereferenced at once.
        return *dynamic_cast<Section*> (testAccess (window()).GetContent().FindSection (componentID));
    }
    Rack_PlugInAssign& assign() const { return section<Rack_PlugInAssign> ("Channel PlugIn Assign"); }
    Rack_PlugIns& plugIns() const { return section<Rack_PlugIns> ("Channel PlugIns"); }
    Rack_ChannelHeader& header() const { return section<Rack_ChannelHeader> ("Channel Header"); }

    /** Goes to a page as the window's command does. */
    void go (int command, int channel = 0, int slot = 0)
    {
        // Channel and slot are set before the command runs, so the page opens for them. Left out,
        // both are 0: a plain go() returns to the first slot, whatever was selected before.
        document().selection.SetChannel (channel);
        document().selection.SetInsert (slot);
        Rack_CommandManager::InvokeCommand (document().commandManager, command, false);
        // This delivers what is already queued. An answer from the mixer may take longer, so
        // callers wait for that themselves.
        pumpPendingMessages();
    }

    // Reads the engine's own tree and not the rack's mirror, so a check on it shows what the mixer
    // really holds. The channel and the slot have to exist.
    static CMxEffect& effect (int channel, int slot)
    {
        // The qualified name picks the FindChild of CMxBase, whatever the class of root() declares
        // itself.
        auto* input = root().CMxBase::FindChild (kMixer, 0)->FindChild (kInput, channel);
        return *static_cast<CMxEffect*> (input->FindChild (kEffect, slot));
    }

    /** Puts a plug-in into a slot from the rack's mirror and waits until the mixer holds it. */
    void assignFromRack (int channel, int slot, const juce::String& name)
    {
        testAccess (*rack).GetSession().SetEffectName (channel, slot, name, true);
        ASSERT_TRUE (
            pumpMessagesUntil ([&] { return effect (channel, slot).GetStringValue (kPropEffectName) == name; }));
        // The first wait sees the mixer take the name; this one lets the mixer's messages reach
        // the rack, so that no late value changes the mirror while the caller is already working
        // with it.
        ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));
    }

    /** The window as it is on screen, written into $KORVALA_SNAPSHOT_DIR when that is set. */
    juce::Image grab (const juce::String& name)
    {
        // Taken from the screen and not painted afresh, so pixel (0, 0) of the image is the top
        // left corner of the window.
        const auto image = grabScreenArea (window().getScreenBounds());
        writeSnapshot (image, name);
        return image;
    }

    // Declared first and so destroyed last, which matches the order in TearDown.
    std::optional<ScopedInstall<VexaHost::EditorMaker>> editorMaker;
    std::unique_ptr<CMxNtwk_Server> server;
    std::unique_ptr<Rack_Application_Base> rack;
};
} // namespace

TEST_F (Rack_PlugInPagesGuiTest, APlugInChosenFromTheCatalogueIsAssignedAndItsEditorShownAndZoomed)
{
    go (kRackCommandAssignPlugIn);
    ASSERT_EQ (document().selection.GetPage(), (int) Rack_Selection::kPageAssignPlugIn);
    // The condition sends the notification again on each pass, so the page gets another chance to
    // read the catalogue until the category is there.
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            document().selection.NotifySelectionChanged(); // the catalogue arrives after the window opened
            return testAccess (assign()).GetCategoryNames().contains ("EQ");
        }));
    // An empty slot is shown as "None", which is row 0 of the category list.
    EXPECT_EQ (testAccess (assign()).GetCategoryList().GetSelectedText(), "None");
    grab ("rack-page-assign-empty");

    testAccess (assign()).GetCategoryList().selectRow (testAccess (assign()).GetCategoryNames().indexOf ("EQ"));
    // Choosing a category fills the second list. It shows the short name "EQ", while the mixer
    // stores the full name "Vexa EQ".
    ASSERT_EQ (testAccess (assign()).GetPlugInNames().joinIntoString (","), "EQ");
    testAccess (assign()).GetPlugInList().selectRow (0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return effect (0, 0).GetStringValue (kPropEffectName) == "Vexa EQ"; }));
    // Values the mixer sent before the assignment may have come in after it; the assignment's own comes after.
    ASSERT_TRUE (waitUntilTheRackHasCaughtUp (*rack, *server));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (*rack).GetSession().GetEffectName (0, 0) == "Vexa EQ"; }));
    grab ("rack-page-assign");

    // The edit page shows the plug-in's own editor with its status bar under it.
    go (kRackCommandPlugInEdit);
    ASSERT_EQ (document().selection.GetPage(), (int) Rack_Selection::kPagePlugInEdit);
    // This pointer is used to the end of the test, across several changes of page, so the viewport
    // has to stay the same object.
    auto* viewport = testAccess (plugIns()).GetEditorViewport();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return viewport->getNumEditors() == 1; }));
    auto* editor = viewport->getEditor (0);
    // The same instance, not a copy: the editor on the page works directly on the plug-in in the
    // engine.
    EXPECT_EQ (editor->getAudioProcessor(), effect (0, 0).GetInstance());
    auto* status = dynamic_cast<Rack_PlugInStatusBar*> (testAccess (*viewport).getStatusComponent (0));
    ASSERT_NE (status, nullptr);
    const auto shown = testAccess (*viewport).getShownBounds (0);
    // The bar hangs directly under the editor as shown, with the same left edge and width and a
    // height of 26.
    EXPECT_EQ (status->getBounds(), juce::Rectangle<int> (shown.getX(), shown.getBottom(), shown.getWidth(), 26));
    EXPECT_EQ (shown.getY(), PlugInsViewport::topMargin);
    EXPECT_TRUE (header().GetZoomSlider().isVisible()) << "the server runs in this process";
    const auto page = grab ("rack-page-plugin-edit");

    // Left of the parameter names the editor shows its background only: no lines, no ticks.
    const auto area = editor->getScreenBounds() - window().getScreenPosition();
    int marks = 0;

    // Covers the columns 4 to 29 from the left edge and leaves out 4 rows at the top and bottom. A
    // pixel is compared with the one at column 3 of its own row, so a background that changes from
    // top to bottom does not count as a mark.
    for (int y = area.getY() + 4; y < area.getBottom() - 4; ++y)
        for (int x = area.getX() + 4; x < area.getX() + 30; ++x)
            marks += page.getPixelAt (x, y) != page.getPixelAt (area.getX() + 3, y) ? 1 : 0;

    EXPECT_EQ (marks, 0) << "in the editor's left margin";

    // The zoom scales the editor and is remembered for the plug-in.
    header().GetZoomSlider().setValue (2.0, juce::sendNotificationSync);
    // The editor's own width stays unscaled and only the shown bounds grow: an editor 400 wide is
    // shown 800 wide.
    EXPECT_EQ (testAccess (*viewport).getShownBounds (0).getWidth(), editor->getWidth() * 2);
    EXPECT_EQ (PlugInsViewport::getStoredScale ("Vexa EQ"), 2.0);
    grab ("rack-page-plugin-edit-zoomed");
    // The scale is remembered by name, so it is set back before later steps show this plug-in
    // again.
    header().GetZoomSlider().setValue (1.0, juce::sendNotificationSync);

    // The power button switches the slot off at the mixer, and the status bar says so.
    testAccess (header()).GetPowerButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! effect (0, 0).GetBoolValue (kPropPower); }));
    EXPECT_EQ (status->GetText(), "POWERED OFF");

    // The channel strip's edit page shows every plug-in of the channel, in slot order.
    assignFromRack (0, 2, "Vexa Delay");
    // Slot 1 is empty and takes no place in the viewport: slots 0 and 2 become editors 0 and 1.
    go (kRackCommandChannelStripEdit, 0, 2);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return viewport->getNumEditors() == 2; }));
    EXPECT_EQ (viewport->getEditor (0)->getAudioProcessor(), effect (0, 0).GetInstance());
    EXPECT_EQ (viewport->getEditor (1)->getAudioProcessor(), effect (0, 2).GetInstance());
    grab ("rack-page-channel-strip-edit");

    // "None" takes the plug-in out at the mixer; its editor goes before the plug-in does.
    go (kRackCommandAssignPlugIn, 0, 0);
    // The page comes up with the category of the plug-in in the slot already selected, so choosing
    // row 0 is a real change.
    ASSERT_EQ (testAccess (assign()).GetCategoryList().GetSelectedText(), "EQ");
    testAccess (assign()).GetCategoryList().selectRow (0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return effect (0, 0).GetStringValue (kPropEffectName).isEmpty(); }));
    go (kRackCommandChannelStripEdit, 0, 2);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return viewport->getNumEditors() == 1; }));
    // With slot 0 empty, the plug-in in slot 2 moves up to index 0.
    EXPECT_EQ (viewport->getEditor (0)->getAudioProcessor(), effect (0, 2).GetInstance());
}

TEST_F (Rack_PlugInPagesGuiTest, SafeModeLocksThePlugInEditorAndThePowerButton)
{
    assignFromRack (0, 0, "Vexa Delay");
    go (kRackCommandPlugInEdit);
    auto* viewport = testAccess (plugIns()).GetEditorViewport();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return viewport->getNumEditors() == 1; }));
    auto* slider = findInside<juce::Slider> (*viewport->getEditor (0));
    ASSERT_NE (slider, nullptr);
    // The first slider in the editor has to belong to this parameter. The last part of the test
    // shows that it does, since the same drag changes the value there.
    auto* parameter = effect (0, 0).GetInstance()->getParameters()[0];
    const auto middle = slider->getLocalBounds().getCentre();
    // Right and up, as y grows downwards: a slider of 90 by 60 is dragged by (30, -20). This moves
    // horizontal and vertical sliders alike.
    const juce::Point<int> away (slider->getWidth() / 3, -slider->getHeight() / 3);

    document().preferences->SetSafeMode (true);
    pumpPendingMessages();
    const auto before = parameter->getValue();
    dragThroughPeer (*slider, middle, middle + away);
    testAccess (header()).GetPowerButton().triggerClick();
    // There is no condition to wait for when nothing is meant to happen, so the queue is emptied
    // before the values are compared.
    pumpPendingMessages();
    EXPECT_EQ (parameter->getValue(), before) << "a drag in safe mode changes no parameter";
    EXPECT_TRUE (effect (0, 0).GetBoolValue (kPropPower)) << "the power button does nothing in safe mode";
    EXPECT_TRUE (testAccess (header()).GetPowerButton().getToggleState());
    // The key goes straight to the window's handler, so this does not depend on which component
    // has the keyboard focus.
    window().keyPressed (juce::KeyPress (juce::KeyPress::deleteKey, juce::ModifierKeys::commandModifier, 0));
    pumpPendingMessages();
    EXPECT_EQ (effect (0, 0).GetStringValue (kPropEffectName), "Vexa Delay") << "nor does Command+Delete";
    grab ("rack-page-plugin-edit-safe-mode");

    // Back in edit mode the same gestures reach the mixer.
    document().preferences->SetSafeMode (false);
    pumpPendingMessages();
    // The same drag as before now has to work, which shows that the lock stopped it earlier and
    // not a miss of the slider.
    dragThroughPeer (*slider, middle, middle + away);
    EXPECT_NE (parameter->getValue(), before);
    testAccess (header()).GetPowerButton().triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! effect (0, 0).GetBoolValue (kPropPower); }));
}

// A plug-in window opened for the plug-in whose editor the rack shows takes the one real editor over: the rack
// shows a placeholder in its place, and nothing the window does to its editor reaches what the rack holds.
TEST_F (Rack_PlugInPagesGuiTest, APlugInWindowTakesTheRacksEditorOverAndTheRackKeepsAPlaceholder)
{
    assignFromRack (0, 0, "Vexa Delay");
    go (kRackCommandPlugInEdit);
    auto* viewport = testAccess (plugIns()).GetEditorViewport();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return viewport->getNumEditors() == 1; }));
    auto* instance = effect (0, 0).GetInstance();
    // A processor has one active editor at a time, and at this point it is the one in the rack.
    ASSERT_EQ (instance->getActiveEditor(), viewport->getEditor (0));

    bool existed = true;
    auto* pluginWindow = PluginWindow::GetWindowFor (instance, 100, 100, existed);
    ASSERT_NE (pluginWindow, nullptr);
    ASSERT_FALSE (pluginWindow->isParentOf (viewport->getEditor (0))) << "the rack's editor is the rack's alone";
    // The placeholder counts as an editor, so the number stays at 1 and the slot keeps its place
    // on the page.
    ASSERT_EQ (viewport->getNumEditors(), 1);
    EXPECT_NE (dynamic_cast<BlankAudioProcessorEditor*> (viewport->getEditor (0)), nullptr);
    // The active editor has moved: the window holds it now, and the rack's entry is no longer the
    // processor's editor.
    EXPECT_TRUE (pluginWindow->isParentOf (instance->getActiveEditor()));
    pluginWindow->setVisible (true);
    grab ("rack-page-plugin-edit-open-in-window");

    // Safe mode locks what the rack shows after the window and its editor went.
    pluginWindow->closeButtonPressed();
    // Closing the window has destroyed its editor, and the processor no longer points to one.
    EXPECT_EQ (instance->getActiveEditor(), nullptr);
    document().preferences->SetSafeMode (true);
    pumpPendingMessages();
    // The slot's entry stays in the viewport after the window has gone, so there is still
    // something for safe mode to disable.
    ASSERT_EQ (viewport->getNumEditors(), 1);
    EXPECT_FALSE (viewport->getEditor (0)->isEnabled());
    document().preferences->SetSafeMode (false);

    // With the window open first, the rack shows the placeholder from the start; another window takes nothing.
    pluginWindow = PluginWindow::GetWindowFor (instance, 100, 100, existed);
    ASSERT_NE (pluginWindow, nullptr);
    // Leaving for the overview and coming back has the edit page show its editors again, this time
    // with the window already holding the real one.
    go (kRackCommandOverview);
    go (kRackCommandPlugInEdit);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return viewport->getNumEditors() == 1; }));
    EXPECT_NE (dynamic_cast<BlankAudioProcessorEditor*> (viewport->getEditor (0)), nullptr);
    assignFromRack (0, 1, "Vexa EQ");
    auto* other = PluginWindow::GetWindowFor (effect (0, 1).GetInstance(), 200, 200, existed);
    ASSERT_NE (other, nullptr);
    // The instance already has its window, so offering its editor to another one moves nothing, as
    // the next two checks show.
    PluginWindow::AddEditor (instance, other);
    EXPECT_TRUE (pluginWindow->isParentOf (instance->getActiveEditor()));
    EXPECT_EQ (PluginWindow::FindWindowFor (instance), pluginWindow);
    // The windows hold editors of plug-ins that belong to the engine, so they are closed before
    // TearDown takes the engine down.
    PluginWindow::CloseAll();
}

TEST_F (Rack_PlugInPagesGuiTest, PresetsAreSavedLoadedRenamedMovedAndDeletedAtTheMixer)
{
    assignFromRack (0, 0, "Vexa Delay");
    auto* plugin = effect (0, 0).GetInstance();
    ASSERT_NE (plugin, nullptr);
    auto* feedback = plugin->getParameters()[1];
    // The same folder the mixer writes to, so the test can check the files directly. "Hall" is
    // created before the page opens, so that the first listing contains it.
    const auto folder = CMxEffect::GetPresetsFolder ("Vexa Delay");
    ASSERT_TRUE (folder.getChildFile ("Hall").createDirectory());

    go (kRackCommandPlugInPresets);
    ASSERT_EQ (document().selection.GetPage(), (int) Rack_Selection::kPagePlugInPresets);
    auto& presets = assign();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (presets).GetPresetNames().contains ("Hall"); }));

    // SAVE AS: the name typed, checked, and saved by the mixer; the list follows the mixer's answer.
    feedback->setValue (0.8f);
    WhenModal<Rack_SaveAs> saveAs (
        [] (Rack_SaveAs& dialog)
        {
            replace (testAccess (dialog).GetNameEditor(), "Long: Tail");
            testAccess (dialog).GetSaveButton().triggerClick();
        });
    // This question opens from the save click in the first dialog, because the colon is not
    // allowed in a name. Button 1 accepts the suggestion; button 0 would decline.
    WhenModal<Rack_Question> legalName (
        [] (Rack_Question& question)
        {
            EXPECT_EQ (testAccess (question).GetMessageLabel().getText(),
                       "The preset name \"Long: Tail\" is not valid.  Would you like to use \"Long Tail\" instead?");
            testAccess (question).GetButton (1).triggerClick();
        });
    presets.SavePresetAs();
    // SavePresetAs comes back after its dialogs have closed, so this can be checked without a
    // pump.
    ASSERT_TRUE (saveAs.hasRunAndClosed() && legalName.hasRunAndClosed());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (presets).GetPresetNames().contains ("Long Tail"); }));
    EXPECT_TRUE (folder.getChildFile ("Long Tail.fxp").existsAsFile());

    // A second preset, which also becomes the current one.
    feedback->setValue (0.3f);
    WhenModal<Rack_SaveAs> saveDry (
        [] (Rack_SaveAs& dialog)
        {
            replace (testAccess (dialog).GetNameEditor(), "Dry");
            testAccess (dialog).GetSaveButton().triggerClick();
        });
    presets.SavePresetAs();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (presets).GetPresetNames().contains ("Dry"); }));

    // Saving under a name that exists asks first; declining saves nothing.
    WhenModal<Rack_SaveAs> saveAgain (
        [] (Rack_SaveAs& dialog)
        {
            // The case differs on purpose: "long tail" is still taken as the existing "Long Tail",
            // and the question quotes the name as typed.
            replace (testAccess (dialog).GetNameEditor(), "long tail");
            testAccess (dialog).GetSaveButton().triggerClick();
        });
    WhenModal<Rack_Question> exists (
        [] (Rack_Question& question)
        {
            EXPECT_EQ (testAccess (question).GetMessageLabel().getText(),
                       "The preset \"long tail\" already exists.  Would you like to overwrite it?");
            testAccess (question).GetButton (0).triggerClick();
        });
    presets.SavePresetAs();
    ASSERT_TRUE (exists.hasRunAndClosed());

    // Choosing a preset loads it into the plug-in.
    feedback->setValue (0.1f);
    // Feedback stood at 0.3 during the declined save and at 0.1 just now, so reading 0.8 shows
    // both that the preset was loaded and that the file was not overwritten.
    testAccess (presets).GetPresetList().selectRow (testAccess (presets).GetPresetNames().indexOf ("Long Tail"));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return std::abs (feedback->getValue() - 0.8f) < 0.001f; }));
    grab ("rack-page-plugin-presets");

    // Tapping the highlighted preset again, after a change, loads it again.
    feedback->setValue (0.1f);
    // Selecting the row that is already selected would change nothing in the list, so a real click
    // on its component is needed. A row scrolled out of view has no component, hence the check for
    // null.
    auto* loaded = testAccess (presets).GetPresetList().getComponentForRowNumber (
        testAccess (presets).GetPresetList().getSelectedRow());
    ASSERT_NE (loaded, nullptr);
    const auto centre = loaded->getLocalBounds().getCentre();
    // With equal start and end points this is a press and release in place.
    dragThroughPeer (*loaded, centre, centre);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return std::abs (feedback->getValue() - 0.8f) < 0.001f; }));

    // RENAME
    WhenModal<Rack_GetStringDialog> rename (
        [] (Rack_GetStringDialog& dialog)
        {
            replace (dialog.GetTextLabel(), "Short");
            testAccess (dialog).GetOkButton()->triggerClick();
        });
    presets.RenamePreset();
    ASSERT_TRUE (rename.hasRunAndClosed());
    // The file is renamed by the mixer and the list follows from its answer, so the two are waited
    // for one after the other.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return folder.getChildFile ("Short.fxp").existsAsFile(); }));
    EXPECT_FALSE (folder.getChildFile ("Long Tail.fxp").exists());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (presets).GetPresetNames().contains ("Short"); }));
    EXPECT_EQ (testAccess (presets).GetPresetList().GetSelectedText(), "Short")
        << "the renamed preset stays the current one";

    // MOVE into the folder.
    const int hall = testAccess (presets).GetPresetNames().indexOf ("Hall");
    // The dialog takes a folder by index. The position in the preset list is used for it, and
    // GetFolder confirms that it means "Hall".
    WhenModal<Rack_Move> move (
        [hall] (Rack_Move& dialog)
        {
            dialog.SetFolder (hall);
            EXPECT_EQ (dialog.GetFolder(), "Hall");
            dialog.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        });
    presets.MovePreset();
    ASSERT_TRUE (move.hasRunAndClosed());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return folder.getChildFile ("Hall/Short.fxp").existsAsFile(); }));
    EXPECT_FALSE (folder.getChildFile ("Short.fxp").exists());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! testAccess (presets).GetPresetNames().contains ("Short"); }));
    // The moved preset stays current but is now shown in two steps: the main list selects the
    // folder and the sub-folder list the preset in it.
    ASSERT_EQ (testAccess (presets).GetPresetList().GetSelectedText(), "Hall");
    EXPECT_EQ (testAccess (presets).GetSubFolderList().GetSelectedText(), "Short");
    grab ("rack-page-plugin-presets-folders");

    // DELETE, after the question.
    WhenModal<Rack_Question> sure (
        [] (Rack_Question& question)
        {
            EXPECT_EQ (testAccess (question).GetMessageLabel().getText(), "Are you sure you want to delete \"Short\"?");
            testAccess (question).GetButton (1).triggerClick();
        });
    // This acts on the current selection, which after the move is "Short" inside "Hall".
    presets.DeletePreset();
    ASSERT_TRUE (sure.hasRunAndClosed());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! folder.getChildFile ("Hall/Short.fxp").exists(); }));

    // The channel strip's presets are saved by the mixer too.
    go (kRackCommandChannelStripPresets);
    ASSERT_EQ (document().selection.GetPage(), (int) Rack_Selection::kPageChannelStripPresets);
    WhenModal<Rack_SaveAs> saveStrip (
        [] (Rack_SaveAs& dialog)
        {
            replace (testAccess (dialog).GetNameEditor(), "Vocal Chain");
            testAccess (dialog).GetSaveButton().triggerClick();
        });
    // The same section serves the channel strip's presets; the page decides what is saved.
    assign().SavePresetAs();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (assign()).GetPresetNames().contains ("Vocal Chain"); }));
    grab ("rack-page-channel-presets");
    EXPECT_TRUE (testAccess (assign()).GetPresetList().isShowing());
    // The plug-in's own entries, "Dry" and "Hall", are not in this list: the two kinds of presets
    // are kept apart.
    EXPECT_EQ (testAccess (assign()).GetPresetNames().joinIntoString (","), "Vocal Chain");
}
