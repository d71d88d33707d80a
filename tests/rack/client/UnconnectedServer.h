#pragma once

#include "tests/rack/RackTestAccess.h"
#include "rack/client/Rack_Client.h"
#include "remote/network/Ntwk_Socket.h"

/** A server socket that never connects, current on the client for the object's life: the rack takes it for its
    server, so edits are sent (reaching nobody) and shown, as against a server that has not answered yet. Lets
    tests of the views edit without a server; the session counts as connected meanwhile. */
class UnconnectedServer
{
public:
    explicit UnconnectedServer (Rack_Client& rackClient)
        : client (rackClient)
        , socket (rackClient, nullptr)
    {
        client.SetCurrentSocket (&socket);
    }

    ~UnconnectedServer()
    {
        if (testAccess (client).GetCurrentSocket() == &socket)
            client.SetCurrentSocket (nullptr);
    }

private:
    Rack_Client& client;
    Ntwk_Socket socket;

    JUCE_DECLARE_NON_COPYABLE (UnconnectedServer)
};
