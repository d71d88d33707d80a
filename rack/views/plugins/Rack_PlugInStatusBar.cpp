/*
 * Paints the state of one insert slot, asking the session for it at each paint instead of keeping
 * a copy. Any power, status or device change repaints the bar, whichever slot it concerns, and
 * GetText then decides between a plain bar and a text.
 */
#include "Rack_PlugInStatusBar.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

Rack_PlugInStatusBar::Rack_PlugInStatusBar (Rack_Client& client, Rack_Session* sessionToUse, int channelIndex,
                                            int slotIndex)
    : Rack_Path_Listener (client)
    , session (sessionToUse)
    , channel (channelIndex)
    , slot (slotIndex)
{
    setSize (26, 26);

    if (session != nullptr)
        session->AddListener (static_cast<Rack_Session_Listener*> (this));
}

Rack_PlugInStatusBar::~Rack_PlugInStatusBar()
{
    Rack_Session_Listener::SetBroadcaster (nullptr);
}

juce::String Rack_PlugInStatusBar::GetText() const
{
    if (session == nullptr)
        return {};

    // Power comes first, so a slot that is off says so even with no device online. A powered slot
    // shows its status only while some device is online.
    if (! session->IsEffectPowered (channel, slot))
        return "POWERED OFF";

    return session->IsAnyDeviceOnline() ? session->GetEffectStatus (channel, slot).toUpperCase() : juce::String();
}

void Rack_PlugInStatusBar::effectPowerChanged (int, int)
{
    repaint();
}

void Rack_PlugInStatusBar::effectStatusChanged (int, int)
{
    repaint();
}

void Rack_PlugInStatusBar::deviceOnlineChanged (int)
{
    repaint();
}

void Rack_PlugInStatusBar::paint (juce::Graphics& g)
{
    // A missing session counts as powered; together with its empty text this gives the plain bar.
    const bool powered = session == nullptr || session->IsEffectPowered (channel, slot);
    const auto text = GetText();

    if (powered && text.isEmpty())
    {
        g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::statusBackground));
        return;
    }

    Rack_LookAndFeel::DrawFrameImage (g, powered ? 31 : 32, 0, 0, getWidth(), getHeight());
    g.setColour (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text));
    g.setFont (Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::small, Rack_LookAndFeel::TextStyle::bold));
    Rack_LookAndFeel::DrawFittedText (g, text, 0, 0, getWidth(), getHeight(), juce::Justification::centred, 1);
}
