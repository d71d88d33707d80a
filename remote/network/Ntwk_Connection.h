#pragma once

#include "remote/codecs/Ntwk_ConnectionMode.h"
#include "remote/codecs/Ntwk_FramedCodec.h"
#include "remote/network/Ntwk_MemoryBudget.h"
#include "remote/codecs/Ntwk_RawTextCodec.h"
#include "remote/codecs/Ntwk_StreamDecoder.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class Ntwk_StreamSocket;

/** One TCP connection of the network layer: it reads and writes the byte stream and leaves the wire forms to
    their codecs (Ntwk_StreamDecoder cuts what arrives, the codecs frame what is sent).

    A connection is either framed (an 8-byte header of magic number and size before each message, little- or
    big-endian) or raw. A raw connection carries NUL-ended text, answers HTTP GET requests through httpGet, and
    switches to WebSocket framing (revision 76 or RFC 6455) on an upgrade request. Messages handed up in raw
    and WebSocket modes end with one NUL, so the command reader sees the same text whatever the framing.

    Each connection has a reading thread; everything it reports (made, lost, messages, HTTP requests) runs on
    the message thread, and a report for a connection that is gone, or that was connected again since, is
    dropped. Sends never block: what the peer does not take at once waits in a queue that the reading thread
    writes out. A peer that goes over a size limit is disconnected and reported lost.

    The messages decoded from one read go to the message thread together, up to maxMessagesPerPost in one post,
    rather than one post each. The work one peer makes is bounded: at most maxWorkInFlight of its posts wait for
    the message thread at once (one, for a connection a server accepted), and while more than maxRepliesWaiting
    bytes of output wait for the peer to read them, nothing more of its input is handed up or read. On a
    connection a server accepted, the messages of a post are carried out for at most messageSliceMs at a time;
    the rest go to the back of the message thread's queue, so that peers take turns and none makes the others
    wait for all of its work. When the connection fails (an error, a reset, a limit) the work it still had
    waiting is dropped; a peer that just ends its side still has what it sent carried out and answered, and the
    connection closes once that is done, also what its owner kept for later (keepInput).

    Memory is bounded for each peer and for all of them together. The input received and not yet handled (a
    message under way, whole ones waiting for the message thread) counts on the shared budget
    Ntwk_MemoryBudget::input(), and the replies the peer has not taken on Ntwk_MemoryBudget::replies(); past
    either, the peers holding the most are dropped. A peer that sends nothing for Ntwk_Timing::stalledMessageMs
    in the middle of a message (in any wire form) while its input is read, or takes none of its waiting replies
    for as long, is dropped too, as is one that leaves more than maxQueuedBytes of replies unread. Each of these
    drops is said in an ERROR line on the standard error that names the peer.
*/
class Ntwk_Connection : protected juce::MultiTimer
{
public:
    static constexpr juce::uint32 magicNumber = Ntwk_FramedCodec::magicNumber;       ///< first framed field
    static constexpr size_t maxRawMessageSize = Ntwk_RawTextCodec::maxMessageSize;   ///< largest raw message
    static constexpr size_t maxFramedMessageSize = Ntwk_FramedCodec::maxMessageSize; ///< largest framed payload
    static constexpr size_t maxQueuedBytes = maxFramedMessageSize + (1 << 20);       ///< unsent bytes before giving up
    static constexpr int httpIdleTimerID = 0; ///< the timer that ends an idle HTTP connection
    static constexpr int maxWorkInFlight =
        16; ///< posts of one peer's messages or requests waiting for the message thread
    static constexpr size_t maxMessagesPerPost = 64;     ///< messages of one read handed to the message thread together
    static constexpr size_t maxRepliesWaiting = 1 << 20; ///< unsent bytes above which the peer's input waits
    static constexpr int messageSliceMs = 10; ///< the time an accepted peer's post runs before the rest waits a turn

    /** A connection that is not connected yet. */
    Ntwk_Connection();
    /** Stops the reading thread and closes the connection without reporting it lost. */
    ~Ntwk_Connection() override;

    //==============================================================================
    /** Connects to a host name or address and port, first disconnecting silently. On success the connection is
        reported made on the message thread and its reading thread starts; false when no connection or no thread
        could be had. Call on the message thread. */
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

    /** True once the peer's WebSocket upgrade presented an Origin: a page in a browser, wherever it connects from. */
    bool isWebPage() const noexcept { return webPage.load(); }

    /** True for a connection made by connectToSocket, false for one a server accepted. */
    bool isOutgoing() const noexcept { return outgoing; }

    /** Sends and reads the framed header in network byte order when true. */
    void setBigEndian (bool shouldBeBigEndian) noexcept { bigEndian = shouldBeBigEndian; }
    /** Whether framed headers are big-endian. */
    bool isBigEndian() const noexcept { return bigEndian.load(); }

    /** The posts of the peer's messages and requests handed to the message thread and not done yet. */
    int getWorkWaiting() const noexcept { return workInFlight.load(); }

    /** The steady clock the connection's times are given in, in milliseconds (Ntwk_Timing::clockMs when set). */
    static juce::int64 nowMs() noexcept;

    /** When the reading thread last took bytes of the peer from the socket (nowMs); 0 before it took any. */
    juce::int64 getLastReceivedMs() const noexcept { return lastReceivedMs.load(); }

    /** True when bytes of the peer wait in the socket unread: the reading thread takes no more while the message
        thread is behind with what it handed up. */
    bool hasUnreadInput();

    /** True once the peer ended its side (or closed altogether): it sends nothing more. Any thread. */
    bool hasPeerEnded() const noexcept { return peerEndedSide.load(); }

    //==============================================================================
    /** Sends one message as the command writer makes it (text ending in one NUL), framed for the current mode:
        with the 8-byte header when framed; unchanged in raw mode; without its NUL in a WebSocket frame. False
        when the connection is closed or the peer fell too far behind. */
    bool sendMessage (const juce::MemoryBlock& message);

    /** The same for a message given as bytes. */
    bool sendMessage (const void* message, size_t size);

    /** Writes one HTTP reply ("200 OK", text/html) with the body, raw, whatever the mode. */
    bool sendHTTPReply (const juce::MemoryBlock& body);

    /** Runs a function with the connection, on the message thread, if it still is the one that handed it out. */
    using Resumer = std::function<void (const std::function<void (Ntwk_Connection&)>&)>;

    /** Holds the peer's later messages back while the one being handled is answered later, so the peer's commands
        are carried out and answered in the order it sent them (others' go on meanwhile). The resumer, called once
        on the message thread, runs its function with the connection (nothing when the connection went or was
        reset) and lets the held messages go on, unless the function held them again. Call while handling a
        message, on the message thread. */
    Resumer holdMessages();

    struct Run;

    /** What the peer sent that waits elsewhere to be carried out (a command queued until the model is free). It
        names this run of the connection (from its start until it closes) without keeping the connection, counts
        its bytes on the shared input budget like input not handled yet, and keeps a connection whose peer ended its
        side open until it goes, so that the peer is still answered. Make, use and destroy it on the message
        thread. */
    class KeptInput
    {
    public:
        KeptInput (KeptInput&& other) noexcept = default;
        KeptInput& operator= (KeptInput&& other) noexcept;
        ~KeptInput();

        /** The connection, while the run it was kept in lasts and has not failed; null otherwise. */
        Ntwk_Connection* find() const;

        /** Expires once the run it was kept in has ended: the owner of the waiting work, which a queue drops
            then. */
        std::weak_ptr<const void> getOwner() const { return run; }

    private:
        friend class Ntwk_Connection;
        KeptInput (std::weak_ptr<Run> connectionRun, Ntwk_MemoryBudget::Ticket bytes) noexcept;
        void release();

        std::weak_ptr<Run> run;
        Ntwk_MemoryBudget::Ticket ticket;

        JUCE_DECLARE_NON_COPYABLE (KeptInput)
    };

    /** Keeps bytes of the peer's input for work carried out later; past the shared budget the peers holding the
        most are dropped, as for any input. Call on the message thread while the connection runs. */
    KeptInput keepInput (size_t bytes);

    /** Holds what is sent from its making until it ends, then writes all of it at once: many messages cost one
        write, and the bytes on the wire are those of the separate sends. Batches may nest; the outermost one
        writes. Use on one thread, and end it before the connection goes. */
    class Batch
    {
    public:
        explicit Batch (Ntwk_Connection& connectionToHold);
        ~Batch();

    private:
        Ntwk_Connection& connection;

        JUCE_DECLARE_NON_COPYABLE (Batch)
    };

    //==============================================================================
    /** True when a WebSocket page of this origin may connect: http(s) pages on localhost or 127.0.0.1 (any port),
        and the origins listed in the settings file "QX Network" under "allowedWebSocketOrigins" (separated by
        spaces or commas), "null" and "file://..." only when listed there. */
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

    /** Counts memory that a subclass keeps of what the peer sent (a desk download) on the shared input budget:
        positive when it takes more, negative when it gives it back. Whatever it holds when the connection goes
        is given back then. */
    void changeInputHeld (std::ptrdiff_t delta) noexcept;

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

    /** Starts a connection on a socket a listener accepted: reports it made and starts reading. False, the socket
        closed and nothing reported, when no reading thread could be had. */
    bool startAccepted (std::unique_ptr<Ntwk_StreamSocket> acceptedSocket);

    /** Starts the thread that runs the reading loop; throws std::system_error when the system has no thread
        to give, as std::thread does. */
    virtual std::thread startReaderThread (std::function<void()> readingLoop);

    friend class Ntwk_Socket_Server;

private:
    bool start (std::unique_ptr<Ntwk_StreamSocket> newSocket, bool isOutgoingConnection);
    void stopReading();
    void readerLoop (juce::uint32 readerGeneration);
    bool readAndHandle (juce::uint32 readerGeneration);
    bool flushQueue();
    bool writeQueued();
    void endBatch();
    bool writeBytes (const void* data, size_t size);
    void wakeReader();
    bool handUpBacklog (juce::uint32 readerGeneration, size_t repliesWaiting);
    void postMessages (juce::uint32 readerGeneration);
    void handUpFront (juce::uint32 readerGeneration);
    void postHttpGet (juce::uint32 readerGeneration, const juce::String& path);
    int getWorkInFlightLimit() const noexcept { return outgoing ? maxWorkInFlight : 1; }
    void requestDrop();
    void syncInputHeld();
    void syncRepliesHeld();
    void clearOutgoingQueue();

    struct MessageBatch;
    void resumeMessages (juce::uint32 readerGeneration);
    void postBatch (juce::uint32 readerGeneration, std::shared_ptr<MessageBatch> batch);
    bool runBatch (juce::uint32 readerGeneration, MessageBatch& batch);

    template <typename Function>
    void post (juce::uint32 readerGeneration, Function&& function);
    template <typename Function>
    void postWork (juce::uint32 readerGeneration, Function&& function);
    template <typename Function>
    void postWorkPart (juce::uint32 readerGeneration, Function&& function);

    std::shared_ptr<Alive> alive;
    std::shared_ptr<Run> run;          // message thread: made at each start, let go when that run ends
    std::atomic<int> keptInputs { 0 }; // kept inputs of the current run not given back yet
    std::unique_ptr<Ntwk_StreamSocket> socket;
    std::thread reader;
    int wakeHandle = -1;

    std::atomic<bool> connected { false }, stopRequested { false }, bigEndian { false }, httpKeepAlive { false };
    std::atomic<bool> webPage { false }; // the peer's WebSocket upgrade presented an Origin
    std::atomic<int> mode { kNtwkModeRaw };
    std::atomic<juce::uint32> generation { 0 };
    std::atomic<int> workInFlight { 0 };       // handed up and not yet done or dropped
    bool peerEnded = false;                    // reading thread only: the peer ended its side
    std::atomic<bool> peerEndedSide { false }; // the same, for the message thread
    std::atomic<bool> failed { false };        // the connection broke: work still waiting is dropped
    std::atomic<bool> dropRequested { false }; // a budget asked for the connection to go
    std::atomic<juce::int64> lastReceivedMs { 0 };
    bool outgoing = false;
    bool rawMode = false;
    bool holding = false; // message thread: a message is answered later and the peer's next ones wait
    std::vector<std::shared_ptr<MessageBatch>> heldBatches; // message thread: waiting for the resumer, in order
    int stalledMessageMs = 0; // taken from the timing at each start, for the reading thread

    std::mutex writeLock;
    std::string outgoingQueue;
    size_t outgoingOffset = 0;
    bool writeFailed = false;
    int batchDepth = 0; // while above 0, sends only queue and the reading thread writes nothing

    Ntwk_StreamDecoder decoder;                    // reading thread only
    std::deque<Ntwk_StreamDecoder::Event> backlog; // reading thread only: decoded, not yet handed up

    // What the connection holds of the shared budgets. Messages on their way to the message thread hold the input
    // account with them, so it may outlive the connection.
    std::shared_ptr<Ntwk_MemoryBudget::Account> inputAccount, repliesAccount;
    size_t inputReported = 0;   // reading thread only: what the decoder and the backlog hold, as counted
    size_t backlogBytes = 0;    // reading thread only
    size_t repliesReported = 0; // with the write lock: the queue's room, as counted

    JUCE_DECLARE_NON_COPYABLE (Ntwk_Connection)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The current framing of a raw connection. */
    Ntwk_ConnectionMode getMode() const noexcept { return (Ntwk_ConnectionMode) mode.load(); }
};
