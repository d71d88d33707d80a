/*
 * Builds a settings page of four bordered groups and a help pane, and keeps its controls in step
 * with the model. The choice of keeping plug-in windows on top is read from and saved to the
 * application's properties file; network control, hold times and tempo live on the mixer server's
 * root object. A user's change arrives in a listener callback and is written to the root, and a
 * refused write puts the control back on the root's value. Changes made elsewhere arrive in
 * propertyChanged, which reads the root again. Until buildControls has run, updates and layout
 * return early.
 */
#include "ui/settings/VexaKorvalaKorvalaPanel.h"

#include "platform/files/SettingsFile.h"
#include "engine/MixerServer.h"
#include "model/ApplicationServices.h"
#include "model/CMxBase.h"
#include "model/TempoText.h"
#include "platform/prompt/PromptService.h"
#include "ui/PluginWindow.h"
#include "ui/look/VexaLookAndFeel.h"

#include <cmath>

namespace
{
// Four groups of one row each: a tick box in the plug-in and network groups, the clip and peak hold boxes right of
// their labels, the tempo field.
const juce::Rectangle<int> alwaysOnTopToggleBounds { 15, 23, 110, 24 }, networkingToggleBounds { 15, 23, 110, 24 };
// The gaps are offsets to which resized adds the label widths. The clip box ends at its label
// width + 15 + 95, that is + 110, and the peak box starts at + 115 plus the width of its own
// label, so 5 pixels remain beside the peak label.
constexpr int clipBoxGap = 15, peakBoxGap = 115, holdBoxWidth = 95, korvalaPanelBoxY = 19, korvalaPanelBoxHeight = 33;
// The 107 pixels left of the field are the room for the caption attached to it.
const juce::Rectangle<int> tempoFieldBounds { 107, 19, 75, 33 };

const char* const alwaysOnTopHelp =
    "When checked, Vexa plug-in windows always float on top of other windows when Korvala is the foreground "
    "application, so they can always be seen and adjusted.\n\nWhen unchecked, a Vexa plug-in window can be covered "
    "by the Korvala Mixer window when Korvala is the foreground application.\n\nThis setting only affects Vexa "
    "plug-in window behavior within Korvala; it does not apply to Vexa plug-ins when they are used in other audio "
    "applications.";
const char* const networkingHelp = "Enable/Disable network control of the Korvala.";
const char* const clipHoldHelp =
    "Sets the duration that the red signal clip indicators in Korvala's level meters are displayed before turning "
    "off.\n\nTip: The clip indicators can be cleared at any time using the Clear Clips button in the Korvala Mixer "
    "window.";
const char* const peakHoldHelp =
    "Sets the duration that the signal peak indicators in the input and bus send meters are displayed before "
    "turning off.\n\nTip: The peak indicators can be cleared at any time using the Clear Clips button in the "
    "Korvala Mixer window.";
const char* const tempoHelp =
    "Defines the tempo for Vexa plug-ins loaded in Korvala that are set to use Tempo Sync.\n\nThis value is saved "
    "within Korvala session recall (preset) files, and also within other audio application files when the Korvala "
    "Recall plug-in is used within the audio application.\n\nTo change the Korvala tempo: Click the field, then "
    "type a new value and press return.\n\nThe default tempo of new Korvala session files is 120 BPM.";

// May be null, so callers test the result before reading or saving a setting.
juce::PropertiesFile* applicationSettings()
{
    return ApplicationServices::get().getSettings();
}

// False stands for three cases: the setting is off, the key has no boolean value, or there is no
// settings file.
bool settingOf (const char* key)
{
    auto* settings = applicationSettings();
    return settings != nullptr && SettingsFile::boolValue (*settings, key).value_or (false);
}
} // namespace

VexaKorvalaKorvalaPanel::VexaKorvalaKorvalaPanel (DMixer::CMxObject* unit)
    : VexaMixerSettingsPanel (unit)
{
}

VexaKorvalaKorvalaPanel::~VexaKorvalaKorvalaPanel()
{
    // Listeners go first, so that no property change reaches a page being destroyed. The qualified
    // detach below skips this class's override, which would also refresh the controls.
    removeAllPropertyListeners();
    MixerConnection::detachFromMixerObject();
}

// The help pane is made first because the controls register their texts with it or take its
// pointer. Root values are read last, once each control they go to exists.
bool VexaKorvalaKorvalaPanel::buildControls()
{
    auto* look = getVexaLookAndFeel();

    buildHelpPane();

    pluginGroup = std::make_unique<VexaGroupBezel> ("PLUG-IN WINDOWS");
    addAndMakeVisible (*pluginGroup);
    alwaysOnTopToggle = std::make_unique<juce::ToggleButton> ("Always On Top");
    pluginGroup->addAndMakeVisible (*alwaysOnTopToggle);
    alwaysOnTopToggle->addListener (this);
    // Set without notification, so that showing the stored value does not run buttonClicked and
    // save it again.
    alwaysOnTopToggle->setToggleState (settingOf ("PluginWindowsAlwaysOnTop"), juce::dontSendNotification);
    info->addHelpText (*alwaysOnTopToggle, alwaysOnTopHelp);

    networkGroup = std::make_unique<VexaGroupBezel> ("NETWORKING");
    addAndMakeVisible (*networkGroup);
    networkingToggle = std::make_unique<juce::ToggleButton> ("Enable");
    networkGroup->addAndMakeVisible (*networkingToggle);
    networkingToggle->addListener (this);
    info->addHelpText (*networkingToggle, networkingHelp);

    holdGroup = std::make_unique<VexaGroupBezel> ("CLIP & PEAK HOLD SETTINGS");
    addAndMakeVisible (*holdGroup);
    clipHoldBox =
        std::make_unique<VexaComboBox> ("ClipHoldTimeCombo", "Clip Hold Time:", info.get(), clipHoldHelp, look);
    // Ids start at 1 because a JUCE combo box uses 0 for "nothing selected". The model's value is
    // the id less one: "3 SEC" has id 3 and is stored as 2.
    clipHoldBox->addItemList ({ "NONE", "1 SEC", "3 SEC", "5 SEC", "10 SEC", "INFINITE" }, 1);
    holdGroup->addAndMakeVisible (*clipHoldBox);
    peakHoldBox =
        std::make_unique<VexaComboBox> ("PeakHoldTimeCombo", "Peak Hold Time:", info.get(), peakHoldHelp, look);
    peakHoldBox->addItemList ({ "NONE", "1 SEC", "3 SEC", "5 SEC", "10 SEC" }, 1);

    // Id 6 matches "INFINITE" in the clip list, so both boxes share the id-less-one rule. The
    // setting is read once, while the page is built; a later change shows in the next page built.
    if (settingOf ("EnableInfinitePeakHold"))
        peakHoldBox->addItem ("INFINITE", 6);

    holdGroup->addAndMakeVisible (*peakHoldBox);
    clipHoldBox->addListener (this);
    peakHoldBox->addListener (this);
    // Both boxes show "NONE" until mixerServerUpdate reads the root, and keep it when there is no
    // root.
    clipHoldBox->setSelectedId (1, juce::dontSendNotification);
    peakHoldBox->setSelectedId (1, juce::dontSendNotification);

    tempoGroup = std::make_unique<VexaGroupBezel> ("KORVALA SESSION TEMPO");
    addAndMakeVisible (*tempoGroup);
    tempoField = std::make_unique<VexaTempoLabel> ("Tempo", "N/A");
    tempoField->setJustificationType (juce::Justification::centred);
    tempoField->setColour (juce::TextEditor::textColourId, findColour (VexaLookAndFeel::accentColourId));
    tempoField->setColour (juce::ComboBox::textColourId, findColour (VexaLookAndFeel::accentColourId));
    tempoField->setColour (juce::Label::textColourId, findColour (VexaLookAndFeel::accentColourId));
    // A single click opens the editor, and losing the focus keeps the typed text instead of
    // discarding it, so labelTextChanged can also run without the return key.
    tempoField->setEditable (true, false, false);
    tempoField->addListener (this);
    tempoGroup->addAndMakeVisible (*tempoField);
    info->addHelpText (*tempoField, tempoHelp);

    tempoCaption = std::make_unique<juce::Label> ("Tempo Label", "Beats Per Minute:");

    // The application's default look supplies the font if it is a Vexa look; otherwise the page's
    // own look does. With neither, the label keeps its standard font.
    if (auto* defaultLook = dynamic_cast<VexaLookAndFeel*> (&juce::LookAndFeel::getDefaultLookAndFeel()))
        tempoCaption->setFont (defaultLook->getTextFont());
    else if (look != nullptr)
        tempoCaption->setFont (look->getTextFont());

    // Attaching puts the caption in the field's parent and to the field's left, and JUCE moves it
    // along with the field. That is why it is neither added to the group nor placed in resized.
    tempoCaption->attachToComponent (tempoField.get(), true);
    info->addHelpText (*tempoCaption, tempoHelp);

    readDriverClient();

    // From here on changes of the root reach the page; the calls below then fetch the present
    // values and lay out the controls, since an earlier resized returned without doing anything.
    registerOnRoot();
    mixerServerUpdate (getMixerObject());
    resized();
    return true;
}

// Runs once, from buildControls. The page drops these registrations in its destructor and not in
// detachFromMixerObject, so it still hears of the running state that follows a clearing.
void VexaKorvalaKorvalaPanel::registerOnRoot()
{
    // The page shows root properties whether or not a unit is bound; it follows session loads to keep its unit.
    if (auto* root = MixerServer::GetRoot())
        for (auto id : { kPropClipHold, kPropPeakHold, kPropNetworking, kPropTempo, kPropMixerState })
            addPropertyListener (id, root);
}

void VexaKorvalaKorvalaPanel::attachToMixerObject (DMixer::CMxObject* unit)
{
    MixerConnection::attachToMixerObject (unit);
    mixerServerUpdate (unit);
}

// The refresh that follows still shows the root's values, because mixerServerUpdate does not look
// at the unit it is given.
void VexaKorvalaKorvalaPanel::detachFromMixerObject()
{
    MixerConnection::detachFromMixerObject();
    mixerServerUpdate (nullptr);
}

bool VexaKorvalaKorvalaPanel::mixerServerUpdate (DMixer::CMxObject*)
{
    auto* root = MixerServer::GetRoot();

    // The networking toggle stands for the whole set of controls: buildControls makes them in one
    // go and nothing resets them later. An update before that changes nothing and still reports
    // success.
    if (root == nullptr || networkingToggle == nullptr)
        return true;

    networkingToggle->setToggleState (root->GetBoolValue (kPropNetworking), juce::dontSendNotification);
    // Turns the stored value into an item id: 0 selects id 1, "NONE", and 4 selects id 5, "10
    // SEC".
    clipHoldBox->setSelectedId (root->GetIntValue (kPropClipHold) + 1, juce::dontSendNotification);
    peakHoldBox->setSelectedId (root->GetIntValue (kPropPeakHold) + 1, juce::dontSendNotification);
    showTempo();
    return true;
}

// Replaces whatever the field holds, typed text included, with the root's tempo. Without a root
// the text stays as it is.
void VexaKorvalaKorvalaPanel::showTempo()
{
    if (auto* root = MixerServer::GetRoot())
        tempoField->setText (VexaTempoLabel::formatFixed (root->GetFloatValue (kPropTempo), 1),
                             juce::dontSendNotification);
}

// JUCE has already flipped the toggle when this runs, so its state is the value the user wants.
void VexaKorvalaKorvalaPanel::buttonClicked (juce::Button* button)
{
    if (button == alwaysOnTopToggle.get())
    {
        const bool onTop = alwaysOnTopToggle->getToggleState();

        if (auto* settings = applicationSettings())
        {
            settings->setValue ("PluginWindowsAlwaysOnTop", onTop);
            // Writes the file now rather than at some later save, so the choice survives an abrupt
            // end of the program.
            settings->saveIfNeeded();
        }

        // Applied even when there is no settings file; the choice then lasts only as long as the
        // program runs.
        PluginWindow::SetAllAlwaysOnTop (onTop, false);

        // The settings window must not stay hidden behind plug-in windows.
        if (! onTop)
            if (auto* window = getTopLevelComponent(); window != nullptr && window->isOnDesktop())
                window->toFront (true);

        return;
    }

    if (button == networkingToggle.get())
    {
        auto* root = MixerServer::GetRoot();

        // reportRefusal returns true for a refused write, and the toggle then goes back to the
        // root's value. No notification is sent, or the correction would come back here as another
        // click.
        if (root != nullptr
            && reportRefusal (root->SetBoolValue (kPropNetworking, networkingToggle->getToggleState(), 0),
                              "network control setting"))
            networkingToggle->setToggleState (root->GetBoolValue (kPropNetworking), juce::dontSendNotification);
    }
}

void VexaKorvalaKorvalaPanel::comboBoxChanged (juce::ComboBox* box)
{
    auto* root = MixerServer::GetRoot();
    const auto id = box->getSelectedId();

    // No item selected (a value the list does not hold) sets nothing.
    if (root == nullptr || id == 0)
        return;

    // This page listens to two combo boxes, so a box that is not the clip box is the peak box.
    const auto propertyId = box == clipHoldBox.get() ? kPropClipHold : kPropPeakHold;

    // Choosing "5 SEC", id 4, writes 3. If that is refused while the root holds 1, the box returns
    // to id 2, "1 SEC".
    if (reportRefusal (root->SetIntValue (propertyId, id - 1, 0),
                       propertyId == kPropClipHold ? "clip hold time" : "peak hold time"))
        box->setSelectedId (root->GetIntValue (propertyId) + 1, juce::dontSendNotification);
}

void VexaKorvalaKorvalaPanel::labelTextChanged (juce::Label* label)
{
    if (label != tempoField.get())
        return;

    // The text is copied before showTempo overwrites the field, since both the parser and the
    // refusal message need what the user typed. The tempo in force is thus back in the field
    // before a message appears.
    const auto text = label->getText();
    const auto tempo = TempoText::parse (text);
    showTempo();

    // Text that is no tempo the mixer takes is refused in the words of the rack's tempo dialog; the tempo stays.
    if (! tempo.has_value())
    {
        PromptService::get().showMessage (PromptService::Icon::warning, TempoText::refusalTitle(),
                                          TempoText::refusal (text));
        return;
    }

    if (auto* root = MixerServer::GetRoot())
    {
        // Rounds to the nearest thousandth: 99.9996 becomes 99999.6, plus 0.5 is 100000.1, the
        // floor is 100000 and the tempo 100.0. The arithmetic is done in double and narrowed to
        // float once, at the end.
        const auto value = std::floor ((double) *tempo * 1000.0 + 0.5);
        reportRefusal (root->SetFloatValue (kPropTempo, (float) (value / 1000.0), 0), "session tempo");
    }

    // Shows what the root now holds, which covers an accepted and a refused write alike, so the
    // result of reportRefusal is not needed.
    showTempo();
}

// For the four settings the message only tells which one changed, and the value comes from the
// root. The mixer state is the one value taken from the message itself.
void VexaKorvalaKorvalaPanel::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    auto* root = MixerServer::GetRoot();

    if (root == nullptr || networkingToggle == nullptr)
        return;

    switch (propertyId)
    {
        case kPropClipHold:
            clipHoldBox->setSelectedId (root->GetIntValue (kPropClipHold) + 1, juce::dontSendNotification);
            break;

        case kPropPeakHold:
            peakHoldBox->setSelectedId (root->GetIntValue (kPropPeakHold) + 1, juce::dontSendNotification);
            break;

        case kPropNetworking:
            networkingToggle->setToggleState (root->GetBoolValue (kPropNetworking), juce::dontSendNotification);
            break;

        case kPropTempo: showTempo(); break;

        case kPropMixerState:
        {
            // Mixers are rebuilt by a load: the page drops its unit while clearing and takes the first one after.
            const auto state = value.asInt();

            // Other states leave the unit as it is.
            if (state == kMixerStateClearing)
                detachFromMixerObject();
            else if (state == kMixerStateRunning)
                attachToMixerObject (root->FindChild (kMixer, 0));

            break;
        }

        default: break;
    }
}

void VexaKorvalaKorvalaPanel::resized()
{
    // The help pane is the first thing buildControls makes, so its absence means there is nothing
    // to lay out.
    if (info == nullptr)
        return;

    const auto width = getWidth();
    // Row 0 starts one gap down, and each further row adds a group height and a gap: row 2 starts
    // after two heights and three gaps. The help pane takes row 4.
    const auto groupTop = [] (int index) { return groupGap + index * (oneRowGroupHeight + groupGap); };

    pluginGroup->setBounds (0, groupTop (0), width, oneRowGroupHeight);
    // Bounds of a control are relative to its group, which is why two toggles in different groups
    // can share the same numbers.
    alwaysOnTopToggle->setBounds (alwaysOnTopToggleBounds);
    networkGroup->setBounds (0, groupTop (1), width, oneRowGroupHeight);
    networkingToggle->setBounds (networkingToggleBounds);
    holdGroup->setBounds (0, groupTop (2), width, oneRowGroupHeight);
    const auto clipLabel = clipHoldBox->getLabelWidth();
    clipHoldBox->setBounds (clipLabel + clipBoxGap, korvalaPanelBoxY, holdBoxWidth, korvalaPanelBoxHeight);
    peakHoldBox->setBounds (clipLabel + peakBoxGap + peakHoldBox->getLabelWidth(), korvalaPanelBoxY, holdBoxWidth,
                            korvalaPanelBoxHeight);
    tempoGroup->setBounds (0, groupTop (3), width, oneRowGroupHeight);
    tempoField->setBounds (tempoFieldBounds);
    info->setBounds (0, groupTop (4), width, helpPaneHeight);
}
