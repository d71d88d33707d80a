#pragma once

#include "rack/views/plugins/PlugInsViewport.h"

class Rack_Client;
class Rack_Session;

/** The rack's editor viewport: it puts a status bar (Rack_PlugInStatusBar) of the editor's slot under each
    editor. */
class Rack_PlugInsViewport : public PlugInsViewport
{
public:
    Rack_PlugInsViewport (Rack_Client& client, Rack_Session* session);

    /** Adds the editor of the instance in a slot, with the slot's status bar. */
    void addEditor (int channel, int slot, juce::AudioPluginInstance* instance);
    /** Locks the editors (safe mode): they stay in view, dimmed, and take no mouse or keyboard input, so no
        parameter changes through them. */
    void SetLocked (bool shouldBeLocked);
    /** The placeholder that takes the released editor's place is locked as the editors are. */
    void releaseEditor (juce::AudioProcessor* instance) override;

    std::unique_ptr<juce::Component> createStatusBar (juce::AudioPluginInstance* instance) override;
    void paint (juce::Graphics& g) override;

private:
    Rack_Client& client;
    Rack_Session* session;
    int pendingChannel = -1, pendingSlot = -1;
    bool locked = false;

    void ApplyLock();
};
