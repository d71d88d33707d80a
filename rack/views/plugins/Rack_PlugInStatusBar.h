#pragma once

#include "rack/client/Rack_Path_Listener.h"
#include "rack/client/Rack_Session_Listener.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_Session;

/** The bar under a plug-in editor: the slot's status text in capitals while it is powered, or "POWERED OFF". */
class Rack_PlugInStatusBar : public juce::Component, public Rack_Path_Listener, public Rack_Session_Listener
{
public:
    /** A bar for a slot; the session (may be null) must outlive it. */
    Rack_PlugInStatusBar (Rack_Client& client, Rack_Session* session, int channel, int slot);
    ~Rack_PlugInStatusBar() override;

    int GetChannel() const noexcept { return channel; }
    /** The text shown; empty for a plain bar. */
    juce::String GetText() const;

    void effectPowerChanged (int channel, int slot) override;
    void effectStatusChanged (int channel, int slot) override;
    void deviceOnlineChanged (int mixer) override;

    void paint (juce::Graphics& g) override;

private:
    Rack_Session* const session;
    const int channel, slot;
};
