#pragma once

#include "MessagePump.h"

#include <juce_core/juce_core.h>

#include <string>

/** A raw-text client of the automation server: commands go out with their NUL, replies come back parsed. */
class AutomationClient
{
public:
    explicit AutomationClient (int port) { connected = socket.connect ("127.0.0.1", port, 2000); }

    bool isConnected() const { return connected; }

    void send (const juce::String& text)
    {
        const auto bytes = text.toStdString() + '\0';
        socket.write (bytes.data(), (int) bytes.size());
    }

    /** The next message as {"path", "parameters", "data"}; void when none arrives in time. */
    juce::var next (int timeoutMs = 3000)
    {
        bool closed = false;
        const auto nulArrived = [&]
        {
            while (! closed && buffer.find ('\0') == std::string::npos && socket.waitUntilReady (true, 0) == 1)
            {
                char chunk[4096];
                const int got = socket.read (chunk, sizeof (chunk), false);
                closed = got <= 0;

                if (got > 0)
                    buffer.append (chunk, (size_t) got);
            }

            return closed || buffer.find ('\0') != std::string::npos;
        };

        if (! pumpMessagesUntil (nulArrived, timeoutMs) || closed)
            return {};

        const auto nul = buffer.find ('\0');
        const auto message = buffer.substr (0, nul);
        buffer.erase (0, nul + 1);
        return juce::JSON::parse (juce::String::fromUTF8 (message.data(), (int) message.size()));
    }

private:
    juce::StreamingSocket socket;
    std::string buffer;
    bool connected = false;
};
