#pragma once

#include <juce_core/juce_core.h>

#include <sys/socket.h>

#include <atomic>
#include <deque>
#include <map>
#include <set>
#include <memory>
#include <thread>
#include <vector>

class Ntwk_Socket;
class Ntwk_Socket_Owner;

/** The listener of a server: a TCP listening socket with an accepting thread, and the set of accepted sockets.

    The accepting thread only accepts; each accepted connection is handed to the message thread, where the
    owner makes its socket (Ntwk_Socket_Owner::createSocket), which joins the set, takes the owner's byte order
    and starts. So the set is only ever touched on the message thread. The thread accepts connections as they
    come, acceptRound at a time, and hands at most maxAcceptsWaiting at a time to the message thread: those whose
    peers have asked something first, then those whose peers have been silent for settleMs, and it serves at most
    maxEndedServed connections at once whose peers had ended their side before they were taken; of the others that
    wait (at most maxPending), those are dropped first. It takes no connection unless reservedDescriptors more
    descriptors could be opened, for the program's own files.
*/
class Ntwk_Socket_Server
{
public:
    static constexpr int maxAcceptsWaiting = 8; ///< accepted connections waiting for the message thread
    /// connections the system holds for the accepting thread (it keeps at most net.core.somaxconn of them): a flood
    /// that fills the backlog makes the system drop a newcomer's connection request, which it sends again only a
    /// second or more later
    static constexpr int listenBacklog = SOMAXCONN;
    static constexpr size_t maxPending = 64; ///< accepted connections waiting for their turn to be handed over
    static constexpr int acceptRound = 16;   ///< connections taken from the system between two hand-overs
    static constexpr int maxEndedServed = 2; ///< connections served at once whose peers had ended their side
    /// descriptors left for the program's own files: no connection is taken unless this many more can be opened
    static constexpr int reservedDescriptors = 16;
    /// the spare descriptors are counted afresh before a connection is taken when fewer than this many were left
    /// at the last count, or when it is older than recountMs
    static constexpr int recountBelow = 4 * reservedDescriptors;
    static constexpr int recountMs = 100;
    /// a connection whose peer has neither asked nor ended its side (or, during a flood of connections that send
    /// and close, one whose peer asked) is handed over as a waiting peer's only after this long: a flood's
    /// connection sends and closes within it
    static constexpr int settleMs = 20;

    /** A listener whose sockets belong to the owner. */
    explicit Ntwk_Socket_Server (Ntwk_Socket_Owner& owner);
    /** Stops listening and deletes every socket of the set. */
    ~Ntwk_Socket_Server();

    /** Listens on the port (0 picks a free one) of the given IPv4 address, or of every interface when it is
        empty, after stopping any earlier listening. False when the port cannot be had. */
    bool beginListening (int port, const juce::String& bindAddress);

    /** Stops accepting; connections accepted but not yet handed over are closed. */
    void stopListening();

    /** True while listening. */
    bool isListening() const noexcept { return listenHandle >= 0; }

    /** The port listened on, or 0. */
    int getBoundPort() const noexcept { return boundPort; }

    /** Why the last beginListening failed. */
    const juce::String& getLastError() const noexcept { return lastError; }

    //==============================================================================
    /** The accepted sockets, ordered by address. */
    std::vector<Ntwk_Socket*> getSockets() const;

    /** True when the socket is in the set. */
    bool contains (const Ntwk_Socket* socket) const;

    /** Takes a socket out of the set, handing it back; null when it is not there. */
    std::unique_ptr<Ntwk_Socket> removeSocket (Ntwk_Socket* socket);

    /** Takes every socket out of the set. */
    std::vector<std::unique_ptr<Ntwk_Socket>> removeAllSockets();

private:
    struct Alive
    {
        std::atomic<Ntwk_Socket_Server*> listener;
    };

    // An accepted handle waiting to be handed to the message thread, with the descriptor kept in reserve for the
    // connection's wake handle; both are closed when nobody takes them.
    struct PendingConnection
    {
        PendingConnection (int handle, int reserve, const juce::String& peerAddress);
        ~PendingConnection();
        int release();
        void freeReserve();
        bool hasPeerEnded();
        bool isPeerAsking();
        bool hasSettled (juce::uint32 now) const;

        int handle, reserve;
        const juce::String peerAddress;
        const juce::uint32 acceptedAt; // juce::Time::getMillisecondCounter
        bool ended = false;
    };

    void acceptLoop (int handle, juce::uint32 listenGeneration);
    bool handOver (std::deque<std::unique_ptr<PendingConnection>>& pending, juce::uint32 listenGeneration);
    static bool dropOldestEnded (std::deque<std::unique_ptr<PendingConnection>>& pending);
    /** The descriptors that can be opened now beyond reservedDescriptors (below 0 when fewer can). */
    static juce::int64 spareDescriptors();
    void wakeAcceptor();
    void takeAccepted (int handle, const juce::String& peerAddress, bool ended);
    void endServing();

    Ntwk_Socket_Owner& owner;
    std::shared_ptr<Alive> alive;
    std::map<Ntwk_Socket*, std::unique_ptr<Ntwk_Socket>> sockets;

    int listenHandle = -1;
    int boundPort = 0;
    juce::String lastError;
    int wakeHandle = -1;
    std::atomic<bool> stopRequested { false };
    std::atomic<juce::uint32> generation { 0 };
    std::thread acceptor;
    std::atomic<int> acceptsWaiting { 0 };
    std::atomic<int> endedServed { 0 };  // connections taken whose peers had ended their side, until they go
    std::set<Ntwk_Socket*> endedSockets; // those of them in the set

    JUCE_DECLARE_NON_COPYABLE (Ntwk_Socket_Server)
};
