/*
 * Runs the server from a 2 ms timer: a tick accepts a waiting connection, collects its bytes in
 * buffer, cuts them at NULs and gives each message to handle, which answers it, notes it or
 * records it. Replies pass from sendData through sendText to send on the same socket. The timer
 * and the test's calls share client, buffer and messages without a lock, so both belong on the
 * message thread.
 */
#include "FakeMixerServer.h"

#include "MessagePump.h"

#include "remote/network/Ntwk_Command.h"

#include <sys/socket.h>

FakeMixerServer::FakeMixerServer (const juce::String& id)
    : networkID (id)
{
    restart();
    startTimer (2);
}

FakeMixerServer::~FakeMixerServer()
{
    stopTimer();
}

bool FakeMixerServer::restart()
{
    // Replacing the old listener closes it before the bind. The first call binds port 0, which
    // lets the system pick a free one; later calls reuse the number stored below.
    listener = std::make_unique<juce::StreamingSocket>();

    if (! listener->createListener (port, "127.0.0.1"))
        return false;

    port = listener->getBoundPort();
    return true;
}

void FakeMixerServer::dropClient()
{
    client.reset();
    // Half a message left here would be joined to the next client's first one.
    buffer.clear();
}

void FakeMixerServer::shutDown()
{
    dropClient();
    listener.reset();
}

void FakeMixerServer::send (const std::string& bytes)
{
    if (client == nullptr)
        return;

    // A rack that has already gone must not take the test down with SIGPIPE.
    for (size_t sent = 0; sent < bytes.size();)
    {
        // The socket may take only part: of 10000 bytes, if 4000 go out, the next pass sends 6000
        // from offset 4000.
        const auto written =
            ::send (client->getRawSocketHandle(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);

        if (written <= 0)
            return;

        sent += (size_t) written;
    }
}

void FakeMixerServer::sendText (const std::string& text)
{
    // The NUL needs the counted constructor, since appending the literal "\0" would add nothing.
    send (text + std::string (1, '\0'));
}

void FakeMixerServer::sendData (const juce::String& path, const juce::var& value, const juce::var& parameters)
{
    auto* object = new juce::DynamicObject();
    // The var shares ownership of the object, so it is freed after sending.
    const juce::var message (object);
    object->setProperty ("path", path);

    if (! parameters.isVoid())
        object->setProperty ("parameters", parameters);

    object->setProperty ("data", value);
    sendText (juce::JSON::toString (message, true).toStdString());
}

int FakeMixerServer::count (const juce::String& word, const juce::String& path) const
{
    return (int) std::count_if (messages.begin(), messages.end(),
                                [&] (const Message& m) { return m.word == word && m.path == path; });
}

bool FakeMixerServer::waitFor (const juce::String& word, const juce::String& path, int timeoutMs)
{
    // A message recorded earlier also satisfies this; call clearMessages first to wait for a new
    // one.
    return pumpMessagesUntil ([&] { return count (word, path) > 0; }, timeoutMs);
}

const FakeMixerServer::Message* FakeMixerServer::lastSet (const juce::String& address) const
{
    // Searches newest first. A set of "/a/b/?x=1" matches the address "/a/b". The pointer is good
    // only until messages next changes.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it)
        if (it->word == "set"
            && it->path.upToFirstOccurrenceOf ("?", false, false).trimCharactersAtEnd ("/")
                   == address.trimCharactersAtEnd ("/"))
            return &*it;

    return nullptr;
}

void FakeMixerServer::timerCallback()
{
    // The zero timeout keeps the accept from blocking the message thread.
    if (listener != nullptr && client == nullptr && listener->waitUntilReady (true, 0) == 1)
    {
        client.reset (listener->waitForNextConnection());
        buffer.clear();
    }

    if (client == nullptr)
        return;

    while (client != nullptr && client->waitUntilReady (true, 0) == 1)
    {
        char bytes[4096];
        const int got = client->read (bytes, (int) sizeof (bytes), false);

        // A readable socket that yields no bytes has been closed by the peer or has failed.
        if (got <= 0)
        {
            dropClient();
            return;
        }

        buffer.append (bytes, (size_t) got);

        // One read may hold several messages or part of one: "ab", NUL, "cd" handles "ab" and
        // keeps "cd" for later.
        for (auto end = buffer.find ('\0'); end != std::string::npos; end = buffer.find ('\0'))
        {
            const auto message = buffer.substr (0, end);
            buffer.erase (0, end + 1);
            handle (message);
        }
    }
}

void FakeMixerServer::handle (const std::string& text)
{
    if (text == "QX Ping")
    {
        sendText ("QX Pong");
        return;
    }

    Ntwk_Command command;

    if (command.parse (text.data(), text.size()) == kNtwkCommandOther)
        return;

    const auto& address = command.getAddress();

    // With answersIdentity off, both gets fall through to the last branch and are recorded.
    if (answersIdentity && command.getName() == "get" && address == "networkID")
        sendData ("networkID", networkID);
    else if (answersIdentity && command.getName() == "get" && address == "processID")
        sendData ("processID", processID);
    else if (command.getName() == "data" && address == "networkID")
        identified = true;
    else
    {
        // The path as it was written, since a parsed path is re-escaped when it is written again.
        const auto tokens = juce::StringArray::fromTokens (juce::String (text), " ", "");
        // A missing second token gives an empty path, as StringArray returns an empty string when
        // out of range.
        const auto path = command.getName() == "data" ? command.getAddress() : tokens[1];
        messages.push_back ({ command.getName(), path, command.getData() });
    }
}
