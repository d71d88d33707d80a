/*
 * Paints and handles the tab bar of the selected slot or channel strip, with its power button and
 * zoom controls. paint() and TabClicked() walk the tabs in the same order and ask the same
 * HasPlugInTab(), HasPresetsTab() and HasAssignTab(), so the two must change together. Painting
 * also stores tabKindPage and tabStartX, which later clicks rely on, and places the controls right
 * of the tabs. Changes of the selection, an effect name or the safe mode therefore end in a
 * repaint, while the power button follows the session through UpdatePowerButton().
 */
#include "Rack_ChannelHeader.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_MixerPaths.h"
#include "rack/client/Rack_Preferences.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/framework/Rack_CommandID.h"
#include "rack/views/framework/Rack_Document.h"
#include "rack/views/framework/Rack_KeyboardFocus.h"
#include "rack/views/widgets/Rack_Images.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"

namespace
{
// The controls right of the tabs: the power button, then the zoom caption and slider.
constexpr int controlsTop = 10;          // top of each control
constexpr int controlsBottomInset = 10;  // a control ends this far above the header's bottom
constexpr int powerButtonShortfall = 12; // the power button is this much shorter than the header
constexpr int zoomGap = 20;              // space between the power button's column and the zoom caption
constexpr int zoomLabelWidth = 70;       // width of the zoom caption
constexpr int zoomRightMargin = 20;      // space right of the zoom slider
} // namespace

Rack_ChannelHeader::Rack_ChannelHeader (Rack_Document& document)
    : Rack_Section (document)
{
    powerButton = std::make_unique<Rack_TextButton> (juce::String());
    // The button flips its own state before its listeners run, so buttonClicked() reads the wanted
    // state from it.
    powerButton->setClickingTogglesState (true);
    powerButton->setWantsKeyboardFocus (false);
    powerButton->inset = 6;
    // Both resting states share one frame and both pressed states another, so the icon is what
    // tells on from off.
    powerButton->frameNormal = 0;
    powerButton->frameOn = 0;
    powerButton->framePressed = 19;
    powerButton->framePressedOn = 19;
    powerButton->onIcon = Rack_Images::GetDrawable (Rack_Image_PowerOn);
    powerButton->offIcon = Rack_Images::GetDrawable (Rack_Image_PowerOff);
    powerButton->iconInset = 4;
    powerButton->setComponentID ("Power");
    addAndMakeVisible (*powerButton);
    powerButton->addListener (this);

    zoomLabel = std::make_unique<juce::Label>();
    zoomLabel->setText ("ZOOM", juce::dontSendNotification);
    zoomLabel->setJustificationType (juce::Justification::centredLeft);
    zoomLabel->setFont (
        Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::zoom, Rack_LookAndFeel::TextStyle::bold));
    zoomLabel->setColour (juce::Label::textColourId, Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::zoomText));
    addAndMakeVisible (*zoomLabel);

    // The session is optional here; the destructor makes the same test before it removes the
    // listener.
    if (document.session != nullptr)
        document.session->AddListener (static_cast<Rack_Session_Listener*> (this));

    zoomSlider = std::make_unique<juce::Slider> (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    zoomSlider->setComponentID ("Zoom");
    addAndMakeVisible (*zoomSlider);
}

// Undoes both registrations while the members still exist, so that neither the button nor the
// session can call a header that is gone.
Rack_ChannelHeader::~Rack_ChannelHeader()
{
    powerButton->removeListener (this);

    if (GetDocument().session != nullptr)
        GetDocument().session->RemoveListener (static_cast<Rack_Session_Listener*> (this));
}

//==============================================================================
bool Rack_ChannelHeader::IsSafeMode() const
{
    // Without preferences the safe mode counts as off.
    const auto* preferences = GetDocument().preferences;
    return preferences != nullptr && preferences->GetSafeMode();
}

// Gives an empty string without a session, which the tab tests treat like an empty slot.
juce::String Rack_ChannelHeader::SelectedEffectName() const
{
    const auto& selection = GetDocument().selection;
    const auto* session = GetDocument().session;
    return session != nullptr ? session->GetEffectName (selection.GetChannel(), selection.GetInsert()) : juce::String();
}

// A slot page needs an effect in the selected slot. A strip page also gets the tab when any insert
// of the channel is used, so an empty slot 0 does not hide it while slot 3 holds a plug-in.
bool Rack_ChannelHeader::HasPlugInTab() const
{
    const auto* session = GetDocument().session;
    return SelectedEffectName().isNotEmpty()
           || (IsStripKind() && session != nullptr
               && session->GetNumUsedInserts (GetDocument().selection.GetChannel()) > 0);
}

// Safe mode takes this tab from the strip pages only; a slot's tab depends on its effect alone.
bool Rack_ChannelHeader::HasPresetsTab() const
{
    if (IsStripKind())
        return ! IsSafeMode();

    return SelectedEffectName().isNotEmpty();
}

bool Rack_ChannelHeader::HasAssignTab() const
{
    return ! IsStripKind() && ! IsSafeMode();
}

juce::StringArray Rack_ChannelHeader::GetTabTexts() const
{
    const bool stripPage = GetDocument().selection.IsChannelStripPage();
    juce::StringArray texts;

    if (HasPlugInTab())
        texts.add (stripPage ? "PLUG-INS" : "PLUG-IN");

    if (HasPresetsTab())
        texts.add (stripPage ? "CHANNEL PRESETS" : "PRESETS");

    if (HasAssignTab())
        texts.add ("ASSIGN");

    return texts;
}

//==============================================================================
void Rack_ChannelHeader::selectionChanged()
{
    // The subscribed paths contain the channel number, so a new selection needs new subscriptions.
    MixerTreeChanged();
    UpdatePowerButton();
    repaint();
}

void Rack_ChannelHeader::MixerTreeChanged()
{
    // Old paths go first, even if nothing is subscribed afterwards: away from the channel pages,
    // or without a session, the header listens to no effect names.
    UnsubscribeAll();
    const auto& selection = GetDocument().selection;
    const auto* session = GetDocument().session;

    if (! selection.IsChannelPage() || session == nullptr)
        return;

    // All slots are watched, not just the selected one, because the strip's plug-in tab depends on
    // whether any insert is used.
    for (int slot = 0; slot < session->GetNumInsertSlots(); ++slot)
        Subscribe (GetMixerPaths().GetEffectValuePath (selection.GetChannel(), slot, kPropEffectName));
}

// The path and value are not needed: paint() asks for the effect names again and so adds or drops
// tabs.
void Rack_ChannelHeader::PathChanged (const juce::String&, const juce::var&)
{
    repaint();
}

void Rack_ChannelHeader::preferenceChanged (int key)
{
    if (key == Rack_Preferences::kSafeMode)
    {
        UpdatePowerButton();
        repaint();
    }
}

void Rack_ChannelHeader::effectPowerChanged (int channel, int slot)
{
    const auto& selection = GetDocument().selection;

    if (channel == selection.GetChannel() && slot == selection.GetInsert())
        UpdatePowerButton();
}

// Copies the selected slot's power to the button without notifying listeners, so showing a state
// is not taken for a click. Without a session the last state stays, but the enabling is still
// updated.
void Rack_ChannelHeader::UpdatePowerButton()
{
    const auto& selection = GetDocument().selection;
    const auto* session = GetDocument().session;

    if (session != nullptr)
        powerButton->setToggleState (session->IsEffectPowered (selection.GetChannel(), selection.GetInsert()),
                                     juce::dontSendNotification);

    // Safe mode locks plug-in edits: the button still shows the power state but does not change it.
    powerButton->setEnabled (! IsSafeMode());
}

void Rack_ChannelHeader::buttonClicked (juce::Button* button)
{
    const auto& selection = GetDocument().selection;
    auto* session = GetDocument().session;

    if (button != powerButton.get() || session == nullptr)
        return;

    // The click has already flipped the button. In safe mode the session's state is put back;
    // otherwise the flipped state is sent to the session as the new power.
    if (IsSafeMode())
        UpdatePowerButton();
    else
        session->SetEffectPower (selection.GetChannel(), selection.GetInsert(), powerButton->getToggleState(), true);
}

//==============================================================================
void Rack_ChannelHeader::paint (juce::Graphics& g)
{
    const auto& selection = GetDocument().selection;
    const int page = selection.GetPage();
    const int width = getWidth(), height = getHeight();

    // The settings page is left out, so the tab kind outlives a visit to it: coming from page 4,
    // tabKindPage stays 4 and the strip tabs remain.
    if (page != Rack_Selection::kPageChannelSettings)
        tabKindPage = page;

    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::panelBackground));
    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::header, Rack_LookAndFeel::TextStyle::light));

    const auto* preferences = GetDocument().preferences;
    // Kept for TabClicked(), which must measure from the same start as the last painting. Missing
    // preferences give -1, like a column that is not on the left.
    tabStartX = preferences != nullptr && preferences->GetColumnLocation() == Rack_Preferences::kColumnLeft ? 1 : -1;
    int x = tabStartX;
    const bool stripPage = selection.IsChannelStripPage();

    if (HasPlugInTab())
        DrawTab (g, x, stripPage ? "PLUG-INS" : "PLUG-IN", page == 0 || page == 3);

    if (HasPresetsTab())
        DrawTab (g, x, stripPage ? "CHANNEL PRESETS" : "PRESETS", page == 2 || page == 4);

    if (HasAssignTab())
        DrawTab (g, x, "ASSIGN", page == 1);

    const int lineStart = x;
    // The controls are placed during painting because x depends on how many tabs exist. A header
    // 60 high gives a button 50 wide and 48 high, and the column reserved for it is 60 wide.
    powerButton->setVisible (page == 0);
    powerButton->setBounds (x, controlsTop, height - controlsBottomInset, (int) (height - powerButtonShortfall));
    x += height;

    if (GetClient().IsServerInProcess())
    {
        zoomLabel->setVisible (page == 0);
        zoomSlider->setVisible (page == 0);

        if (page == 0)
        {
            // The slider takes the width that is left. With a header 800 wide and x at 300, the
            // caption starts at 320 and the slider at 390, 390 wide, which ends it 20 before the
            // right edge.
            zoomLabel->setBounds (x + zoomGap, controlsTop, zoomLabelWidth, height - controlsBottomInset);
            zoomSlider->setBounds (x + zoomGap + zoomLabelWidth, controlsTop,
                                   width - x - zoomGap - zoomLabelWidth - zoomRightMargin,
                                   height - controlsBottomInset);
        }
    }
    else
    {
        zoomSlider->setVisible (false);
        zoomLabel->setVisible (page == 0);
        zoomLabel->setBounds (x + zoomGap, controlsTop, zoomLabelWidth, height - controlsBottomInset);
    }

    DrawTabBaseLine (g, lineStart);
}

void Rack_ChannelHeader::mouseDown (const juce::MouseEvent& event)
{
    TabClicked (event.x);
}

// Dragging acts like clicking, so the page follows the pointer across the tabs while the button is
// held.
void Rack_ChannelHeader::mouseDrag (const juce::MouseEvent& event)
{
    TabClicked (event.x);
}

// Finds the tab under x by moving a right edge along the tabs that exist and invokes its command;
// the first edge beyond x wins. A click right of the last tab does nothing.
void Rack_ChannelHeader::TabClicked (int x)
{
    // c is the right edge of the next tab; a click left of the first tab counts for it.
    auto& document = GetDocument();
    int c = tabStartX + tabStep;

    if (HasPlugInTab())
    {
        if (x < c)
        {
            Rack_CommandManager::InvokeCommand (
                document.commandManager, IsStripKind() ? kRackCommandChannelStripEdit : kRackCommandPlugInEdit, true);
            return;
        }

        // The edge moves only for a tab that exists. Without a plug-in tab, the next tab is tested
        // against the first position, where it was painted.
        c += tabStep;
    }

    if (HasPresetsTab())
    {
        if (x < c)
        {
            Rack_CommandManager::InvokeCommand (
                document.commandManager, IsStripKind() ? kRackCommandChannelStripPresets : kRackCommandPlugInPresets,
                false);
            Rack_KeyboardFocus::SetFocus (5);
            return;
        }

        c += tabStep;
    }

    // On the assignment page the tab ignores further clicks, so a drag across it does not repeat
    // the command.
    if (HasAssignTab() && x < c && document.selection.GetPage() != Rack_Selection::kPageAssignPlugIn)
    {
        Rack_KeyboardFocus::SetFocus (3);
        Rack_CommandManager::InvokeCommand (document.commandManager, kRackCommandAssignPlugIn, false);
        // Read after the command, which may have changed the focus: 3 needs nothing more, while
        // another id is set again.
        const int lastFocus = Rack_KeyboardFocus::GetFocusId();

        if (lastFocus != 3)
            Rack_KeyboardFocus::SetFocus (lastFocus);
    }
}
