#pragma once

/** The local pipe server as the mixer server owns it: made and started by the factory the program installs
    (MixerServer::SetPipeServerFactory) when the server starts, and deleted, which closes every pipe, when it
    stops. The engine knows nothing else of it. */
class PipeServerHandle
{
public:
    virtual ~PipeServerHandle() = default;
};
