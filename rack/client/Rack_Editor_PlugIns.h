#pragma once

#include "rack/client/Rack_Path_Listener.h"

class Rack_Client;
class Rack_Session;

/** The state behind the rack's channel and insert edits: the client that sends them, the session whose mirror
    they change at once, and what was copied last. It subscribes nothing; its path listener only sends. */
class Rack_Editor_PlugIns : public Rack_Path_Listener
{
public:
    Rack_Editor_PlugIns (Rack_Client& client, Rack_Session& session);
    ~Rack_Editor_PlugIns() override = default;

protected:
    Rack_Client& client;
    Rack_Session& session;
    juce::String copiedInsertName;  ///< effect name of the insert copied last
    bool copiedInsertPower = false; ///< its power state when it was copied
    int copiedChannel = 0;          ///< the channel copied last

private:
    JUCE_DECLARE_NON_COPYABLE (Rack_Editor_PlugIns)
};
