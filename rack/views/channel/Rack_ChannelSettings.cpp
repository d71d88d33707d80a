/*
 * Shows and edits the name and stereo link of the selected channel. Refresh() copies both from the
 * session into the controls without notifications, so only the user's edits travel back, the name
 * through SetChannelName() and the link as a value at StereoPath(). A changed link value comes in
 * through PathChanged(), which refreshes the controls or moves the selection. The path depends on
 * the selected channel, so a selection change must renew the subscription as well as the controls.
 */
#include "Rack_ChannelSettings.h"

#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/settings/Rack_SettingsGrid.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"

Rack_ChannelSettings::Rack_ChannelSettings (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
{
    nameCaption = Rack_SettingsGrid::MakeCaption ("NAME");
    addAndMakeVisible (*nameCaption);

    nameEditor = std::make_unique<juce::Label>();
    // One click starts editing, and losing the focus keeps the typed text instead of discarding
    // it.
    nameEditor->setEditable (true, false, false);
    nameEditor->addListener (this);
    nameEditor->setFont (
        Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::field, Rack_LookAndFeel::TextStyle::light));
    nameEditor->setJustificationType (juce::Justification::centredLeft);
    addAndMakeVisible (*nameEditor);

    linkCaption = Rack_SettingsGrid::MakeCaption ("LINK");
    addAndMakeVisible (*linkCaption);

    linkButton = std::make_unique<Rack_TextButton> ("OFF");
    linkButton->addListener (this);
    linkButton->setWantsKeyboardFocus (false);
    linkButton->setClickingTogglesState (true);
    linkButton->frameNormal = 34;
    linkButton->frameOn = 35;
    linkButton->framePressed = 34;
    linkButton->framePressedOn = 35;
    addAndMakeVisible (*linkButton);
}

Rack_ChannelSettings::~Rack_ChannelSettings()
{
    nameEditor->removeListener (this);
    linkButton->removeListener (this);
}

// Built anew from the current selection at each call, so the result must not be kept across a
// channel change.
juce::String Rack_ChannelSettings::StereoPath() const
{
    return GetMixerPaths().GetChannelValuePath (GetDocument().selection.GetChannel(), kPropStereo);
}

bool Rack_ChannelSettings::IsSafeMode() const
{
    return GetDocument().preferences != nullptr && GetDocument().preferences->GetSafeMode();
}

// Without a session the name is empty and the link shows "OFF". The layout runs at the end, so the
// link row's visibility is brought up to date too.
void Rack_ChannelSettings::Refresh()
{
    const auto* session = GetDocument().session;
    const int channel = GetDocument().selection.GetChannel();
    const bool stereo = session != nullptr && session->IsStereo (channel);

    nameEditor->setText (session != nullptr ? session->GetChannelName (channel) : juce::String(),
                         juce::dontSendNotification);
    linkButton->setToggleState (stereo, juce::dontSendNotification);
    linkButton->setButtonText (stereo ? "ON" : "OFF");
    resized();
}

void Rack_ChannelSettings::selectionChanged()
{
    Refresh();
    MixerTreeChanged();
}

void Rack_ChannelSettings::MixerTreeChanged()
{
    Resubscribe (StereoPath());
}

void Rack_ChannelSettings::PathChanged (const juce::String& path, const juce::var& value)
{
    // Values for other paths are dropped, such as one for a channel that is no longer selected.
    if (path != StereoPath())
        return;

    const auto* session = GetDocument().session;
    const int channel = GetDocument().selection.GetChannel();

    // Linking from the right half of a pair selects the pair's left channel.
    if ((bool) value && session != nullptr && session->IsStereoRight (channel))
        GetDocument().selection.SetChannel (channel - 1);
    else
        Refresh();
}

// The button has already toggled, so its state is the value to write. Its "ON" or "OFF" text is
// not touched here but in Refresh().
void Rack_ChannelSettings::buttonClicked (juce::Button* button)
{
    if (button == linkButton.get())
        Set (StereoPath(), linkButton->getToggleState(), true);
}

void Rack_ChannelSettings::labelTextChanged (juce::Label* label)
{
    if (label == nameEditor.get() && GetDocument().session != nullptr)
        GetDocument().session->SetChannelName (GetDocument().selection.GetChannel(), label->getText());
}

void Rack_ChannelSettings::preferenceChanged (int key)
{
    // resized() decides whether the link row is visible, so a new layout is all the safe mode
    // needs.
    if (key == Rack_Preferences::kSafeMode)
        resized();
}

void Rack_ChannelSettings::parentHierarchyChanged()
{
    Rack_LookAndFeel::ColourTextEditor (this, nameEditor.get());
}

void Rack_ChannelSettings::resized()
{
    using Grid = Rack_SettingsGrid;
    const int nameY = Grid::RowY (0), linkY = Grid::RowY (1);
    nameCaption->setBounds (Grid::captionX, nameY, captionWidth, Grid::rowHeight);
    nameEditor->setBounds (controlX, nameY + Grid::fieldInset, Grid::controlWidth, Grid::fieldHeight);

    // Safe mode hides the link row, which takes away the way to change the link. Its bounds are
    // then left alone and set again when the row returns.
    const bool showLink = ! IsSafeMode();
    linkCaption->setVisible (showLink);
    linkButton->setVisible (showLink);

    if (showLink)
    {
        linkCaption->setBounds (Grid::captionX, linkY, captionWidth, linkHeight);
        linkButton->setBounds (controlX, linkY, Grid::controlWidth, linkHeight);
    }
}

void Rack_ChannelSettings::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::sideBackground));
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::edgeLine));
    const auto* preferences = GetDocument().preferences;
    const bool right = preferences != nullptr && preferences->GetColumnLocation() == Rack_Preferences::kColumnRight;
    // Puts the line at the edge beside the channel column. With the column on the right and a
    // width of 300, 299.125 is cut to 299; otherwise, also without preferences, x is 1. The 0.875
    // is half the line's thickness.
    const float x = right ? (float) (int) ((float) getWidth() - 0.875f) : 1.0f;
    g.drawLine (x, 0.0f, x, (float) getHeight(), 1.75f);
}
