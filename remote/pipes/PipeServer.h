#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

class PipeServerControl;
class PipeServerConnection;

/** The local pipe server: other processes of the same user reach the mixer object interface through it.

    A client asks the control pipe "QXPipeServerControlConnection" for a pipe of its own, and every further
    exchange runs on that private pipe (PipeServerConnection), which ends with the client: the server then
    deletes it, so its FIFOs and its thread go, and any number of clients can come and go over time. The mixer
    server creates the pipe server when it starts, calls start, and deletes it when it stops. Pipes live in the
    private runtime folder. Everything here is called on the message thread.
*/
class PipeServer
{
public:
    static constexpr const char* controlPipeName = "QXPipeServerControlConnection"; ///< the pipe clients ask first
    static constexpr int maxClientConnections = 64;                                 ///< private pipes at once

    /** A server without control pipe or client pipes. */
    PipeServer();

    /** Deletes every client connection, last first (each removes its registrations), then the control pipe. */
    virtual ~PipeServer();

    /** Creates the control pipe. Answers 0, also when the pipe could not be created, which an ERROR line on the
        standard error says. */
    int start();

    /** Creates the private pipe of a client, replacing a pipe of the same name whose client has gone (the
        client started again). kPipeFailedToCreatePipe, creating nothing, for a name that is not a plain name, for
        the control pipe's name, for the name of a pipe whose client still holds it, when the pipe cannot be made
        or when the server holds its most client pipes. */
    int createClientConnection (const juce::String& name);

protected:
    /** A new, not yet created, client connection. */
    virtual std::unique_ptr<PipeServerConnection> makeClientConnection();

private:
    void removeEndedClients();

    using Alive = std::atomic<PipeServer*>;
    std::shared_ptr<Alive> alive;
    std::unique_ptr<PipeServerControl> control;
    std::vector<std::unique_ptr<PipeServerConnection>> clients;

    JUCE_DECLARE_NON_COPYABLE (PipeServer)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The number of client pipes, those whose client has gone and that are not deleted yet included. */
    int getNumClientConnections() const noexcept { return (int) clients.size(); }
    /** A client pipe by its position in order of creation, or null. */
    PipeServerConnection* getClientConnection (int index) const;
    /** True while the control pipe exists. */
    bool isStarted() const noexcept { return control != nullptr; }
};
