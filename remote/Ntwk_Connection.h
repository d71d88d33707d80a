#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class Ntwk_StreamSocket;

/** How the messages of a raw connection are framed; only a successful upgrade handshake changes it. */
enum Ntwk_ConnectionMode
{
    kNtwkModeRaw = 0,         ///< NUL-ended text; HTTP requests are recognised only here
    kNtwkModeWebSocket76 = 1, ///< WebSocket revision 76: 0x00, text, 0xFF
    kNtwkModeWebSocket = 2    ///< WebSocket RFC 6455 text frames
};

/** One TCP connection of the network layer: it cuts messages out of the byte stream and frames the ones sent.

    A connection is either framed (an 8-byte header of magic number and size before each message, little- or
    big-endian) or raw. A raw connection carries NUL-ended text, answers HTTP GET requests through httpGet, and
    switches to WebSocket framing (revision 76 or RFC 6455) on an upgrade request. Messages handed up in raw
    and WebSocket modes end with one NUL, so the command reader sees the same text whatever the framing.

    A connection is read on the message thread, which the message loop wakes when the socket has bytes, so a
    request and its answer cost one wake-up of the program. Everything it reports (made, lost, messages, HTTP
    requests) runs on the message thread in the order it arrived, and a report for a connection that is gone, or
    that was connected again since, is dropped. Sends never block: what the peer does not take at once waits in a
    queue that is written out when the socket can take more. A peer that goes over a size limit is disconnected
    and reported lost. Message thread only.
*/
class Ntwk_Connection : protected juce::MultiTimer
{
public:
    static constexpr juce::uint32 magicNumber = 0xF2B49E2C;  ///< first field of every framed header
    static constexpr size_t maxRawMessageSize = 1 << 20;     ///< largest raw, HTTP or WebSocket message
    static constexpr size_t maxFramedMessageSize = 64 << 20; ///< largest framed payload
    static constexpr size_t maxQueuedBytes = maxFramedMessageSize + (1 << 20); ///< unsent bytes before giving up
    static constexpr int httpIdleTimerID = 0; ///< the timer that ends an idle HTTP connection

    /** A connection that is not connected yet. */
    Ntwk_Connection();
    /** Stops reading and closes the connection without reporting it lost. */
    ~Ntwk_Connection() override;

    //==============================================================================
    /** Connects to a host name or address and port, first disconnecting silently. On success the connection is
        reported made, and reading starts once that report has run. Call on the message thread. */
    bool connectToSocket (const juce::String& hostName, int port, int timeoutMs);

    /** Closes the connection without reporting it lost; reports already posted are dropped. */
    void disconnect();

    /** True from a successful connect or accept until the connection closes. */
    bool isConnected() const noexcept { return connected.load(); }

    /** The peer's address for an accepted connection, the name used for an outgoing one; empty when the
        connection never had a socket. */
    juce::String getConnectedHostName() const;

    /** True when the peer is on this machine's loopback interface. */
    bool isPeerLoopback() const;

    /** True for a connection made by connectToSocket, false for one a server accepted. */
    bool isOutgoing() const noexcept { return outgoing; }

    /** Sends and reads the framed header in network byte order when true. */
    void setBigEndian (bool shouldBeBigEndian) noexcept { bigEndian = shouldBeBigEndian; }
    /** Whether framed headers are big-endian. */
    bool isBigEndian() const noexcept { return bigEndian.load(); }

    /** The current framing of a raw connection. */
    Ntwk_ConnectionMode getMode() const noexcept { return (Ntwk_ConnectionMode) mode.load(); }

    /** Whether the last HTTP request asked to keep the connection open. */
    bool isHttpKeepAlive() const noexcept { return httpKeepAlive.load(); }

    //==============================================================================
    /** Sends one message as the command writer makes it (text ending in one NUL), framed for the current mode:
        with the 8-byte header when framed; unchanged in raw mode; without its NUL in a WebSocket frame. False
        when the connection is closed or the peer fell too far behind. */
    bool sendMessage (const juce::MemoryBlock& message);

    /** Writes one HTTP reply ("200 OK", text/html) with the body, raw, whatever the mode. */
    bool sendHTTPReply (const juce::MemoryBlock& body);

    //==============================================================================
    /** The RFC 6455 accept value of a client key: base64 of SHA-1 of the key and the protocol's GUID. */
    static juce::String computeWebSocketAccept (const juce::String& key);

    /** The 16-byte revision 76 answer to two key values and the 8 bytes after the request. */
    static juce::MemoryBlock computeWebSocket76Answer (const juce::String& key1, const juce::String& key2,
                                                       const void* key3);

    /** True when a WebSocket page of this origin may connect: no origin, "null", "file://" pages, http(s)
        pages on localhost or 127.0.0.1, and the origins listed in the settings file "QX Network" under
        "allowedWebSocketOrigins" (separated by spaces or commas). */
    static bool isAllowedWebSocketOrigin (const juce::String& origin);

protected:
    /** The connection is made (message thread). */
    virtual void connectionMade() {}
    /** The connection was lost or an HTTP connection went idle (message thread). */
    virtual void connectionLost() {}
    /** One message arrived (message thread). */
    virtual void messageReceived (const juce::MemoryBlock& message) { juce::ignoreUnused (message); }
    /** True selects raw text, HTTP and WebSocket handling, false the framed mode. Asked when a connection is
        made, on the message thread. */
    virtual bool isRawMode() const { return false; }
    /** An HTTP GET arrived for the path (message thread); answer with sendHTTPReply. */
    virtual void httpGet (const juce::String& path) { juce::ignoreUnused (path); }

    /** Timer httpIdleTimerID ends an idle HTTP connection; subclasses use other ids and pass that one on. */
    void timerCallback (int timerID) override;

    /** Points at the connection until it is destroyed; posted work holds it to find out. */
    struct Alive
    {
        std::atomic<Ntwk_Connection*> connection;
    };

    /** Tells, after a call that may have deleted the connection (an owner's callback), whether it still exists. */
    class DeletionGuard
    {
    public:
        explicit DeletionGuard (const Ntwk_Connection& connection)
            : token (connection.alive)
            , self (&connection)
        {
        }

        /** True when the connection was deleted since the guard was made. */
        bool connectionWasDeleted() const { return token->connection.load() != self; }

    private:
        std::shared_ptr<Alive> token;
        const Ntwk_Connection* self;
    };

    /** Starts a connection on a socket a listener accepted: reports it made and starts reading. */
    void startAccepted (std::unique_ptr<Ntwk_StreamSocket> acceptedSocket);

    friend class Ntwk_Socket_Server;

private:
    void start (std::unique_ptr<Ntwk_StreamSocket> newSocket, bool isOutgoingConnection);
    void stopReading();
    void watchSocket();
    void unwatchSocket();
    void socketReady();
    void closeAfterFailure();
    void runReports();
    bool readAndHandle (juce::uint32 readerGeneration);
    bool flushQueue();
    bool writeBytes (const void* data, size_t size);
    void failWrites();

    bool handleFramedInput (juce::uint32 readerGeneration);
    bool handleRawInput (juce::uint32 readerGeneration);
    bool handleWebSocketInput (juce::uint32 readerGeneration);
    bool handleWebSocket76Input (juce::uint32 readerGeneration);
    bool handleHTTPRequest (juce::uint32 readerGeneration, bool& needMore);
    bool answerWebSocketHandshake (const juce::StringArray& lines, const char* afterRequest, size_t available,
                                   size_t& consumed, bool& needMore);

    template <typename Function>
    void post (juce::uint32 readerGeneration, Function&& function);
    void deliver (juce::uint32 readerGeneration, const char* payload, size_t size, bool appendNul);

    std::shared_ptr<Alive> alive;
    std::unique_ptr<Ntwk_StreamSocket> socket;
    int watchedHandle = -1;      // the socket as registered with the message loop, or -1
    bool watchingWrites = false; // registered for writability too, while output waits
    bool reading = false;        // the made report has run, so reading may start

    // Reports of one read, run in arrival order right after it; a read during a report (in a modal loop) appends.
    std::deque<std::function<void (Ntwk_Connection&)>> reports;
    bool collectingReports = false;

    std::atomic<bool> connected { false }, bigEndian { false }, httpKeepAlive { false };
    std::atomic<int> mode { kNtwkModeRaw };
    std::atomic<juce::uint32> generation { 0 };
    bool outgoing = false;
    bool rawMode = false;

    std::mutex writeLock;
    std::string outgoingQueue;
    size_t outgoingOffset = 0;
    bool writeFailed = false;

    std::string input; // bytes received but not yet handed up
    size_t inputOffset = 0;

    JUCE_DECLARE_NON_COPYABLE (Ntwk_Connection)
};
