/*
 * Wires one window's selection and overview gesture to the shared session, and reaches the mixer
 * paths through the client, which must not be null for that.
 */
#include "Rack_Document.h"

#include "rack/client/Rack_Client.h"

// The selection gets the command manager's address before that member is constructed, because
// members are initialised in declaration order.
Rack_Document::Rack_Document (Rack_Session* sessionToUse, Rack_Client* clientToUse, Rack_Preferences* preferencesToUse,
                              Rack_BlinkManager* blinkManagerToUse)
    : session (sessionToUse)
    , client (clientToUse)
    , preferences (preferencesToUse)
    , blinkManager (blinkManagerToUse)
    , selection (sessionToUse, preferencesToUse, &commandManager)
    , overviewEditor (sessionToUse)
{
}

Rack_MixerPaths& Rack_Document::GetMixerPaths() const
{
    return client->mixerPaths;
}
