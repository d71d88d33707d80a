#pragma once

#include "remote/pipes/PipeConnection.h"

class PipeServer;

/** The control pipe "QXPipeServerControlConnection": the one command it answers is RequestCommunicationPipe,
    which makes the server create the client's private pipe. Other frames go unanswered. */
class PipeServerControl : public PipeConnection
{
public:
    /** The control pipe of a server. */
    explicit PipeServerControl (PipeServer& owner);
    ~PipeServerControl() override;

protected:
    void handleMessage (const PipeFrame& frame) override;

private:
    PipeServer& server;
};
