/*
 * Edits the MIDI input, its channel and the tap tempo trigger, all of which are kept in the rack
 * preferences. User edits are checked and written there, and preferenceChanged brings the stored
 * values back to the controls. The controls are filled without notifications, so showing a value
 * does not write it again. While a number field is being edited, incoming MIDI can fill it in, but
 * the preference changes only once the edit is committed through labelTextChanged.
 */
#include "Rack_Settings_NetworkMIDI.h"

#include "rack/client/Rack_Client.h"
#include "platform/text/NumberText.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_Selection.h"
#include "rack/views/settings/Rack_Settings.h"
#include "rack/views/settings/Rack_SettingsGrid.h"
#include "rack/views/widgets/Rack_ComboBox.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

#include <juce_audio_devices/juce_audio_devices.h>

// deviceNames is set before the body runs because FillDevices calls it. The MIDI listener is added
// last, since handleMidiMessage dereferences both number fields.
Rack_Settings_NetworkMIDI::Rack_Settings_NetworkMIDI (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
    , deviceNames (
          []
          {
              juce::StringArray names;

              for (const auto& device : juce::MidiInput::getAvailableDevices())
                  names.add (device.name);

              return names;
          })
{
    deviceCaption = Rack_SettingsGrid::MakeCaption ("MIDI DEVICE");
    addAndMakeVisible (*deviceCaption);
    deviceChooser = Rack_SettingsGrid::MakeChooser();
    deviceChooser->addListener (this);
    addAndMakeVisible (*deviceChooser);
    FillDevices();

    channelCaption = Rack_SettingsGrid::MakeCaption ("MIDI CHANNEL");
    addAndMakeVisible (*channelCaption);
    channelField = Rack_SettingsGrid::MakeField();
    channelField->addListener (this);
    addAndMakeVisible (*channelField);

    tapCaption = Rack_SettingsGrid::MakeCaption ("MIDI TAP TEMPO");
    addAndMakeVisible (*tapCaption);
    tapSourceChooser = Rack_SettingsGrid::MakeChooser();
    tapSourceChooser->addListener (this);
    addAndMakeVisible (*tapSourceChooser);
    tapValueField = Rack_SettingsGrid::MakeField();
    tapValueField->addListener (this);
    addAndMakeVisible (*tapValueField);

    ShowChannel();
    ShowTapTempo();

    if (documentToUse.client != nullptr)
        documentToUse.client->GetMIDI().AddListener (static_cast<Rack_MIDI_Listener*> (this));
}

Rack_Settings_NetworkMIDI::~Rack_Settings_NetworkMIDI()
{
    stopTimer();
    Rack_MIDI_Listener::SetBroadcaster (nullptr);
    deviceChooser->removeListener (this);
    tapSourceChooser->removeListener (this);
    channelField->removeListener (this);
    tapValueField->removeListener (this);
}

//==============================================================================
void Rack_Settings_NetworkMIDI::FillDevices()
{
    const auto* preferences = GetDocument().preferences;
    // The input is remembered by name. If no present device has that name, NONE is shown but the
    // preference stays, so the device is selected again by a refill after it returns.
    const auto wanted = preferences != nullptr ? preferences->GetMIDIInputName() : juce::String();
    const auto names = deviceNames != nullptr ? deviceNames() : juce::StringArray();

    deviceChooser->clear (juce::dontSendNotification);
    // NONE takes -1 because JUCE does not allow item id 0, and the devices use their list position
    // plus one.
    deviceChooser->addItem ("NONE", -1);
    int selected = -1;

    if (! names.isEmpty())
    {
        deviceChooser->addSeparator();

        for (int i = 0; i < names.size(); ++i)
        {
            deviceChooser->addItem (names[i], i + 1);

            // With several devices of the same name, the first one is selected.
            if (selected == -1 && names[i] == wanted)
                selected = i + 1;
        }
    }

    deviceChooser->setSelectedId (selected, juce::dontSendNotification);
}

void Rack_Settings_NetworkMIDI::ShowChannel()
{
    const auto* preferences = GetDocument().preferences;
    channelField->setText (juce::String (preferences != nullptr ? preferences->GetMIDIInputChannel() : 1),
                           juce::dontSendNotification);
}

void Rack_Settings_NetworkMIDI::ShowTapTempo()
{
    const auto* preferences = GetDocument().preferences;
    tapSourceChooser->clear (juce::dontSendNotification);
    tapSourceChooser->addItem ("NOTE", Rack_Preferences::kTapNote);
    tapSourceChooser->addItem ("CONTROLLER", Rack_Preferences::kTapController);
    tapSourceChooser->setSelectedId (preferences != nullptr ? preferences->GetMIDITapTempoSource()
                                                            : Rack_Preferences::kTapNote,
                                     juce::dontSendNotification);
    tapValueField->setText (juce::String (preferences != nullptr ? preferences->GetMIDITapTempoValue() : 0),
                            juce::dontSendNotification);
}

// Refills the chooser only if its items no longer match the present devices, so an unchanged list
// is left alone. A mere change of order counts as a difference too, as the ids stand for
// positions.
void Rack_Settings_NetworkMIDI::WatchDevices()
{
    const auto names = deviceNames != nullptr ? deviceNames() : juce::StringArray();
    const int n = names.size(), c = deviceChooser->getNumItems();

    if (n == 0)
    {
        // The single item expected here is NONE.
        if (c != 1)
            FillDevices();

        return;
    }

    // JUCE does not count separators as items, so two devices should give three: NONE and the two
    // names.
    if (c != n + 1)
    {
        FillDevices();
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        if (deviceChooser->indexOfItemId (i + 1) < 0
            || deviceChooser->getItemText (deviceChooser->indexOfItemId (i + 1)) != names[i])
        {
            FillDevices();
            return;
        }
    }
}

//==============================================================================
void Rack_Settings_NetworkMIDI::preferenceChanged (int key)
{
    switch (key)
    {
        case Rack_Preferences::kMIDIInputName: FillDevices(); break;
        case Rack_Preferences::kMIDIInputChannel: ShowChannel(); break;
        // Source and number are shown together, so a change of either refreshes both.
        case Rack_Preferences::kMIDITapTempoSource:
        case Rack_Preferences::kMIDITapTempoValue: ShowTapTempo(); break;
        default: break;
    }
}

void Rack_Settings_NetworkMIDI::selectionChanged()
{
    const auto& selection = GetDocument().selection;

    // Nothing is refreshed while another page or tab is selected; choosing the MIDI tab brings the
    // controls up to date.
    if (selection.GetPage() != Rack_Selection::kPageSettings || selection.GetSettingsTab() != Rack_Settings::kTabMIDI)
        return;

    FillDevices();
    ShowChannel();
    ShowTapTempo();
}

void Rack_Settings_NetworkMIDI::visibilityChanged()
{
    if (isVisible())
    {
        // A timer that already runs is left alone, as starting it again would begin its interval
        // anew.
        if (! isTimerRunning())
            startTimer (watchIntervalMs);
    }
    else
    {
        stopTimer();
    }
}

void Rack_Settings_NetworkMIDI::comboBoxChanged (juce::ComboBox* comboBox)
{
    auto* preferences = GetDocument().preferences;

    if (preferences == nullptr)
        return;

    if (comboBox == deviceChooser.get())
    {
        const int id = deviceChooser->getSelectedId();
        // Ids below 1 are NONE (-1) and "nothing selected" (0), and both store an empty name. The
        // name is stored rather than the id because ids shift as devices come and go.
        preferences->SetMIDIInputName (id < 1 ? juce::String() : deviceChooser->getText());
    }
    else if (comboBox == tapSourceChooser.get() && tapSourceChooser->getSelectedId() != 0)
    {
        preferences->SetMIDITapTempoSource (tapSourceChooser->getSelectedId());
    }
}

// Returns false and leaves value untouched if the text is no integer or lies outside lowest to
// highest, both ends included. The range is checked before the cast to int, so a number too large
// for an int cannot wrap into the range.
bool Rack_Settings_NetworkMIDI::ReadNumber (const juce::String& text, int lowest, int highest, int& value)
{
    const auto number = NumberText::parseInteger (text.trim());

    if (! number || *number < lowest || *number > highest)
        return false;

    value = (int) *number;
    return true;
}

void Rack_Settings_NetworkMIDI::labelTextChanged (juce::Label* label)
{
    auto* preferences = GetDocument().preferences;

    if (preferences == nullptr || (label != channelField.get() && label != tapValueField.get()))
        return;

    const bool channel = label == channelField.get();
    // Channels count from 1 to 16, while note and controller numbers start at 0: a typed 0 is
    // refused as a channel but accepted for tap tempo.
    const int lowest = channel ? 1 : 0, highest = channel ? 16 : 127;
    // Taken before ShowChannel or ShowTapTempo overwrites the field, because the message below
    // quotes what was typed.
    const auto text = label->getText().trim();
    int value = 0;

    if (! ReadNumber (text, lowest, highest, value))
    {
        // Text that is no number in range is refused, as a typed tempo is: the field shows the setting again,
        // which stays, and the user is told why.
        channel ? ShowChannel() : ShowTapTempo();
        Rack_SettingsGrid::RefuseTyped (
            *this, *label, channel ? "MIDI Channel" : "MIDI Tap Tempo",
            "\"" + text + "\" is not " + (channel ? "a MIDI channel" : "a note or controller number")
                + ". Please enter a number from " + juce::String (lowest) + " to " + juce::String (highest) + ".");
        return;
    }

    if (channel)
        preferences->SetMIDIInputChannel (value);
    else
        preferences->SetMIDITapTempoValue (value);
}

// Lets the user play a note or move a controller instead of typing its number. It acts only while
// one of the two fields has its editor open, and returns true if the message was used to fill that
// field.
bool Rack_Settings_NetworkMIDI::handleMidiMessage (const juce::MidiMessage& message)
{
    const auto* preferences = GetDocument().preferences;

    if (preferences == nullptr)
        return false;

    if (auto* editor = tapValueField->getCurrentTextEditor())
    {
        // The tap number is taken from the configured channel alone; the channel field below
        // accepts a message from any channel, as the channel is what it has to find out.
        if (message.getChannel() != preferences->GetMIDIInputChannel())
            return false;

        const int source = preferences->GetMIDITapTempoSource();
        // -1 marks "no match", since 0 is a valid note and controller number. With the source set
        // to notes, a note-on for note 60 gives 60, while a controller message leaves -1 and is
        // not used. JUCE's isNoteOn does not count a note-on with velocity 0.
        int number = -1;

        if (source == Rack_Preferences::kTapNote && message.isNoteOn())
            number = message.getNoteNumber();
        else if (source == Rack_Preferences::kTapController && message.isController())
            number = message.getControllerNumber();

        if (number < 0)
            return false;

        // Only the open editor changes here. The number still goes through the range check in
        // labelTextChanged when the edit is committed, and the user can still change or cancel it.
        editor->setText (juce::String (number), false);
        return true;
    }

    if (auto* editor = channelField->getCurrentTextEditor())
    {
        editor->setText (juce::String (message.getChannel()), false);
        return true;
    }

    return false;
}

void Rack_Settings_NetworkMIDI::parentHierarchyChanged()
{
    Rack_LookAndFeel::ColourTextEditor (this, channelField.get());
    Rack_LookAndFeel::ColourTextEditor (this, tapValueField.get());
}

void Rack_Settings_NetworkMIDI::resized()
{
    using Grid = Rack_SettingsGrid;
    int y = Grid::top;
    Grid::PlaceRow (*deviceCaption, *deviceChooser, y);

    channelCaption->setBounds (Grid::CaptionAt (y));
    channelField->setBounds (Grid::FieldAt (y));
    // This row is placed by hand, so y has to be moved on to the next row here.
    y += Grid::rowStep;

    // The tap source and its number share the control's place.
    tapCaption->setBounds (Grid::CaptionAt (y));
    // The source chooser gives up the gap and the number's width at its right end. withLeft then
    // moves only the left edge of the number field, so its right edge stays where FieldAt puts it.
    const auto tapSource = Grid::ControlAt (y).withTrimmedRight (tapValueGap + tapValueWidth);
    tapSourceChooser->setBounds (tapSource);
    tapValueField->setBounds (Grid::FieldAt (y).withLeft (tapSource.getRight() + tapValueGap));
}
