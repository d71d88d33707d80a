/*
 * Shows the channel column for the selected channel: its insert rows, an input and an output fader
 * bridge, and a button with its name. A selection change refreshes the rows, bridges and name,
 * then, on a channel page, renews the subscriptions to the effect names of that channel's slots.
 * When one of those names changes, the section either leaves an edit page that has nothing left to
 * edit or refreshes itself. Layout and divider follow the column side in the preferences, and the
 * rows exist only after the first refresh that finds a session and an editor.
 */
#include "Rack_Channel.h"

#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/channel/Rack_ChannelFaders.h"
#include "rack/views/channel/Rack_ChannelKeyboardFocus.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_CommandManager.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/bridges/Rack_FaderBridge.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/client/Rack_Editor.h"
#include "rack/views/channel/Rack_Ordered_PlugIn.h"

Rack_Channel::Rack_Channel (Rack_Document& documentToUse)
    : Rack_Section (documentToUse)
{
    // The nesting decides whose coordinates resized() works in: the insert list lies inside the
    // keyboard focus component, and both bridges lie inside the faders component.
    keyboardFocus = std::make_unique<Rack_ChannelKeyboardFocus> (documentToUse);
    addAndMakeVisible (*keyboardFocus);
    insertList = std::make_unique<juce::Component>();
    keyboardFocus->addAndMakeVisible (*insertList);
    faders = std::make_unique<Rack_ChannelFaders>();
    addAndMakeVisible (*faders);
    inputBridge = std::make_unique<Rack_FaderBridge> (documentToUse, "IN");
    faders->addAndMakeVisible (*inputBridge);
    outputBridge = std::make_unique<Rack_FaderBridge> (documentToUse, "OUT");
    faders->addAndMakeVisible (*outputBridge);

    nameButton.setWantsKeyboardFocus (false);
    nameButton.inset = 6;
    nameButton.frameNormal = 20;
    nameButton.frameOn = 22;
    nameButton.framePressed = 20;
    nameButton.framePressedOn = 22;
    nameButton.font = Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::name, Rack_LookAndFeel::TextStyle::bold);
    addAndMakeVisible (nameButton);
    nameButton.addListener (this);

    if (documentToUse.session != nullptr)
        documentToUse.session->AddListener (static_cast<Rack_Session_Listener*> (this));
}

Rack_Channel::~Rack_Channel()
{
    nameButton.removeListener (this);

    if (GetDocument().session != nullptr)
        GetDocument().session->RemoveListener (static_cast<Rack_Session_Listener*> (this));
}

juce::Component& Rack_Channel::GetRow (int slot) const
{
    // at() throws for a slot without a row; a negative slot becomes a huge index in the cast and
    // throws too.
    return *rows.at ((size_t) slot);
}

void Rack_Channel::Invoke (int commandID)
{
    Rack_CommandManager::InvokeCommand (GetDocument().commandManager, commandID, true);
}

void Rack_Channel::UpdateInserts()
{
    auto& document = GetDocument();
    const int channel = document.selection.GetChannel();
    const int n = document.session != nullptr ? document.session->GetNumInsertSlots() : 0;

    // Rows are built from a slot index, not a channel, so changing channel keeps them and only a
    // different slot count rebuilds them. Without a session the count is 0, which empties the
    // list.
    if ((int) rows.size() != n && document.editor != nullptr)
    {
        rows.clear();

        for (int i = 0; i < n; ++i)
        {
            rows.push_back (std::make_unique<Rack_Ordered_PlugIn> (document, i, *document.editor));
            insertList->addAndMakeVisible (*rows.back());
        }
    }

    inputBridge->SetChannel (channel, true);
    outputBridge->SetChannel (channel, false);

    if (document.session != nullptr)
        nameButton.setButtonText (document.session->GetChannelLabel (channel));

    // Sent with a notification, this change would come back through buttonClicked() and switch the
    // page.
    nameButton.setToggleState (document.selection.GetPage() == Rack_Selection::kPageChannelSettings,
                               juce::dontSendNotification);
    // Called directly because the number of rows can change while the section's own size does not.
    resized();
    repaint();
}

void Rack_Channel::selectionChanged()
{
    UpdateInserts();

    if (GetDocument().selection.IsChannelPage())
        MixerTreeChanged();
}

void Rack_Channel::MixerTreeChanged()
{
    // Comes before the early return, so a page without a channel ends with no subscriptions, and
    // repeated calls do not pile them up.
    UnsubscribeAll();
    auto& document = GetDocument();

    if (! document.selection.IsChannelPage() || document.session == nullptr)
        return;

    const int channel = document.selection.GetChannel();

    for (int slot = 0; slot < document.session->GetNumInsertSlots(); ++slot)
        Subscribe (GetMixerPaths().GetEffectValuePath (channel, slot, kPropEffectName));

    inputBridge->SetChannel (channel, true);
    outputBridge->SetChannel (channel, false);
}

// Ignores which path changed and asks the session instead. If insert 2 is being edited and slot 5
// is emptied, insert 2 still has its effect, so the section is only refreshed.
void Rack_Channel::PathChanged (const juce::String&, const juce::var&)
{
    auto& document = GetDocument();
    const auto& selection = document.selection;
    const int channel = selection.GetChannel();

    if (document.session == nullptr)
        return;

    if (selection.GetPage() == Rack_Selection::kPagePlugInEdit
        && ! document.session->HasEffect (channel, selection.GetInsert()))
        Invoke (kRackCommandAssignPlugIn);
    else if (selection.GetPage() == Rack_Selection::kPageChannelStripEdit
             && document.session->GetNumUsedInserts (channel) == 0)
        Invoke (kRackCommandChannelStripPresets);
    else
        UpdateInserts();
}

void Rack_Channel::buttonClicked (juce::Button* button)
{
    if (button != &nameButton)
        return;

    const int page = GetDocument().selection.GetPage();

    if (page == Rack_Selection::kPageChannelSettings)
    {
        // Relies on the page commands being numbered in page order: with 3 remembered, this
        // invokes kRackCommandFirstPage + 3.
        Invoke (kRackCommandFirstPage + returnPage);
    }
    else
    {
        returnPage = page;
        Invoke (kRackCommandChannelSettings);
    }
}

void Rack_Channel::preferenceChanged (int key)
{
    if (key == Rack_Preferences::kColumnLocation)
    {
        // The section's size stays the same, so the new layout has to be asked for, and paint()
        // has to move the divider.
        resized();
        repaint();
    }
}

void Rack_Channel::channelNameChanged (int channel)
{
    auto& document = GetDocument();

    if (isVisible() && channel == document.selection.GetChannel() && document.session != nullptr)
        nameButton.setButtonText (document.session->GetChannelLabel (channel));
}

void Rack_Channel::stereoChanged (int)
{
    UpdateInserts();
}

void Rack_Channel::effectPowerChanged (int channel, int slot)
{
    const auto& selection = GetDocument().selection;

    if (channel == selection.GetChannel() && slot == selection.GetInsert())
    {
        repaint();
        insertList->repaint();
    }
}

void Rack_Channel::effectStatusChanged (int channel, int slot)
{
    effectPowerChanged (channel, slot);
}

void Rack_Channel::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::sectionBackground));
    const auto* preferences = GetDocument().preferences;
    const bool columnLeft = preferences != nullptr && preferences->GetColumnLocation() == Rack_Preferences::kColumnLeft;
    const int x = columnLeft ? dividerOffset : getWidth() - dividerOffset;
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::divider));
    // Centres a two-pixel line on x: at x = 80 it covers 79 to 81.
    g.fillRect ((float) x - 1.0f, 0.0f, 2.0f, (float) getHeight());
}

void Rack_Channel::resized()
{
    const auto* preferences = GetDocument().preferences;
    const int width = getWidth(), height = getHeight();
    const int w = width - fadersWidth;
    const int k = (int) rows.size();
    const bool fadersLeft =
        preferences != nullptr && preferences->GetColumnLocation() == Rack_Preferences::kColumnRight;
    // With a width of 300 and faders 80 wide, w is 220: faders on the left give fadersX 0 and
    // contentX 80, on the right 220 and 0.
    const int fadersX = fadersLeft ? 0 : w, contentX = fadersLeft ? fadersWidth : 0;

    faders->setBounds (fadersX, 0, fadersWidth, height);

    for (int i = 0; i < k; ++i)
        rows[(size_t) i]->setBounds (0, rowHeight * i, w, rowHeight);

    insertList->setBounds (0, insertListTop, w, rowHeight * k);
    nameButton.setBounds (contentX, 0, w, rowHeight);
    keyboardFocus->setBounds (contentX, keyboardTop, w, insertListTop + rowHeight * k + stripRowGap + rowHeight);

    // Reads the height set on the faders above, so that call must come first. A height of 501 with
    // margins totalling 100 gives each bridge 200 and leaves one pixel over; a height below the
    // margins makes f negative, hence the clamp to 0.
    const int f = (faders->getHeight() - bridgesTop - bridgesBottom) / 2;
    inputBridge->setBounds (0, bridgesTop, fadersWidth, juce::jmax (0, f));
    outputBridge->setBounds (0, bridgesTop + f, fadersWidth, juce::jmax (0, f));
}
