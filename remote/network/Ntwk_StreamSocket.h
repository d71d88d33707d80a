#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** One non-blocking TCP stream socket: connecting with a time-out, reading and writing what the kernel takes
    at once, and closing. Writes never raise SIGPIPE. Ntwk_Connection does the waiting and buffering. */
class Ntwk_StreamSocket
{
public:
    /** Takes over a socket that a listener accepted from the given peer address. */
    Ntwk_StreamSocket (int acceptedHandle, const juce::String& peerAddress);
    /** Closes the socket. */
    ~Ntwk_StreamSocket();

    /** Connects to a host name or address and a port, waiting at most timeoutMs for each address the name
        resolves to; null when every attempt failed. */
    static std::unique_ptr<Ntwk_StreamSocket> connect (const juce::String& hostName, int port, int timeoutMs);

    /** The file descriptor, or -1 once closed. */
    int getHandle() const noexcept { return handle; }

    /** The peer's address for an accepted socket, the name used for an outgoing one. */
    const juce::String& getHostName() const noexcept { return hostName; }

    /** True when the peer is on this machine's loopback interface. */
    bool isPeerLoopback() const noexcept { return peerIsLoopback; }

    /** Reads what is waiting, up to maxBytes: the count read, 0 when the peer closed, -1 when nothing is waiting
        and -2 on an error. */
    int read (void* buffer, int maxBytes);

    /** Writes what the kernel takes at once: the count written (possibly 0), or -1 on an error. */
    int write (const void* data, int size);

    /** Stops both directions, so a waiting reader wakes; the handle stays valid until close. */
    void shutdown();

    /** Closes the handle. */
    void close();

    /** True when the address (IPv4 or IPv6 text) is a loopback address. */
    static bool isLoopbackAddress (const juce::String& address);

private:
    Ntwk_StreamSocket (int connectedHandle, const juce::String& name, bool loopback);

    int handle = -1;
    juce::String hostName;
    bool peerIsLoopback = false;

    JUCE_DECLARE_NON_COPYABLE (Ntwk_StreamSocket)
};
