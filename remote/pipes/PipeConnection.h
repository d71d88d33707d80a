#pragma once

#include "remote/pipes/PipeFrame.h"
#include "remote/pipes/PipeFrameReader.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

/** One end of a local pipe connection: a pair of FIFOs in the private runtime folder, "<name>_in" (read by the
    side that created the pipe) and "<name>_out" (written by it), created mode 0600.

    Each message is the 32-bit number 0xF2B49E2C, the 32-bit size and the data (little-endian), and each
    message carries one pipe frame (PipeFrame). A reading thread reads the frames; a command frame sent with
    send waits up to 10 s for its response, every other received frame goes to handleMessage on the reading
    thread. Sends never block: what the peer does not take at once waits in a queue that the reading thread
    writes out.

    On the side that created it, the pipe either serves one peer after another (the peer that goes leaves it
    for the next) or ends with its peer: once the peer closed its end of "<name>_in" (end of file there) or of
    "<name>_out" (an error on it), or when no peer came within peerArrivalMs, the pipe stops reading, closes
    its ends and reports kStateEnded; its FIFOs go at close(). A peer that goes over a size limit, or lets the
    queue grow past its limit, is disconnected: a pipe kept for the next peer makes its FIFOs anew, so the old
    ends lead nowhere, and one that ends with its peer ends.

    Derived classes call close() in their destructors, so no callback reaches a half-destroyed object.
*/
class PipeConnection
{
public:
    static constexpr juce::uint32 magicNumber = 0xF2B49E2C;          ///< first field of every message
    static constexpr int responseTimeoutMs = 10000;                  ///< how long a command waits for its response
    static constexpr size_t maxQueuedBytes = (16 << 20) + (1 << 20); ///< unsent bytes before the peer is dropped

    /** The connection state. */
    enum State
    {
        kStateNew = 0,                ///< no pipe yet
        kStateWaitingForPeer = 1,     ///< pipe created (or peer lost), waiting for a peer
        kStateConnected = 2,          ///< a peer is connected
        kStateWaitingForResponse = 3, ///< a command waits for its response
        kStateSendFailed = 4,         ///< the last send failed
        kStateEnded = 5               ///< the peer of a pipe that ends with it has gone; nothing more is read
    };

    /** What a created pipe does when its peer goes. */
    enum class Lifetime
    {
        keptForNextPeer, ///< it waits for the next peer
        endsWithPeer     ///< it ends
    };

    explicit PipeConnection (Lifetime lifetime = Lifetime::keptForNextPeer);
    virtual ~PipeConnection();

    //==============================================================================
    /** Creates the pipe of a name (a single plain name: no "/", "..", NUL or backslash) in the runtime folder and
        starts reading it, replacing stale FIFOs of that name. kPipeOK, or kPipeFailedToCreatePipe (also when no
        thread can be started to read it). */
    int createPipe (const juce::String& name);

    /** Connects to the pipe another end created, waiting up to the time-out for it. kPipeOK, or
        kPipeFailedToConnect (also when no thread can be started to read it). */
    int connectToPipe (const juce::String& name, int timeoutMs);

    /** Stops the reading thread, closes the pipe and, on the side that created it, removes the FIFOs. */
    void close();

    /** Sends a frame: kind, code, L1 + L2 bytes of payload (none when null), status, and for responses the
        command's sequence number (other kinds take the next number of the connection's counter). A command
        waits for its response, which goes to the out argument when one is given. The PipeStatus result is
        traced when it is not kPipeOK. Callable from any thread. */
    int send (juce::int32 kind, juce::int32 code, const void* payload, juce::int32 firstLength,
              juce::int32 secondLength, juce::int32 status, juce::int32 sequence, PipeFrame* response = nullptr);

    /** The connection state (State). */
    int getState() const noexcept { return ended.load() ? (int) kStateEnded : state.load(); }

    /** The name given to createPipe or connectToPipe. */
    const juce::String& getPipeName() const noexcept { return pipeName; }

    /** On the side that created the pipe: true while a peer is connected, and for peerArrivalMs after the pipe
        was made while no peer has come yet (the client it was made for is on its way). */
    bool isPeerAttached() const;

    static constexpr int peerArrivalMs = 10000; ///< how long a new pipe waits for the client it was made for

    /** True for a plain pipe name: one path component, not empty, "." or "..", without NUL or backslash. */
    static bool isValidPipeName (const juce::String& name);

protected:
    /** A peer connected (reading thread, or the caller of connectToPipe). */
    virtual void connectionMade() {}

    /** The peer went away (reading thread); on a pipe that ends with its peer, the pipe has ended. */
    virtual void connectionLost() {}

    /** A complete frame arrived that no command of this end is waiting for (reading thread). */
    virtual void handleMessage (const PipeFrame& frame) = 0;

    /** Starts the thread that runs the reading loop; throws std::system_error when the system has no thread to
        give, as std::thread does. */
    virtual std::thread startReaderThread (std::function<void()> readingLoop);

    /** What a piece of the client's work waits for on the message thread. */
    enum class ModelUse
    {
        readsOrSets,    ///< waits while a session load runs: answered while a question is open
        mayReplaceOrAsk ///< a posted command or a load, which may replace the session or ask the user: waits also
                        ///< while a prompt is open
    };

    /** Runs a function on the message thread, once nothing it waits for holds it back (this pipe's work runs in
        order, and never waits for another client's), and waits until it has run; false, without waiting further,
        when the connection is being closed (the function then does not run if it has not started) or the work was
        dropped unrun (HeldWork: the session it aimed at was replaced while it waited). Call it on the reading
        thread only. */
    bool runOnMessageThread (std::function<void()> function, ModelUse use);

    /** As runOnMessageThread, for work that ends later: the function is given what it calls when it is done (on the
        message thread, at once or later), and the reading thread waits until then. */
    bool runOnMessageThreadUntilDone (std::function<void (std::function<void()> done)> function, ModelUse use);

    /** True once the connection is being closed: work that did not run then is answered to nobody. */
    bool isClosing() const;

private:
    struct Alive;

    bool openFifos();
    bool startReading();
    void readerLoop();
    bool readInput();
    bool handleMessageBytes (const char* data, size_t size);
    bool flushQueue();
    bool keepsPipeForNextPeer() const noexcept;
    bool hasPeerArrived();
    void peerLost();
    void setPeerLost();
    void dropPeer();
    bool openOutput();
    void closeOutput();
    void wakeReader();
    int writeMessage (const juce::MemoryBlock& frameBytes);

    std::shared_ptr<Alive> alive;
    const Lifetime lifetime;
    juce::String pipeName;
    juce::File inFile, outFile; // this end's input and output FIFOs
    bool createdPipe = false;
    std::atomic<bool> hadPeer { false }; // a peer connected since the pipe was made
    juce::uint32 createdAtMs = 0;

    int inHandle = -1, outHandle = -1, wakeHandle = -1;
    std::thread reader;
    std::atomic<bool> stopRequested { false };
    std::atomic<bool> dropRequested { false }; // the peer fell too far behind, or left a pipe that ends with it
    std::atomic<int> state { kStateNew };
    std::atomic<bool> ended { false }; // the pipe ended with its peer; no send changes that

    std::mutex sendLock; // held for the whole of a send, including a command's wait
    juce::int32 sequenceCounter = 0;

    std::mutex outputLock; // the output handle and the queue
    std::string queue;
    size_t queueOffset = 0;

    std::mutex responseLock;
    std::condition_variable responseArrived;
    bool responseReady = false;
    PipeFrame lastResponse;

    std::string input; // reading thread only
    PipeFrameReader frameReader;

    JUCE_DECLARE_NON_COPYABLE (PipeConnection)
};
