/*
 * Drives the settings tabs, the interface settings page and DeviceSelector against a mixer model
 * whose engine calls are recorded as text. A test usually loads units first, builds the pages with
 * addPages, then acts on one side, a control or a model property, and checks the other side.
 * takeCalls hands over the recorded calls and empties the record, so it is called before an action
 * to discard setup noise and after it to see what the action caused. Work that JUCE posts to the
 * message queue shows up after deliverPostedMessages. Units are told apart in the recorded calls
 * by their number, 32768 for the one mixerOfType loads.
 */
#include "tests/ui/UiTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "SettingsPageFixture.h"

#include "tests/model/StandaloneEngineServices.h"
#include "tests/model/TestMixerObjects.h"

#include "mixer/devices/IdentifyLEDSequencer.h"

namespace
{
using Items = std::vector<std::pair<juce::String, int>>;
} // namespace

class InterfaceSettingsPageTest : public SettingsPageTest
{
};

TEST_F (InterfaceSettingsPageTest, TabHolderShowsTheFirstPageAndLaysTheTabsInARow)
{
    // The unit is loaded before the pages are built, so the page has a mixer to show from the
    // start.
    mixerOfType (0);
    addPages();

    ASSERT_EQ (holder->getNumTabs(), 3);
    EXPECT_EQ (holder->getCurrentPage(), interfacePage);
    EXPECT_TRUE (testAccess (*holder).getTabButton (0)->getToggleState());
    EXPECT_TRUE (interfacePage->isVisible());
    EXPECT_FALSE (outputsPage->isVisible());

    // The row from x 10 to 512 is shared out evenly; pages fill the rest below it.
    EXPECT_EQ (testAccess (*holder).getTabButton (0)->getBounds().getX(), 10);
    // The row is 502 wide, and a third of that is 167.33, so edges and widths may differ by a
    // pixel from rounding. Hence the tolerance of 1.
    EXPECT_NEAR (testAccess (*holder).getTabButton (2)->getBounds().getRight(), 512, 1);
    EXPECT_NEAR (testAccess (*holder).getTabButton (1)->getWidth(), 167, 1);
    EXPECT_EQ (testAccess (*holder).getTabButton (1)->getY(), 8);
    EXPECT_EQ (korvalaPage->getBounds(), juce::Rectangle<int> (0, 42, 522, 532));

    // triggerClick posts the click instead of running it, so the page changes once the messages
    // are delivered.
    testAccess (*holder).getTabButton (2)->triggerClick();
    deliverPostedMessages();
    EXPECT_EQ (holder->getCurrentPage(), korvalaPage);
    EXPECT_FALSE (testAccess (*holder).getTabButton (0)->getToggleState());
    EXPECT_TRUE (testAccess (*holder).getTabButton (2)->getToggleState());
    EXPECT_FALSE (interfacePage->isVisible());

    // With three tabs the valid indices are 0 to 2. Index 3 is one past the end and must leave the
    // current page as it was.
    holder->setCurrentTab (3);
    EXPECT_EQ (holder->getCurrentPage(), korvalaPage);

    // Clicking the current tab keeps it selected.
    testAccess (*holder).getTabButton (2)->triggerClick();
    deliverPostedMessages();
    EXPECT_TRUE (testAccess (*holder).getTabButton (2)->getToggleState());
}

TEST_F (InterfaceSettingsPageTest, LayoutPlacesEachGroupBelowTheLastAndBoxesRightOfTheirLabels)
{
    mixerOfType (0);
    addPages();
    auto& page = *interfacePage;

    // The groups stack with a gap of 8: the first ends at 8 + 65 = 73 and the next starts at 81,
    // that one ends at 181 and the next starts at 189, which ends at 254 and puts the info area at
    // 262. Changing one height moves everything below it.
    EXPECT_EQ (page.unitGroup->getBounds(), juce::Rectangle<int> (0, 8, 522, 65));
    EXPECT_EQ (page.globalGroup->getBounds(), juce::Rectangle<int> (0, 81, 522, 100));
    EXPECT_EQ (page.delayGroup->getBounds(), juce::Rectangle<int> (0, 189, 522, 65));
    EXPECT_EQ (page.info->getBounds(), juce::Rectangle<int> (0, 262, 522, 200));
    EXPECT_EQ (page.unitChooser->getBounds(), juce::Rectangle<int> (75, 19, 120, 33));
    // The chooser ends at 75 + 120 = 195, so the button follows after a gap of 5.
    EXPECT_EQ (page.identifyButton->getBounds(), juce::Rectangle<int> (200, 19, 60, 34));

    // Label widths are read from the boxes instead of being fixed here, as they can vary with the
    // font. The positions are then checked relative to them.
    const auto rateLabel = page.sampleRateBox->getLabelWidth();
    EXPECT_GT (rateLabel, 40);
    EXPECT_EQ (page.sampleRateBox->getX(), rateLabel + 15);
    EXPECT_EQ (page.clockSourceBox->getX(), rateLabel + 120 + page.clockSourceBox->getLabelWidth());

    // Each label ends where its box begins.
    for (auto* box : { page.sampleRateBox.get(), page.clockSourceBox.get(), page.delayBox.get() })
        EXPECT_EQ (box->getLabel().getRight(), box->getX()) << box->getName();
}

TEST_F (InterfaceSettingsPageTest, SettingsReachTheUnitAndFollowTheModel)
{
    auto& mixer = mixerOfType (0);
    // The clock is locked before the page exists, so the first colour check further down tests the
    // state read at construction, not a later notification.
    EXPECT_EQ (root().SetBoolValue (kPropClockLocked, true, 0), kMxSuccess);
    addPages();
    auto& page = *interfacePage;

    // Rate items use the rate itself as their id. Clock source and delay items use the property
    // value plus one, because a JUCE combo box reserves id 0 for no selection.
    EXPECT_EQ (itemsOf (*page.sampleRateBox),
               (Items { { "44.1kHz", 44100 }, { "48kHz", 48000 }, { "88.2kHz", 88200 }, { "96kHz", 96000 } }));
    EXPECT_EQ (page.sampleRateBox->getSelectedId(), root().GetIntValue (kPropSampleRate));
    EXPECT_EQ (itemsOf (*page.clockSourceBox), (Items { { "Internal", 1 }, { "Word Clock", 2 }, { "MADI", 5 } }));
    EXPECT_EQ (page.delayBox->getSelectedId(), root().GetIntValue (kPropMaxDelayComp) + 1);
    takeCalls();

    choose (*page.sampleRateBox, 48000);
    EXPECT_EQ (root().GetIntValue (kPropSampleRate), 48000);
    // The calls are taken once and kept, since a second takeCalls would find the record already
    // emptied. Both checks below need the same list.
    const auto rateCalls = takeCalls();
    EXPECT_FALSE (callsStartingWith (rateCalls, "SetSampleRate(48000, ").isEmpty()) << rateCalls.joinIntoString (" | ");
    EXPECT_TRUE (rateCalls.contains ("SetDeviceSampleRate(32768, 48000)")) << rateCalls.joinIntoString (" | ");

    // Id 2 stands for property value 1. The change reaches the unit as another SetDeviceSampleRate
    // call, so the rate in it is left open and only the unit number is matched.
    choose (*page.clockSourceBox, 2);
    EXPECT_EQ (root().GetIntValue (kPropClockSource), 1);
    EXPECT_FALSE (callsStartingWith (takeCalls(), "SetDeviceSampleRate(32768, ").isEmpty());

    // Id 4 writes 4 - 1 = 3 to the model.
    choose (*page.delayBox, 4);
    EXPECT_EQ (root().GetIntValue (kPropMaxDelayComp), 3);
    EXPECT_FALSE (callsStartingWith (takeCalls(), "SetDelayCompensation(").isEmpty());

    // Changes from elsewhere show at once.
    EXPECT_EQ (root().SetIntValue (kPropSampleRate, 96000, 0), kMxSuccess);
    // The same offset applies in the other direction: source 4 must select id 5, which is the MADI
    // item.
    EXPECT_EQ (root().SetIntValue (kPropClockSource, 4, 0), kMxSuccess);
    EXPECT_EQ (root().SetIntValue (kPropMaxDelayComp, 0, 0), kMxSuccess);
    EXPECT_EQ (page.sampleRateBox->getSelectedId(), 96000);
    EXPECT_EQ (page.clockSourceBox->getSelectedId(), 5);
    EXPECT_EQ (page.delayBox->getSelectedId(), 1);

    // The clock source reads red while the clock is not locked.
    const auto textColour = [&] { return page.clockSourceBox->findColour (juce::ComboBox::textColourId); };
    EXPECT_EQ (textColour(), look.findColour (VexaLookAndFeel::accentColourId));
    // No message delivery comes between the change and the check, so the colour has to follow
    // within the property notification itself.
    EXPECT_EQ (root().SetBoolValue (kPropClockLocked, false, 0), kMxSuccess);
    EXPECT_EQ (textColour(), look.findColour (VexaLookAndFeel::redColourId));

    EXPECT_TRUE (prompts().empty());
    (void) mixer;
}

TEST_F (InterfaceSettingsPageTest, RefusedRateGoesBackToTheRateInForceAndTellsTheUser)
{
    mixerOfType (0);
    addPages();
    auto& box = *interfacePage->sampleRateBox;
    // The rate in force is remembered because the refused choice has to leave the model on it and
    // also bring the box back to it.
    const auto before = root().GetIntValue (kPropSampleRate);

    // A rate no unit runs.
    box.addItem ("50kHz", 50000);
    choose (box, 50000);

    EXPECT_EQ (root().GetIntValue (kPropSampleRate), before);
    // Rate ids equal rates, so the box can be compared with the model's value directly.
    EXPECT_EQ (box.getSelectedId(), before);
    ASSERT_EQ (prompts().size(), 1u);
    EXPECT_EQ (prompts()[0].icon, PromptService::Icon::warning);
    EXPECT_TRUE (prompts()[0].message.contains ("sample rate"));
}

TEST_F (InterfaceSettingsPageTest, PTModeAsksFirstAndOnlyContinueChangesIt)
{
    mixerOfType (0);
    addPages();
    auto& toggle = *interfacePage->ptModeToggle;
    ASSERT_FALSE (root().GetBoolValue (kPropPTMode));
    takeCalls();

    // The answer is an index into the prompt's buttons, Continue at 0 and Cancel at 1. It has to
    // be scripted before the click, because the question is asked and answered while the click is
    // handled.
    testAccess (scriptedPrompts()).answerQuestion (1); // Cancel
    click (toggle);
    EXPECT_FALSE (root().GetBoolValue (kPropPTMode));
    EXPECT_FALSE (toggle.getToggleState());
    // Cancelling must leave no trace in the engine, not even a write of the old value.
    EXPECT_TRUE (takeCalls().isEmpty());

    testAccess (scriptedPrompts()).answerQuestion (0); // Continue
    click (toggle);
    EXPECT_TRUE (root().GetBoolValue (kPropPTMode));
    EXPECT_TRUE (toggle.getToggleState());

    // The unit configuration word carries PT Mode (bit 3) for the first unit.
    const auto configs = callsStartingWith (takeCalls(), "SetDeviceParam(32768, ");
    ASSERT_FALSE (configs.isEmpty());

    // One prompt for each of the two clicks: a cancelled question does not stop the next click
    // from asking again.
    ASSERT_EQ (prompts().size(), 2u);
    EXPECT_EQ (prompts()[0].title, "Korvala");
    EXPECT_EQ (prompts()[0].message,
               "Changing the audio interface I/O configuration. Quit all audio applications before proceeding.");
    EXPECT_EQ (prompts()[0].buttons, juce::StringArray ({ "Continue", "Cancel" }));

    // A change made in the model instead of by a click must show in the toggle as well.
    EXPECT_EQ (root().SetBoolValue (kPropPTMode, false, 0), kMxSuccess);
    EXPECT_FALSE (toggle.getToggleState());
}

TEST_F (InterfaceSettingsPageTest, IdentifyFollowsTheUnitsOnlineStateAndFlashesItsLEDs)
{
    auto& mixer = mixerOfType (0);
    addPages();
    auto& page = *interfacePage;
    auto& identify = *page.identifyButton;

    EXPECT_TRUE (identify.isEnabled());
    EXPECT_EQ (identify.findColour (juce::TextButton::textColourOnId),
               juce::Colour (VexaKorvalaInterfacePanel::identifyOnlineColour));
    takeCalls();
    click (identify);
    // The test moves its own time forward and steps the sequencer by hand, so the flash is seen
    // without real waiting.
    milliseconds += 300;
    MixerServer::GetIdentifySequencer().Step();
    EXPECT_FALSE (callsStartingWith (takeCalls(), "SetDeviceParam(32768, 29, ").isEmpty());

    // Going offline has to disable the button and recolour both it and the chooser's text, without
    // the page being rebuilt.
    EXPECT_EQ (mixer.SetBoolValue (kPropDeviceOnline, false, 0), kMxSuccess);
    EXPECT_FALSE (identify.isEnabled());
    EXPECT_EQ (identify.findColour (juce::TextButton::textColourOnId),
               juce::Colour (VexaKorvalaInterfacePanel::identifyOfflineColour));
    EXPECT_EQ (page.unitChooser->findColour (juce::ComboBox::textColourId),
               page.unitChooser->findColour (VexaLookAndFeel::redColourId));
}

// A load that rebuilds the mixers binds the page to the first unit of the new tree, whichever unit it showed
// before: the chooser names it, and Identify flashes it.
TEST_F (InterfaceSettingsPageTest, ALoadThatRebuildsTheMixersBindsThePageToTheFirstNewUnit)
{
    auto& studio = mixerOfType (0);
    // The second argument is the number under which the unit appears in the engine calls. It must
    // differ between units for the checks on Identify to tell them apart.
    auto& booth = loadTemplate (0, 32800);
    rename (studio, "Studio");
    rename (booth, "Booth");
    addPages();
    auto& page = *interfacePage;
    // The second unit is chosen on purpose. Had the first been showing, a page that merely kept
    // its old position would pass as well.
    choose (*page.unitChooser, 2);
    ASSERT_EQ (page.getMixerObject(), &booth);

    // The old mixers go away here, so studio and booth must not be used below this line. The page
    // has to drop its pointer at once, before new units are loaded.
    MixerServer::ResetRoot();
    EXPECT_EQ (page.getMixerObject(), nullptr);
    auto& liveRoom = loadTemplate (0, 32801);
    loadTemplate (0, 32802);
    rename (liveRoom, "Live Room");
    // The running state marks the end of the load, and the page is expected to be bound to a new
    // unit by then.
    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);

    EXPECT_EQ (page.getMixerObject(), &liveRoom);
    EXPECT_EQ (page.unitChooser->getSelectedUnit(), &liveRoom);
    EXPECT_EQ (page.unitChooser->getText(), "Live Room");
    EXPECT_TRUE (page.identifyButton->isEnabled());
    takeCalls();
    click (*page.identifyButton);
    milliseconds += 300;
    MixerServer::GetIdentifySequencer().Step();
    const auto calls = takeCalls();
    EXPECT_FALSE (callsStartingWith (calls, "SetDeviceParam(32801, 29, ").isEmpty()) << calls.joinIntoString (" | ");
    // The second new unit must get no such call, which shows that the click reached just the unit
    // named in the chooser.
    EXPECT_TRUE (callsStartingWith (calls, "SetDeviceParam(32802, 29, ").isEmpty()) << calls.joinIntoString (" | ");
}

TEST_F (InterfaceSettingsPageTest, WithoutAUnitTheUnitSettingsAreDisabled)
{
    // No unit is loaded before the pages, so the page is built with nothing to bind to.
    addPages();
    auto& page = *interfacePage;

    EXPECT_FALSE (page.delayBox->isEnabled());
    EXPECT_FALSE (page.ptModeToggle->isEnabled());
    EXPECT_FALSE (page.identifyButton->isEnabled());
    EXPECT_EQ (page.unitChooser->getNumItems(), 0);
    EXPECT_EQ (page.unitChooser->getTextWhenNothingSelected(), "No Devices");

    // The rate still follows the root.
    EXPECT_EQ (page.sampleRateBox->getSelectedId(), root().GetIntValue (kPropSampleRate));
}

//==============================================================================
class DeviceSelectorTest : public SettingsPageTest
{
};

TEST_F (DeviceSelectorTest, ListsUnitsInTheirOrderAndFollowsRenames)
{
    auto& studio = mixerOfType (0);
    auto& booth = loadTemplate (0, 32800);
    rename (studio, "Studio");
    rename (booth, "Booth");
    DeviceSelector selector;
    selector.selectUnit (&booth);

    // The index among the root's children is zero based and serves as the row in the list. The
    // item id is one higher.
    const auto position = [&] (CMxBase& unit) { return unit.GetIntValue (kPropParentRelativeIndex); };
    EXPECT_EQ (selector.getItemText (position (studio)), "Studio");
    EXPECT_EQ (selector.getItemText (position (booth)), "Booth");
    EXPECT_EQ (selector.getSelectedId(), position (booth) + 1);
    EXPECT_EQ (selector.getSelectedUnit(), &booth);

    // Any unit's new name shows, the selected one's in the box at once.
    rename (studio, "Live Room");
    EXPECT_EQ (selector.getItemText (position (studio)), "Live Room");
    rename (booth, "Drums");
    EXPECT_EQ (selector.getText(), "Drums");
    EXPECT_EQ (selector.getSelectedUnit(), &booth);
}

// A unit without a name (the running engine always finds one, a mixer of a root of tests need not) shows a blank
// and its type's name.
TEST (DeviceSelectorItemTest, AnUnnamedUnitShowsABlankAndItsType)
{
    // This test uses no fixture and sets up its own engine services. They must be installed before
    // CreateRoot, which needs the factory to make the TestRoot.
    auto services = standaloneEngineServices();
    services.rootFactory = [] { return std::make_unique<TestRoot>(); };
    const ScopedEngineServices installed (std::move (services));
    ASSERT_TRUE (MixerServer::CreateRoot());
    MixerServer::GetRoot()->AddChild (new TestMixer (32768, 0));

    {
        // The inner block ends the selector's life before the root it lists units from is
        // destroyed.
        DeviceSelector selector;
        ASSERT_EQ (selector.getNumItems(), 1);
        // The empty name is followed by a space and the type in brackets, which is why the text
        // begins with a blank.
        EXPECT_EQ (selector.getItemText (0), " (Talvern)");
    }

    MixerServer::DestroyRoot();
}

TEST_F (DeviceSelectorTest, TypingANameRenamesTheOnlineUnitWithoutTellingListeners)
{
    auto& unit = mixerOfType (0);
    rename (unit, "Studio");
    DeviceSelector selector;
    selector.selectUnit (&unit);
    ASSERT_TRUE (selector.isTextEditable());

    // Counts selection callbacks. Renaming must not look like choosing another unit to whoever
    // listens to the box.
    struct Changes : juce::ComboBox::Listener
    {
        void comboBoxChanged (juce::ComboBox*) override { ++count; }
        int count = 0;
    } changes;

    selector.addListener (&changes);
    // The user's edit ends in the text of the box's label.
    juce::Label* text = nullptr;

    // JUCE keeps the combo box's label private, so it is looked up among the child components.
    for (auto* child : selector.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            text = label;

    ASSERT_NE (text, nullptr);
    text->setText ("Drum Room", juce::sendNotification);
    // A combo box tells its listeners asynchronously. Delivering the messages first gives such a
    // callback the chance to arrive, so a count of zero means something.
    deliverPostedMessages();
    EXPECT_EQ (nameOf (unit), "Drum Room");
    EXPECT_EQ (changes.count, 0);
    selector.removeListener (&changes);

    // Only whole characters are kept of a name beyond the buffer.
    juce::String longName;

    for (int i = 0; i < 600; ++i)
        longName << juce::String::charToString (0x00e9); // two bytes each

    // 600 characters of two bytes make 1200 bytes. The 511 that are kept take 1022, and cutting by
    // bytes instead of characters could split the last one.
    selector.renameSelectedUnit (longName);
    EXPECT_EQ (nameOf (unit), longName.substring (0, 511));

    EXPECT_EQ (unit.SetBoolValue (kPropDeviceOnline, false, 0), kMxSuccess);
    // The list is rebuilt explicitly here, and afterwards an offline unit's name can no longer be
    // edited.
    selector.rebuildList();
    EXPECT_FALSE (selector.isTextEditable());
}

TEST_F (DeviceSelectorTest, AUnitAskedForBeforeItIsListedIsSelectedOnceItIs)
{
    auto& first = mixerOfType (0);
    DeviceSelector selector;
    selector.selectUnit (&first);
    // Loaded after the selector was built, so its list does not contain this unit yet.
    auto& later = loadTemplate (0, 32801);

    // The request cannot be met yet, so the first unit stays selected, but the selector has to
    // remember it for the next rebuild.
    selector.selectUnit (&later);
    EXPECT_EQ (selector.getSelectedId(), 1);

    EXPECT_EQ (root().SetBoolValue (kPropDeviceListChanged, true, 0), kMxSuccess);
    EXPECT_EQ (selector.getNumItems(), 2);
    EXPECT_EQ (selector.getSelectedUnit(), &later);

    // Clearing empties the list without forgetting the wanted unit: once the state is running
    // again, id 2 is selected with no new call to selectUnit.
    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateClearing, 0), kMxSuccess);
    EXPECT_EQ (selector.getNumItems(), 0);
    EXPECT_EQ (root().SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    EXPECT_EQ (selector.getNumItems(), 2);
    EXPECT_EQ (selector.getSelectedId(), 2);
}

TEST_F (InterfaceSettingsPageTest, AHighRateWithTwoUnitsIsReportedAfterTheChange)
{
    mixerOfType (0);
    loadTemplate (0, 32800);
    addPages();

    EXPECT_EQ (root().SetIntValue (kPropSampleRate, 96000, 0), kMxSuccess);
    // Delivering the messages rules out a prompt that is merely pending. At 96 kHz two units are
    // still accepted.
    deliverPostedMessages();
    EXPECT_TRUE (prompts().empty());

    EXPECT_EQ (root().SetIntValue (kPropSampleRate, 176400, 0), kMxSuccess);
    EXPECT_TRUE (prompts().empty()); // not inside the model's notification
    // The prompt is deferred to the message queue, so that no dialog opens while the model is
    // still notifying its listeners.
    deliverPostedMessages();
    ASSERT_EQ (prompts().size(), 1u);
    EXPECT_EQ (prompts()[0].title, "Mixer Server");
    EXPECT_EQ (prompts()[0].message, "Sample rates of 192 kHz and 176.4 kHz are not supported with more than one "
                                     "Talvern device. Please select a lower sample rate.");
}
