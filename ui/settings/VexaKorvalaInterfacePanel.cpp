/*
 * Builds the Interface page and keeps its controls in step with the model in both directions. User
 * input arrives in comboBoxChanged and buttonClicked, which write settings to the root object.
 * Model changes arrive in propertyChanged, which updates the controls without notification, so a
 * value just shown is not written again. Sample rate, clock source, PT Mode and delay belong to
 * the root, while the online state and Identify concern the bound unit. Changing the unit means
 * detaching first and attaching afterwards.
 */
#include "ui/settings/VexaKorvalaInterfacePanel.h"

#include "engine/MixerServer.h"
#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "platform/prompt/PromptService.h"

namespace
{
// The unit group: the label, the unit chooser and Identify (a pixel taller) in one row.
const juce::Rectangle<int> selectUnitLabelBounds { 10, 19, 60, 33 }, unitChooserBounds { 75, 19, 120, 33 };
const juce::Rectangle<int> identifyButtonBounds { 200, 19, 60, 34 };

// The global group holds two rows: the sample rate and clock source boxes, each right of its label, then PT Mode.
constexpr int globalGroupHeight = 100;
// The clock gap counts from the end of the rate label's text: 15 + 100 for the rate box, then 5
// pixels before the room for the clock label's text. Changing the rate box's gap or width means
// changing clockBoxGap too.
constexpr int rateBoxGap = 15, rateBoxWidth = 100, clockBoxGap = 120, clockBoxWidth = 110, interfacePanelBoxY = 19,
              interfacePanelBoxHeight = 33;
const juce::Rectangle<int> ptModeToggleBounds { 10, 64, 92, 24 };

// The delay compensation group: one box right of its label.
constexpr int delayBoxGap = 15, delayBoxWidth = 100;

const char* const unitHelp =
    "Specifies the unit for the Identify function (at right) when multi-unit cascading. Click the triangle to the "
    "right of the unit name to display the drop menu and select a different unit.\n\nThe default unit name can be "
    "changed by clicking the unit name field, entering the new name, then clicking outside the field or pressing "
    "return on the computer keyboard.\n\nText in this field is red when the Vexa Link is inactive.";
const char* const identifyHelp = "Flashes the currently selected unit's front panel LEDs. The currently selected "
                                 "unit is changed with the Select Unit menu at left.";
const char* const sampleRateHelp =
    "Defines the system sample rate that will be used for Talvern's A/D and D/A conversion and Vexa plug-in "
    "processing.\n\nWhen Talvern is used with advanced audio applications such as a digital audio workstation, this "
    "setting is usually set within the audio application's preferences.\n\nThe default value is 44.1 kHz.";
const char* const clockSourceHelp =
    "Sets the master clock source for Talvern's A/D and D/A conversion.\n\nWhen text in this field is red, the "
    "external clock source is not recognized (check connections and settings of external device).\n\nThe default "
    "value is Internal.";
const char* const ptModeHelp =
    "Facilitates Pro Tools' Hardware Inserts feature by inserting NULL (empty) values at inputs 1 & 2 so channel "
    "I/O numbering within Pro Tools is aligned. It also optimizes Talvern's I/O channels to accommodate the 32 I/O "
    "channels available in Pro Tools.\n\nPT Mode only affects operation with audio applications that can address an "
    "audio interface's individual I/O channels. The setting does not affect use with Korvala. The default value is "
    "disabled.\n\nImportant: Enabling PT Mode changes the driver I/O complement. Quit all audio applications before "
    "changing the PT Mode setting.";
const char* const delayHelp =
    "Input Delay Compensation maintains phase alignment across all analog and digital inputs, which is useful for "
    "simultaneous recording of multi-channel sources such as a drum kit. It is not needed when recording monophonic "
    "sources that do not require phase coherency.\n\nWhen enabling, start with the Short value. A dialog appears if "
    "the compensation amount is exceeded; increase the value if this occurs.\n\nIDC uses a small percentage of "
    "Talvern's Vexa DSP resources. To maximize DSP resource availability for Vexa plug-ins, disable IDC if it is not "
    "needed.\n\nChanges to this setting do not take effect until all audio applications are quit. The default value "
    "is Medium.";

// The lowest rate in Hz that counts as high. With more than one unit, rates from here up are
// greyed out in the list and raise the alert when set.
constexpr int kHighRate = 176400;

/** A name table read from the root; the reader owns it. */
std::unique_ptr<juce::StringPairArray> readNameList (CMxBase& root, int propertyId)
{
    CMxValueBuffer buffer;

    // A failed read gives null, and the sample rate and clock source lists then stay empty.
    if (root.GetPropertyValue (propertyId, buffer.data()) != kMxSuccess)
        return {};

    return CMxValueBuffer::TakeNameList (buffer.data());
}

int unitCount (CMxBase* root)
{
    // A missing root counts as no units, so callers may pass the result of GetRoot without testing
    // it.
    return root != nullptr ? root->NumChildrenOfType (kMixer) : 0;
}
} // namespace

VexaKorvalaInterfacePanel::VexaKorvalaInterfacePanel (DMixer::CMxObject* unit)
    : VexaMixerSettingsPanel (unit)
{
}

VexaKorvalaInterfacePanel::~VexaKorvalaInterfacePanel()
{
    // Detaching registers the page on the root again, so the second removal is needed and has to
    // come after it. Passing false keeps the controls from being refreshed during destruction.
    detachFromMixerObject (false);
    removeAllPropertyListeners();
}

bool VexaKorvalaInterfacePanel::buildControls()
{
    auto* look = getVexaLookAndFeel();

    // The help pane comes first because the controls below hand their help texts to info.
    buildHelpPane();

    unitGroup = std::make_unique<VexaGroupBezel> ("UNIT SELECTION");
    addAndMakeVisible (*unitGroup);
    unitChooser = std::make_unique<DeviceSelector>();
    unitGroup->addAndMakeVisible (*unitChooser);
    selectUnitLabel = std::make_unique<juce::Label> ("Select Unit:", "Select Unit:");
    unitGroup->addAndMakeVisible (*selectUnitLabel);
    identifyButton = std::make_unique<VexaTextButton> ("Identify");
    unitGroup->addAndMakeVisible (*identifyButton);
    info->addHelpText (*unitChooser, unitHelp);
    info->addHelpText (*selectUnitLabel, unitHelp);
    info->addHelpText (*identifyButton, identifyHelp);

    if (look != nullptr)
        selectUnitLabel->setFont (look->getTextFont());

    globalGroup = std::make_unique<VexaGroupBezel> ("GLOBAL INTERFACE SETTINGS");
    addAndMakeVisible (*globalGroup);
    sampleRateBox =
        std::make_unique<VexaComboBox> ("SampleRateCombo", "Sample Rate:", info.get(), sampleRateHelp, look);
    globalGroup->addAndMakeVisible (*sampleRateBox);
    clockSourceBox =
        std::make_unique<VexaComboBox> ("ClockSourceCombo", "Clock Source:", info.get(), clockSourceHelp, look);
    globalGroup->addAndMakeVisible (*clockSourceBox);
    ptModeToggle = std::make_unique<juce::ToggleButton> ("PT Mode");
    globalGroup->addAndMakeVisible (*ptModeToggle);
    info->addHelpText (*ptModeToggle, ptModeHelp);

    delayGroup = std::make_unique<VexaGroupBezel> ("INPUT DELAY COMPENSATION");
    addAndMakeVisible (*delayGroup);
    delayBox =
        std::make_unique<VexaComboBox> ("Delay Compensation", "Delay Compensation:", info.get(), delayHelp, look);
    // Ids start at 1 because a combo box uses 0 for no selection. The model counts from 0, so Off
    // is id 1 and value 0, and Medium is id 3 and value 2.
    delayBox->addItemList ({ "Off", "Short", "Medium", "Long" }, 1);
    delayGroup->addAndMakeVisible (*delayBox);

    sampleRateBox->addListener (this);
    clockSourceBox->addListener (this);
    delayBox->addListener (this);
    ptModeToggle->addListener (this);

    registerOnRoot();

    if (auto* unit = getMixerObject())
    {
        addPropertyListener (kPropDeviceOnline, unit);
        addPropertyListener (kPropMultiUnitOrder, unit);
    }

    readDriverClient();

    unitChooser->addListener (this);
    identifyButton->addListener (this);

    unitChooser->selectUnit (getMixerObject());
    // Called directly so that the page is bound to the unit the chooser holds, and Identify gets
    // its state, before the user touches anything. It also drops the listeners registered above
    // and adds them anew.
    unitChosen();

    mixerServerUpdate (getMixerObject());
    fillSampleRateList();
    fillClockSourceList();
    // A resize that came before the controls existed did nothing, so the layout is done here.
    resized();
    return true;
}

void VexaKorvalaInterfacePanel::registerOnRoot()
{
    // These properties live on the root and are listened to whichever unit is bound, or with none.
    // Without a root nothing is registered.
    if (auto* root = MixerServer::GetRoot())
        for (auto id : { kPropSampleRate, kPropSampleRateListChanged, kPropClockSource, kPropClockSourceListChanged,
                         kPropClockLocked, kPropMaxDelayComp, kPropMixerState, kPropPTMode })
            addPropertyListener (id, root);
}

// Adds the new unit's listeners without removing those of an earlier unit, so a caller changing
// units detaches first, as unitChosen and the running mixer state do.
void VexaKorvalaInterfacePanel::attachToMixerObject (DMixer::CMxObject* unit)
{
    mixerObject = unit;

    if (unit != nullptr)
    {
        addPropertyListener (kPropDeviceOnline, unit);
        addPropertyListener (kPropMultiUnitOrder, unit);
    }

    if (unitChooser != nullptr)
        unitChooser->selectUnit (unit);

    refresh();
}

void VexaKorvalaInterfacePanel::detachFromMixerObject (bool shouldRefresh)
{
    // Removing the listeners takes the root's with it, so they are registered again at once;
    // otherwise the page would miss later setting changes. The refresh comes last, when the unit
    // is already unbound.
    removeAllPropertyListeners();
    registerOnRoot();
    MixerConnection::detachFromMixerObject();

    if (shouldRefresh)
        refresh();
}

void VexaKorvalaInterfacePanel::refresh()
{
    mixerServerUpdate (getMixerObject());
    fillSampleRateList();
    fillClockSourceList();
}

void VexaKorvalaInterfacePanel::refreshDeviceSelector()
{
    if (unitChooser != nullptr)
        unitChooser->selectUnit (getMixerObject());
}

bool VexaKorvalaInterfacePanel::mixerServerUpdate (DMixer::CMxObject* unit)
{
    // delayBox is created after clockSourceBox and ptModeToggle, so testing it covers all three.
    if (delayBox == nullptr)
        return true;

    delayBox->setEnabled (unit != nullptr);
    ptModeToggle->setEnabled (unit != nullptr);

    // Without a unit the two controls are greyed and keep the values they last showed.
    if (unit == nullptr)
        return true;

    refreshClockSourceColour();

    if (auto* root = MixerServer::GetRoot())
    {
        // The model's 0 to 3 become ids 1 to 4. With a notification, comboBoxChanged would write
        // the value straight back to the model.
        delayBox->setSelectedId (root->GetIntValue (kPropMaxDelayComp) + 1, juce::dontSendNotification);
        ptModeToggle->setToggleState (root->GetBoolValue (kPropPTMode), juce::dontSendNotification);
    }

    return true;
}

void VexaKorvalaInterfacePanel::fillSampleRateList()
{
    // Cleared before the early returns, so without a root or a name table the box reads "(no
    // choices)" instead of offering old rates.
    sampleRateBox->clear (juce::dontSendNotification);
    auto* root = MixerServer::GetRoot();

    if (root == nullptr)
        return;

    const auto names = readNameList (*root, kPropSampleRateListGetNames);

    if (names == nullptr)
        return;

    const auto units = unitCount (root);

    for (const auto& name : names->getAllKeys())
    {
        // The item id is the rate in Hz, read from the name in kHz; a name that is no rate is left out.
        const auto id = (int) (name.getDoubleValue() * 1000.0);

        if (id <= 0)
            continue;

        // A name of 44.1 gives id 44100, the same number kPropSampleRate holds. This box therefore
        // needs no shift between id and model value, unlike the clock source and delay boxes.
        sampleRateBox->addItem (name, id);

        // The two highest rates cannot run with more than one unit.
        if (units > 1 && id >= kHighRate)
            sampleRateBox->setItemEnabled (id, false);
    }

    // A greyed rate is still shown when it is the one in force, because disabling an item only
    // stops the user from picking it. A rate missing from the list leaves the box blank.
    sampleRateBox->setSelectedId (root->GetIntValue (kPropSampleRate), juce::dontSendNotification);
}

void VexaKorvalaInterfacePanel::fillClockSourceList()
{
    clockSourceBox->clear (juce::dontSendNotification);
    auto* root = MixerServer::GetRoot();

    if (root == nullptr)
        return;

    // The table maps each name to its clock source number. One is added because 0 is not a valid
    // item id, so source 0 becomes id 1, and comboBoxChanged subtracts it again.
    if (const auto names = readNameList (*root, kPropClockSourceListGetNames))
        for (const auto& name : names->getAllKeys())
            clockSourceBox->addItem (name, (*names)[name].getIntValue() + 1);

    clockSourceBox->setSelectedId (root->GetIntValue (kPropClockSource) + 1, juce::dontSendNotification);
    refreshClockSourceColour();
}

void VexaKorvalaInterfacePanel::refreshClockSourceColour()
{
    auto* root = MixerServer::GetRoot();
    // Without a root the clock counts as not locked, and the text is red.
    const bool locked = root != nullptr && root->GetBoolValue (kPropClockLocked);
    setComboBoxTextColour (*clockSourceBox, locked ? VexaLookAndFeel::accentColourId : VexaLookAndFeel::redColourId);
}

void VexaKorvalaInterfacePanel::setIdentifyState (bool online)
{
    identifyButton->setEnabled (online);
    identifyButton->setColour (juce::TextButton::textColourOnId,
                               juce::Colour (online ? identifyOnlineColour : identifyOfflineColour));
    setComboBoxTextColour (*unitChooser, online ? VexaLookAndFeel::accentColourId : VexaLookAndFeel::redColourId);
}

void VexaKorvalaInterfacePanel::unitChosen()
{
    detachFromMixerObject (true);
    // Stays false when the chooser holds no unit, which disables Identify and turns the chooser's
    // text red. Later changes of the online state come through propertyChanged.
    bool online = false;

    if (auto* unit = unitChooser->getSelectedUnit())
    {
        attachToMixerObject (unit);
        online = unit->GetBoolValue (kPropDeviceOnline);
    }

    setIdentifyState (online);
}

void VexaKorvalaInterfacePanel::comboBoxChanged (juce::ComboBox* box)
{
    // Handled before the root is fetched, since choosing a unit changes what the page is bound to
    // and writes no setting.
    if (box == unitChooser.get())
    {
        unitChosen();
        return;
    }

    auto* root = MixerServer::GetRoot();
    const auto id = box->getSelectedId();

    // No item selected (a value the list does not hold) sets nothing.
    if (root == nullptr || id == 0)
        return;

    if (box == sampleRateBox.get())
    {
        // A true answer means the model refused the value, so the box returns to the rate still in
        // force. The clock source, delay and PT Mode writes follow the same pattern.
        if (reportRefusal (root->SetIntValue (kPropSampleRate, id, 0), "sample rate"))
            sampleRateBox->setSelectedId (root->GetIntValue (kPropSampleRate), juce::dontSendNotification);
    }
    else if (box == clockSourceBox.get())
    {
        if (reportRefusal (root->SetIntValue (kPropClockSource, id - 1, 0), "clock source"))
            clockSourceBox->setSelectedId (root->GetIntValue (kPropClockSource) + 1, juce::dontSendNotification);

        // The lock state is read again after a refused change as well as an accepted one, so the
        // colour fits the source now shown.
        refreshClockSourceColour();
    }
    else if (box == delayBox.get())
    {
        // The id goes back to the model's count: Long is id 4 and is written as 3.
        if (reportRefusal (root->SetIntValue (kPropMaxDelayComp, id - 1, 0), "input delay compensation"))
            delayBox->setSelectedId (root->GetIntValue (kPropMaxDelayComp) + 1, juce::dontSendNotification);
    }
}

void VexaKorvalaInterfacePanel::buttonClicked (juce::Button* button)
{
    if (button == identifyButton.get())
    {
        // The hardware id is read as a signed 64-bit value, and the cast to unsigned keeps its
        // bits. With no unit bound, the click does nothing.
        if (auto* unit = getMixerObject())
            MixerServer::IdentifyDevice ((uint64_t) unit->GetInt64Value (kPropDeviceHwID));

        return;
    }

    if (button != ptModeToggle.get())
        return;

    // The toggle has already flipped when the click arrives, so its state is the one the user
    // wants. The model keeps the old setting until the prompt is answered.
    const bool wanted = ptModeToggle->getToggleState();
    // The answer may come after the page is deleted, so the callback holds a safe pointer and
    // tests it before touching a control.
    const juce::Component::SafePointer<VexaKorvalaInterfacePanel> safeThis (this);
    PromptService::get().askOkCancel (
        PromptService::Icon::warning, "Korvala",
        "Changing the audio interface I/O configuration. Quit all audio applications before proceeding.", "Continue",
        "Cancel",
        [safeThis, wanted] (bool proceed)
        {
            if (safeThis == nullptr)
                return;

            // Fetched again here, because the root may have changed or gone while the prompt was
            // open.
            auto* root = MixerServer::GetRoot();

            if (! proceed || root == nullptr)
            {
                // The opposite of the wanted state is what the toggle showed before the click.
                // Without a notification, putting it back does not raise the prompt again.
                safeThis->ptModeToggle->setToggleState (! wanted, juce::dontSendNotification);
                return;
            }

            if (safeThis->reportRefusal (root->SetBoolValue (kPropPTMode, wanted, 0), "PT Mode setting"))
                safeThis->ptModeToggle->setToggleState (root->GetBoolValue (kPropPTMode), juce::dontSendNotification);
        });
}

void VexaKorvalaInterfacePanel::showSampleRateAlertIfNeeded()
{
    auto* root = MixerServer::GetRoot();
    const auto rate = root != nullptr ? root->GetIntValue (kPropSampleRate) : 0;

    // Leaving the unsupported range forgets the last alert. With two units, going from 192000 to
    // 48000 and back to 192000 therefore alerts twice, while a direct step from 192000 to 176400
    // alerts for each rate.
    if (unitCount (root) < 2 || rate < kHighRate)
    {
        alertedRate = 0;
        return;
    }

    if (rate == alertedRate)
        return;

    // Stored before the message is queued, so a second announcement of the same rate is silent
    // even if the alert has not appeared yet. The queued function captures nothing and does not
    // need the page to exist.
    alertedRate = rate;

    // Asked after the notification, so the model is not waiting inside the alert.
    juce::MessageManager::callAsync (
        []
        {
            PromptService::get().showMessage (PromptService::Icon::warning, "Mixer Server",
                                              "Sample rates of 192 kHz and 176.4 kHz are not supported with more "
                                              "than one Talvern device. Please select a lower sample rate.");
        });
}

void VexaKorvalaInterfacePanel::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    // The settings are read again from the root, so the controls show the value in force now;
    // value itself is used just for the online and mixer states.
    auto* root = MixerServer::GetRoot();

    if (root == nullptr || sampleRateBox == nullptr)
        return;

    switch (propertyId)
    {
        case kPropSampleRate:
            sampleRateBox->setSelectedId (root->GetIntValue (kPropSampleRate), juce::dontSendNotification);
            showSampleRateAlertIfNeeded();
            break;

        case kPropClockSource:
            clockSourceBox->setSelectedId (root->GetIntValue (kPropClockSource) + 1, juce::dontSendNotification);
            refreshClockSourceColour();
            break;

        case kPropClockLocked: refreshClockSourceColour(); break;
        case kPropSampleRateListChanged: fillSampleRateList(); break;
        case kPropClockSourceListChanged: fillClockSourceList(); break;

        case kPropDeviceOnline:
            refreshClockSourceColour();
            // This property is registered on the bound unit, not on the root, so the value is that
            // unit's state and needs no lookup.
            setIdentifyState (value.asBool());
            break;

        case kPropMaxDelayComp:
            delayBox->setSelectedId (root->GetIntValue (kPropMaxDelayComp) + 1, juce::dontSendNotification);
            break;

        case kPropMixerState:
        {
            const auto state = value.asInt();

            // Running binds the page to the first unit, whichever was bound before; with no unit
            // found it stays unbound. Clearing releases the unit, and the page then waits for the
            // next running state or a choice in the chooser.
            if (state == kMixerStateRunning)
            {
                if (getMixerObject() != nullptr)
                    detachFromMixerObject (true);

                if (auto* first = root->FindChild (kMixer, 0))
                    attachToMixerObject (first);
            }
            else if (state == kMixerStateClearing)
            {
                detachFromMixerObject (true);
            }

            break;
        }

        case kPropMultiUnitOrder: unitChooser->selectUnit (getMixerObject()); break;

        case kPropPTMode:
            ptModeToggle->setToggleState (root->GetBoolValue (kPropPTMode), juce::dontSendNotification);
            break;

        default: break;
    }
}

void VexaKorvalaInterfacePanel::resized()
{
    // A resize can arrive before buildControls has made the groups, and there is nothing to lay
    // out then.
    if (info == nullptr)
        return;

    const auto width = getWidth();
    unitGroup->setBounds (0, groupGap, width, oneRowGroupHeight);
    selectUnitLabel->setBounds (selectUnitLabelBounds);
    unitChooser->setBounds (unitChooserBounds);
    identifyButton->setBounds (identifyButtonBounds);

    // Each group starts at the bottom of the one above plus the gap, so the order of these calls
    // matters and a changed height moves everything below. The controls inside use coordinates
    // relative to their group.
    globalGroup->setBounds (0, unitGroup->getBottom() + groupGap, width, globalGroupHeight);
    const auto rateLabel = sampleRateBox->getLabelWidth();
    sampleRateBox->setBounds (rateLabel + rateBoxGap, interfacePanelBoxY, rateBoxWidth, interfacePanelBoxHeight);
    // With label widths of 80 and 85, the rate box spans 95 to 195 and the clock box starts at 80
    // + 120 + 85 = 285, which leaves 200 to 285 for the clock label's text.
    clockSourceBox->setBounds (rateLabel + clockBoxGap + clockSourceBox->getLabelWidth(), interfacePanelBoxY,
                               clockBoxWidth, interfacePanelBoxHeight);
    ptModeToggle->setBounds (ptModeToggleBounds);

    delayGroup->setBounds (0, globalGroup->getBottom() + groupGap, width, oneRowGroupHeight);
    delayBox->setBounds (delayBox->getLabelWidth() + delayBoxGap, interfacePanelBoxY, delayBoxWidth,
                         interfacePanelBoxHeight);

    info->setBounds (0, delayGroup->getBottom() + groupGap, width, helpPaneHeight);
}
