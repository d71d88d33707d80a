#pragma once

/** The local pipe server as the mixer server owns it: made and started by the factory the program gives to a run
    (MixerServer::RunSettings) when the run starts, and deleted, which closes every pipe, when it stops. The engine
    knows nothing else of it. */
class PipeServerHandle
{
public:
    virtual ~PipeServerHandle() = default;
};
