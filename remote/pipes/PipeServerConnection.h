#pragma once

#include "remote/pipes/PipeConnection.h"

/** The private pipe of one local client: it carries out the client's commands on the mixer object interface
    and sends it the notifications it registered for.

    Objects are named by their object id and looked up in the mixer server's registry. Every command runs on
    the message thread while the reading thread waits, except that a session text is parsed on the reading
    thread and only loaded on the message thread. Loads and posted commands wait while a prompt is open; the
    other commands are answered meanwhile. Pointer-typed and name-list properties and the raw form of
    the posted-command property are never taken from the client: a SetProperty of the posted-command property
    posts its text as a command.

    The pipe ends with its client (PipeConnection::Lifetime::endsWithPeer), and then calls onEnded.
*/
class PipeServerConnection : public PipeConnection
{
public:
    PipeServerConnection();

    /** Stops reading, then removes every registration of this connection. */
    ~PipeServerConnection() override;

    /** Sends a PropertyChangeNotification: the object id, the property id and the 1024-byte value. */
    int sendPropertyChange (juce::uint32 objectId, juce::int32 propertyId, const void* value);

    /** Sends an ObjectChangeNotification: the object id and the reason. */
    int sendObjectChange (juce::uint32 objectId, juce::int32 reason);

    /** Called on the reading thread once the client has gone and the pipe has ended; set it before the pipe is
        created. */
    std::function<void()> onEnded;

protected:
    void handleMessage (const PipeFrame& frame) override;
    void connectionLost() override;

private:
    void execute (const PipeFrame& command);
    void respond (const PipeFrame& command, juce::int32 status, const juce::MemoryBlock& first = {},
                  const juce::MemoryBlock& second = {});
    void loadSession (const PipeFrame& command);

    void findChild (const PipeFrame& command);
    void numChildrenOfType (const PipeFrame& command);
    void getProperty (const PipeFrame& command);
    void setProperty (const PipeFrame& command);
    void addCallback (const PipeFrame& command, bool forProperty);
    void removeCallback (const PipeFrame& command, bool forProperty);
    void saveSession (const PipeFrame& command);
    void getPropertyDescription (const PipeFrame& command);
};
