#pragma once

#include "MessagePump.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

/** A scripted mixer server on 127.0.0.1 and a free port, for exact protocol cases.

    It takes one connection at a time, reads the raw NUL-ended messages, answers the keep-alive ping and the
    identity gets ("networkID" with the ID it is given, "processID") itself, and records every other message as
    a parsed command. Tests send it whatever replies and updates they need. It polls on a message-thread timer,
    so tests wait with pumpMessagesUntil.
*/
class FakeMixerServer : private juce::Timer
{
public:
    /** One message the client sent. */
    struct Message
    {
        juce::String word; ///< "get", "set", "subscribe", "data", ...
        juce::String path; ///< with its query, as sent
        juce::var value;   ///< void when the message carried none
    };

    /** Listens on a free port; the server answers "networkID" with the given ID. */
    explicit FakeMixerServer (const juce::String& networkID);
    ~FakeMixerServer() override;

    int getPort() const noexcept { return port; }
    bool hasClient() const noexcept { return client != nullptr; }
    /** Closes the client's connection. */
    void dropClient();
    /** Stops listening and closes the client's connection; restart listens on the same port again. */
    void shutDown();
    bool restart();

    /** Sends a "data" message: the path, query parameters (may be void) and value. */
    void sendData (const juce::String& path, const juce::var& value, const juce::var& parameters = {});
    /** Sends raw bytes (a NUL is appended). */
    void sendText (const std::string& text);

    /** The messages received so far (identity and keep-alive excluded). */
    const std::vector<Message>& getMessages() const noexcept { return messages; }
    void clearMessages() { messages.clear(); }
    /** How many received messages have this word and path (query included). */
    int count (const juce::String& word, const juce::String& path) const;
    /** Waits until a message with this word and path arrived. */
    bool waitFor (const juce::String& word, const juce::String& path, int timeoutMs = hangGuardMs);
    /** The last "set" of the address (query ignored), or null. */
    const Message* lastSet (const juce::String& address) const;

    /** Whether the networkID announcement of a client arrived. */
    bool wasIdentified() const noexcept { return identified; }

    /** Answers "networkID" with another ID from now on. */
    void setNetworkID (const juce::String& id) { networkID = id; }
    /** Whether the identity gets are answered at once (true) or recorded like any other message. */
    void setAnswersIdentity (bool shouldAnswer) { answersIdentity = shouldAnswer; }

private:
    void timerCallback() override;
    void handle (const std::string& message);
    void send (const std::string& bytes);

    juce::String networkID, processID = "fake-process";
    std::unique_ptr<juce::StreamingSocket> listener, client;
    int port = 0;
    std::string buffer;
    std::vector<Message> messages;
    bool identified = false;
    bool answersIdentity = true;
};
