/*
 * Forwards calls to a PipeServer, whose private members a nested type may reach.
 */
#pragma once

#include "remote/pipes/PipeServer.h"

/** What PipeServer keeps for its tests. */
struct PipeServer::TestAccess
{
    /* Held by reference, so the server must outlive this object. */
    const PipeServer& self;

    int getNumClientConnections() const noexcept { return self.getNumClientConnections(); }
    PipeServerConnection* getClientConnection (int index) const { return self.getClientConnection (index); }
    bool isStarted() const noexcept { return self.isStarted(); }
};
