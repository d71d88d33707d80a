/*
 * Builds a settings page with monitor controls for the root's first unit and a reference level
 * section for each unit. Controls are made first, according to the unit's type, and then bound to
 * the monitor output found among the unit's children; user changes are written to that output and
 * refused ones are undone. The root's mixer state drives the page's life: clearing tears down
 * controls and bindings, running builds them again for the new first unit. Because of this any
 * control may be null between loads, and the methods test for it.
 */
#include "ui/settings/VexaKorvalaOutputsPanel.h"

#include "model/CMxBase.h"

namespace
{
// The monitor group: the mirror tick box, and (T16 unit) the operating level box right of its label. The
// reference level sections follow, one group each.
const juce::Rectangle<int> mirrorToggleBounds { 5, 19, 200, 33 };
// The X value is where the box's label starts; resized adds the label's width to get the box's own
// left edge.
constexpr int operatingLevelX = 282, operatingLevelY = 19, operatingLevelWidth = 95, operatingLevelHeight = 33;

// Starts with a space because the port's name is put in front of it.
const char* const mirrorHelpTail =
    " Mirrors Monitor configures these digital outputs to mirror the Monitor 1 & 2 analog outputs.\n\nWhen enabled, "
    "Talvern's Monitor Level knob controls both the digital output level and the analog monitor output level (these "
    "digital outputs are post-fader when mirrored). The default value is disabled.\n\nNote: When this box is "
    "checked, any audio application outputs and/or Korvala aux outputs that are routed to these digital ports will "
    "not be heard, because the digital ports are switched to output the monitor bus instead.";
const char* const operatingLevelHelp = "Switches the operating level of the monitor outputs between 20 dBu and 14 dBu.";

// The result names the port in the toggle's text and also decides, in buildMonitorControls,
// whether the toggle exists.
juce::String digitalPortOf (int mixerType)
{
    return mixerType == kMixerTypeTalvern ? "S/PDIF" : (mixerType == kMixerTypeT16 ? "AES/EBU" : "");
}
} // namespace

VexaKorvalaOutputsPanel::VexaKorvalaOutputsPanel (DMixer::CMxObject* rootObject)
    : VexaMixerSettingsPanel (rootObject != nullptr ? rootObject->FindChild (kMixer, 0) : nullptr)
    , root (rootObject)
{
}

VexaKorvalaOutputsPanel::~VexaKorvalaOutputsPanel()
{
    // The follower lets go of the level box and the output before either can go away. The
    // qualified detach at the end skips this class's override, which would rebuild registrations
    // and refresh the page.
    monitorLevelFollower.follow (nullptr, nullptr);
    removeAllPropertyListeners();
    clearSections();
    MixerConnection::detachFromMixerObject();
}

// Gives -1 when no unit is bound, so callers can compare types without a null test.
int VexaKorvalaOutputsPanel::boundType() const
{
    return getMixerObject() != nullptr ? getMixerObject()->GetIntValue (kPropMixerTypeId) : -1;
}

bool VexaKorvalaOutputsPanel::buildControls()
{
    buildMonitorControls();

    // Followed even when no unit is bound, so that a page opened without one fills itself when a
    // mixer starts running.
    if (root != nullptr)
        addPropertyListener (kPropMixerState, root);

    // Needs the level box and the sections made above, since it binds what exists at the time of
    // the call.
    bindOutputs();

    readDriverClient();

    mixerServerUpdate (getMixerObject());
    return true;
}

// Each section leaves the page's child list before it is destroyed.
void VexaKorvalaOutputsPanel::clearSections()
{
    for (auto& section : sections)
        removeChildComponent (section.get());

    sections.clear();
}

// Can be called again for a new unit: the help pane, group and controls are made only where
// absent, while the sections are always built afresh.
void VexaKorvalaOutputsPanel::buildMonitorControls()
{
    const auto type = boundType();

    if (info == nullptr)
        buildHelpPane();

    if (monitorGroup == nullptr)
    {
        monitorGroup = std::make_unique<VexaGroupBezel> ("MONITOR OUTPUTS");
        addAndMakeVisible (*monitorGroup);
    }

    // Only units with a digital port to mirror the monitor to have the toggle (a MADI unit has no outputs).
    if (digitalPortOf (type).isEmpty())
    {
        mirrorToggle.reset();
    }
    else if (mirrorToggle == nullptr)
    {
        const auto port = digitalPortOf (type);
        mirrorToggle = std::make_unique<juce::ToggleButton> (port + " Mirrors Monitor");
        monitorGroup->addAndMakeVisible (*mirrorToggle);
        mirrorToggle->addListener (this);
        info->addHelpText (*mirrorToggle, port + mirrorHelpTail);
    }

    // A Pellorin unit gets the box too, but hidden; it is added as an invisible child and shown
    // for a T16 unit alone.
    if ((type == kMixerTypeT16 || type == kMixerTypePellorin) && operatingLevelBox == nullptr)
    {
        operatingLevelBox = std::make_unique<VexaComboBox> (
            "Monitor Operating Level Text", "Operating Level:", info.get(), operatingLevelHelp, getVexaLookAndFeel());
        // Id 1 stands for the output's pad being on and id 2 for off; comboBoxChanged relies on
        // this.
        operatingLevelBox->addItem ("14 dBu", 1);
        operatingLevelBox->addItem ("20 dBu", 2);
        monitorGroup->addChildComponent (*operatingLevelBox);
        operatingLevelBox->setVisible (type == kMixerTypeT16);
        operatingLevelBox->addListener (this);
        operatingLevelBox->setSelectedId (1, juce::dontSendNotification);
    }

    clearSections();

    if (root != nullptr)
    {
        const auto units = root->NumChildrenOfType (kMixer);

        for (int i = 0; i < units; ++i)
        {
            auto section =
                std::make_unique<CReferenceLevelSection> (root->FindChild (kMixer, i), info.get(), units > 1);
            addAndMakeVisible (*section);
            // Gives the section its width before its controls are made. The height of 0 is
            // provisional: resized asks the section for its real height.
            section->setBounds (0, 0, getWidth(), 0);
            section->buildControls();
            sections.push_back (std::move (section));
        }
    }

    // New controls have no bounds yet, and the page's own size has not changed to cause a layout.
    resized();
}

void VexaKorvalaOutputsPanel::bindOutputs()
{
    if (auto* unit = getMixerObject())
    {
        for (int i = 0, n = unit->NumChildrenOfType (kOutput); i < n; ++i)
        {
            auto* output = unit->FindChild (kOutput, i);

            // The first monitor output is the one every part of the program uses.
            if (output != nullptr && output->GetIntValue (kPropIOType) == kMonitorIOType)
            {
                // Kept so that the callbacks need no search. It belongs to the model and has to be
                // forgotten when the unit goes, which detachFromMixerObject does.
                monitorOutput = output;
                monitorLevelFollower.follow (operatingLevelBox.get(), output);
                addPropertyListener (kPropCRToSPDIF, output);
                break;
            }
        }
    }

    for (auto& section : sections)
        section->bindOutputs();
}

void VexaKorvalaOutputsPanel::attachToMixerObject (DMixer::CMxObject* unit)
{
    // The unit is set first because buildMonitorControls and bindOutputs both ask for the bound
    // unit.
    MixerConnection::attachToMixerObject (unit);
    buildMonitorControls();
    bindOutputs();
    mixerServerUpdate (unit);
}

void VexaKorvalaOutputsPanel::detachFromMixerObject()
{
    // This also drops the registration on the root, which is added again below; without it the
    // page would miss the next running state and stay empty.
    removeAllPropertyListeners();

    if (root != nullptr)
        addPropertyListener (kPropMixerState, root);

    // Sections and controls were given the help pane's pointer, so they go before it, and the
    // follower releases the level box before the box is destroyed.
    clearSections();
    monitorLevelFollower.follow (nullptr, nullptr);
    monitorOutput = nullptr;
    mirrorToggle.reset();
    operatingLevelBox.reset();
    monitorGroup.reset();
    info.reset();
    MixerConnection::detachFromMixerObject();
    mixerServerUpdate (nullptr);
}

// Copies the model's values into the controls that exist. A null unit disables the mirror toggle
// if there is one; the sections are refreshed in either case.
bool VexaKorvalaOutputsPanel::mixerServerUpdate (DMixer::CMxObject* unit)
{
    if (unit != nullptr)
    {
        const auto type = boundType();

        if (type != kMixerTypePellorin && mirrorToggle != nullptr)
        {
            mirrorToggle->setEnabled (true);

            if (monitorOutput != nullptr)
                mirrorToggle->setToggleState (monitorOutput->GetBoolValue (kPropCRToSPDIF), juce::dontSendNotification);
        }

        if (type == kMixerTypeT16)
            monitorLevelFollower.refresh();
    }
    else if (mirrorToggle != nullptr)
    {
        mirrorToggle->setEnabled (false);
    }

    for (auto& section : sections)
        section->refresh();

    return true;
}

void VexaKorvalaOutputsPanel::comboBoxChanged (juce::ComboBox* box)
{
    if (box != operatingLevelBox.get() || monitorOutput == nullptr || box->getSelectedId() == 0)
        return;

    // Choosing "14 dBu", id 1, sets the pad, and "20 dBu" clears it. After a refusal the follower
    // puts the box back on the output's value.
    if (reportRefusal (monitorOutput->SetBoolValue (kPropPad, box->getSelectedId() == 1, 0), "monitor operating level"))
        monitorLevelFollower.refresh();
}

void VexaKorvalaOutputsPanel::buttonClicked (juce::Button* button)
{
    if (button != mirrorToggle.get() || monitorOutput == nullptr)
        return;

    // On a refusal the toggle returns to the output's value without notification, so this method
    // does not run again.
    if (reportRefusal (monitorOutput->SetBoolValue (kPropCRToSPDIF, mirrorToggle->getToggleState(), 0),
                       "monitor mirroring"))
        mirrorToggle->setToggleState (monitorOutput->GetBoolValue (kPropCRToSPDIF), juce::dontSendNotification);
}

void VexaKorvalaOutputsPanel::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    if (propertyId == kPropCRToSPDIF)
    {
        // Reads the output again instead of using the value in the message.
        if (monitorOutput != nullptr && mirrorToggle != nullptr)
            mirrorToggle->setToggleState (monitorOutput->GetBoolValue (kPropCRToSPDIF), juce::dontSendNotification);
        return;
    }

    if (propertyId != kPropMixerState)
        return;

    const auto state = value.asInt();

    if (state == kMixerStateRunning && root != nullptr)
    {
        // When the root has no unit the page stays as it is.
        if (auto* first = root->FindChild (kMixer, 0))
            attachToMixerObject (first);
    }
    else if (state == kMixerStateClearing)
    {
        detachFromMixerObject();
    }
}

void VexaKorvalaOutputsPanel::resized()
{
    const auto width = getWidth();

    // Between a clearing and the next load there is no group and so nothing to place.
    if (monitorGroup == nullptr)
        return;

    monitorGroup->setBounds (0, groupGap, width, oneRowGroupHeight);

    if (mirrorToggle != nullptr)
        mirrorToggle->setBounds (mirrorToggleBounds);

    if (operatingLevelBox != nullptr && boundType() == kMixerTypeT16)
        operatingLevelBox->setBounds (operatingLevelX + operatingLevelBox->getLabelWidth(), operatingLevelY,
                                      operatingLevelWidth, operatingLevelHeight);

    // Sections differ in height, so their positions are summed up: after a section of height 80
    // the next one starts 80 plus one gap lower. The help pane follows the last section.
    int y = monitorGroup->getBottom() + groupGap;

    for (auto& section : sections)
    {
        section->setBounds (0, y, width, section->getSectionHeight());
        y += section->getSectionHeight() + groupGap;
    }

    if (info != nullptr)
        info->setBounds (0, y, width, helpPaneHeight);
}
