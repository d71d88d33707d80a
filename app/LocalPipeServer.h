#pragma once

#include "engine/PipeServerHandle.h"
#include "remote/pipes/PipeServer.h"

/** The pipe server as the mixer server owns it: constructing it makes the pipe server and starts it (its control
    pipe opens); deleting it deletes the pipe server, closing every pipe. The program installs a factory of these
    into the mixer server, which links no network code itself. */
class LocalPipeServer : public PipeServerHandle
{
public:
    /** Makes and starts the pipe server. */
    LocalPipeServer() { server.start(); }

private:
    PipeServer server;
};
