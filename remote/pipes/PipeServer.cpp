/*
 * Owns the control pipe and the list of client pipes, and changes both on the message thread. A
 * client pipe is made by name in createClientConnection; when it ends, its onEnded callback posts
 * a removal to the message thread. The shared alive token lets such a posted call find out that
 * the server has gone.
 */
#include "PipeServer.h"

#include "remote/pipes/PipeServerConnection.h"
#include "remote/pipes/PipeServerControl.h"

#include "platform/paths/Paths.h"

#include <juce_events/juce_events.h>

#include <cstdio>

PipeServer::PipeServer()
    : alive (std::make_shared<Alive> (this))
{
}

PipeServer::~PipeServer()
{
    // The token is cleared first, so removals still queued or posted while the clients close do
    // nothing.
    JUCE_ASSERT_MESSAGE_THREAD
    *alive = nullptr;

    while (! clients.empty())
        clients.pop_back();

    control.reset();
}

// A failure is reported on stderr only; the result is 0 either way.
int PipeServer::start()
{
    JUCE_ASSERT_MESSAGE_THREAD
    control = std::make_unique<PipeServerControl> (*this);

    if (control->createPipe (controlPipeName) != kPipeOK)
    {
        const auto folder = Paths::getRuntimeFolderLocation().getFullPathName();

        if (Paths::getRuntimeFolder() == juce::File())
            std::fprintf (stderr,
                          "ERROR: The pipe folder %s cannot be used (it must be a folder of this user that no one "
                          "else can reach); local programs cannot reach the mixer through pipes\n",
                          folder.toRawUTF8());
        else
            std::fprintf (stderr,
                          "ERROR: The control pipe cannot be made in %s; local programs cannot reach the mixer "
                          "through pipes\n",
                          folder.toRawUTF8());
    }

    return 0;
}

int PipeServer::createClientConnection (const juce::String& name)
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (! PipeConnection::isValidPipeName (name) || name == controlPipeName)
        return kPipeFailedToCreatePipe;

    // Done before the search, so ended pipes neither hold their name nor count towards the limit,
    // and the iterator found next stays valid.
    removeEndedClients();

    const auto existing = std::find_if (clients.begin(), clients.end(),
                                        [&name] (const auto& client) { return client->getPipeName() == name; });

    // A client that started again takes its pipe back; one that still holds it keeps it.
    if (existing != clients.end() && (*existing)->isPeerAttached())
        return kPipeFailedToCreatePipe;

    // The old connection must go before the new pipe is made, because closing it removes the FIFOs
    // of that name. Replacing frees a place, so the limit is tested only for new names.
    if (existing != clients.end())
        clients.erase (existing);
    else if ((int) clients.size() >= maxClientConnections)
        return kPipeFailedToCreatePipe;

    auto connection = makeClientConnection();
    // Set before createPipe, which starts the reading thread. The removal is posted because
    // deleting a connection stops that thread, which must not happen from within its own callback.
    connection->onEnded = [token = alive]
    {
        juce::MessageManager::callAsync (
            [token]
            {
                if (auto* server = token->load())
                    server->removeEndedClients();
            });
    };

    // On failure the new connection is deleted here and never enters the list.
    if (connection->createPipe (name) != kPipeOK)
        return kPipeFailedToCreatePipe;

    clients.push_back (std::move (connection));
    return kPipeOK;
}

// Deletes the pipes whose clients have gone once they are out of the list, so their deletion (which removes their
// registrations from the model) never meets the list half-changed.
void PipeServer::removeEndedClients()
{
    std::vector<std::unique_ptr<PipeServerConnection>> ended;

    for (auto it = clients.begin(); it != clients.end();)
    {
        if ((*it)->getState() == PipeConnection::kStateEnded)
        {
            ended.push_back (std::move (*it));
            // The moved-from entry is null and must leave the list at once, since other code
            // dereferences every entry.
            it = clients.erase (it);
        }
        else
        {
            ++it;
        }
    }
}

std::unique_ptr<PipeServerConnection> PipeServer::makeClientConnection()
{
    return std::make_unique<PipeServerConnection>();
}

// The list keeps ownership. Removing a client shifts later indices and invalidates its pointer, so
// neither should be kept.
PipeServerConnection* PipeServer::getClientConnection (int index) const
{
    return index >= 0 && index < (int) clients.size() ? clients[(size_t) index].get() : nullptr;
}
