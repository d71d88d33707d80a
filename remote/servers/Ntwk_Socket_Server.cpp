#include "Ntwk_Socket_Server.h"

#include "platform/desktop/QuitSignals.h"
#include "platform/threads/ThreadName.h"

#include "remote/network/Ntwk_Log.h"
#include "remote/network/Ntwk_Socket.h"
#include "remote/network/Ntwk_Socket_Owner.h"
#include "remote/network/Ntwk_StreamSocket.h"

#include <juce_events/juce_events.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>
#include <utility>

Ntwk_Socket_Server::PendingConnection::PendingConnection (int h, int r, const juce::String& peer)
    : handle (h)
    , reserve (r)
    , peerAddress (peer)
    , acceptedAt (juce::Time::getMillisecondCounter())
{
}

Ntwk_Socket_Server::PendingConnection::~PendingConnection()
{
    freeReserve();

    if (handle >= 0)
        ::close (handle);
}

int Ntwk_Socket_Server::PendingConnection::release()
{
    return std::exchange (handle, -1);
}

void Ntwk_Socket_Server::PendingConnection::freeReserve()
{
    if (reserve >= 0)
        ::close (std::exchange (reserve, -1));
}

Ntwk_Socket_Server::Ntwk_Socket_Server (Ntwk_Socket_Owner& socketOwner)
    : owner (socketOwner)
    , alive (std::make_shared<Alive>())
    , wakeHandle (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    alive->listener = this;
}

Ntwk_Socket_Server::~Ntwk_Socket_Server()
{
    alive->listener = nullptr;
    stopListening();
    sockets.clear();

    if (wakeHandle >= 0)
        ::close (wakeHandle);
}

bool Ntwk_Socket_Server::beginListening (int port, const juce::String& bindAddress)
{
    stopListening();

    lastError = "no such port";

    if (port < 0 || port > 65535)
        return false;

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons ((uint16_t) port);
    address.sin_addr.s_addr = htonl (INADDR_ANY);

    lastError = "no such address";

    if (bindAddress.isNotEmpty() && ::inet_pton (AF_INET, bindAddress.toRawUTF8(), &address.sin_addr) != 1)
        return false;

    const int handle = ::socket (AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);

    if (handle < 0)
    {
        lastError = std::strerror (errno);
        return false;
    }

    const int on = 1;
    ::setsockopt (handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof (on));

    sockaddr_in bound {};
    socklen_t length = sizeof (bound);

    if (::bind (handle, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (handle, listenBacklog) != 0
        || ::getsockname (handle, reinterpret_cast<sockaddr*> (&bound), &length) != 0)
    {
        lastError = std::strerror (errno);
        ::close (handle);
        return false;
    }

    stopRequested = false;

    try
    {
        acceptor =
            std::thread ([this, handle, listenGeneration = ++generation] { acceptLoop (handle, listenGeneration); });
    }
    catch (const std::system_error& error)
    {
        Ntwk_Log ("Ntwk_Socket_Server::beginListening() ERROR: No thread to accept connections (%s)\n", error.what());
        lastError = error.what();
        ::close (handle);
        return false;
    }

    listenHandle = handle;
    boundPort = ntohs (bound.sin_port);
    nameThread (acceptor, "Ntwk accept");
    return true;
}

void Ntwk_Socket_Server::stopListening()
{
    ++generation;

    if (acceptor.joinable())
    {
        stopRequested = true;
        wakeAcceptor();
        acceptor.join();

        juce::uint64 count;
        juce::ignoreUnused (::read (wakeHandle, &count, sizeof (count)));
    }

    acceptsWaiting = 0;

    if (listenHandle >= 0)
        ::close (listenHandle);

    listenHandle = -1;
    boundPort = 0;
}

void Ntwk_Socket_Server::wakeAcceptor()
{
    const juce::uint64 one = 1;
    juce::ignoreUnused (::write (wakeHandle, &one, sizeof (one)));
}

juce::int64 Ntwk_Socket_Server::spareDescriptors()
{
    // Counted in the process's descriptor folder, kept open for it: probing by opening the spare descriptors took
    // them, for that moment, from the program's other threads, whose own files then failed to open.
    static int folder = -1;
    static std::mutex folderLock;
    rlimit limit {};

    if (::getrlimit (RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY
        || limit.rlim_cur > (rlim_t) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();

    const std::lock_guard<std::mutex> guard (folderLock);

    // Opened at the first check with a descriptor free; without one there is no room anyway.
    if (folder < 0 && (folder = ::open ("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0)
        return -1;

    rlim_t open = 0;
    alignas (dirent64) char entries[8192];

    if (::lseek (folder, 0, SEEK_SET) != 0)
        return -1;

    for (;;)
    {
        const auto size = ::getdents64 (folder, entries, sizeof (entries));

        if (size < 0)
            return -1;

        if (size == 0)
            break;

        for (ssize_t offset = 0; offset < size;)
        {
            const auto* entry = reinterpret_cast<const dirent64*> (entries + offset);
            offset += entry->d_reclen;
            char* end = nullptr;
            const auto number = std::strtoul (entry->d_name, &end, 10);

            // Descriptors at or above the limit (left from before it was lowered) take none of the room below it.
            if (end != entry->d_name && *end == '\0' && number < limit.rlim_cur)
                ++open;
        }
    }

    return (juce::int64) limit.rlim_cur - (juce::int64) open - reservedDescriptors;
}

void Ntwk_Socket_Server::acceptLoop (int handle, juce::uint32 listenGeneration)
{
    // While the process is out of descriptors (or down to its reserve) the waiting connection stays queued and the
    // listening socket keeps reporting it: the loop then leaves that socket alone for a while, longer after each
    // failure, rather than retrying at once. The wake handle is watched throughout, so stopping is never delayed.
    constexpr int firstPauseMs = 10, longestPauseMs = 250;
    int pauseMs = 0;
    std::deque<std::unique_ptr<PendingConnection>> pending;

    // Counting the spare descriptors costs more than an accept, and a flood brings thousands of connections a
    // second: the count is kept, lowered by the two descriptors each connection takes and raised by those of each
    // connection dropped here, and counted afresh once it runs low or grows old (the program's other threads open
    // and close files meanwhile).
    juce::int64 spare = -1;
    juce::uint32 countedAt = 0;
    const auto dropEnded = [&]
    {
        if (! dropOldestEnded (pending))
            return false;

        spare += 2;
        return true;
    };

    // Connections are taken from the system as they come, so that none waits to be accepted (a client whose
    // connection the system cannot queue tries again only seconds later). They wait here until the message thread
    // takes them, at most maxAcceptsWaiting at a time: a flood of connections puts a few of them ahead of other
    // peers' work, not all that arrived. Peers that still wait for an answer go first; past maxPending waiting
    // connections, those whose peer has already ended its side are dropped, oldest first, and with none of those
    // the rest wait in the system's backlog. Once the program is asked to quit, no more are taken.
    while (! stopRequested)
    {
        const bool quitting = QuitSignals::isQuitRequested();

        if (quitting)
            pending.clear();

        const bool unsettled = handOver (pending, listenGeneration);

        pollfd handles[2] = { { wakeHandle, POLLIN, 0 }, { handle, POLLIN, 0 } };
        const bool pausing = pauseMs > 0;
        const bool holding = quitting || (pending.size() >= maxPending && ! dropEnded());
        const int timeoutMs = std::min (pausing ? pauseMs : 1000, unsettled ? settleMs : 1000);

        if (::poll (handles, pausing || holding ? 1 : 2, timeoutMs) < 0 && errno != EINTR)
            return;

        if (stopRequested)
            return;

        if ((handles[0].revents & POLLIN) != 0)
        {
            juce::uint64 count;
            juce::ignoreUnused (::read (wakeHandle, &count, sizeof (count)));
        }

        if (holding || (! pausing && (handles[1].revents & POLLIN) == 0))
            continue;

        // The connections the system holds, while there is room for them, a round at a time: between rounds
        // the waiting ones are handed over, so that a flood the system keeps bringing holds no newcomer here.
        for (int taken = 0; taken < acceptRound && ! stopRequested && (pending.size() < maxPending || dropEnded());
             ++taken)
        {
            // A connection needs a second descriptor, for its reader's wake handle. One is held in reserve from
            // before the accept until the message thread makes the connection, so a connection is only taken when
            // it can be served in full (without its wake handle it could not be stopped at once).
            // The program's own files (settings, sessions) need descriptors too: connections stop short of the
            // last reservedDescriptors, and wait in the system's backlog as when there are none at all.
            sockaddr_storage peer {};
            socklen_t length = sizeof (peer);
            const auto now = juce::Time::getMillisecondCounter();

            if (spare < recountBelow || now - countedAt >= (juce::uint32) recountMs)
            {
                spare = spareDescriptors();
                countedAt = now;
            }

            const bool intoReserve = spare < 0;
            const int reserve = intoReserve ? -1 : ::eventfd (0, EFD_CLOEXEC);
            const int accepted =
                reserve >= 0 ? ::accept4 (handle, reinterpret_cast<sockaddr*> (&peer), &length, SOCK_CLOEXEC) : -1;
            const int error = errno;

            if (accepted < 0)
            {
                if (reserve >= 0)
                    ::close (reserve);

                if (intoReserve || error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM)
                {
                    if (! pausing)
                        Ntwk_Log ("Ntwk_Socket_Server::acceptLoop() ERROR: No descriptor for a new connection (%s); "
                                  "waiting for one\n",
                                  intoReserve ? "the rest are kept for the program" : std::strerror (error));

                    pauseMs = pausing ? std::min (pauseMs * 2, longestPauseMs) : firstPauseMs;
                }
                else
                {
                    pauseMs = 0;
                }

                break;
            }

            pauseMs = 0;
            spare -= 2;
            char text[INET6_ADDRSTRLEN] = {};

            if (peer.ss_family == AF_INET)
                ::inet_ntop (AF_INET, &reinterpret_cast<sockaddr_in&> (peer).sin_addr, text, sizeof (text));

            pending.push_back (std::make_unique<PendingConnection> (accepted, reserve, juce::String (text)));
        }
    }
}

// Whether the peer of a waiting connection has ended its side (it may still read).
bool Ntwk_Socket_Server::PendingConnection::hasPeerEnded()
{
    if (! ended)
    {
        pollfd state { handle, POLLRDHUP, 0 };
        ended = ::poll (&state, 1, 0) > 0 && (state.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
    }

    return ended;
}

// Whether the peer of a waiting connection has asked something and not ended its side.
bool Ntwk_Socket_Server::PendingConnection::isPeerAsking()
{
    int waiting = 0;
    return ! hasPeerEnded() && ::ioctl (handle, FIONREAD, &waiting) == 0 && waiting > 0;
}

// Whether a waiting connection has been waiting for settleMs: a flood's connection that sends and closes has ended
// its side by then.
bool Ntwk_Socket_Server::PendingConnection::hasSettled (juce::uint32 now) const
{
    return now - acceptedAt >= (juce::uint32) settleMs;
}

// Drops the oldest waiting connection whose peer has ended its side; false when there is none.
bool Ntwk_Socket_Server::dropOldestEnded (std::deque<std::unique_ptr<PendingConnection>>& pending)
{
    for (auto it = pending.begin(); it != pending.end(); ++it)
    {
        if ((*it)->hasPeerEnded())
        {
            pending.erase (it);
            return true;
        }
    }

    return false;
}

// Hands waiting connections to the message thread while fewer than maxAcceptsWaiting wait there: the oldest of
// those whose peer asked something first, then the oldest of those whose peer has been silent for settleMs, else
// the oldest of those whose peer had ended its side, while fewer than maxEndedServed of these are served. A flood
// of connections that send and close (whose answers nobody reads) so takes a few turns of the message thread at a
// time, not all of them. While peers that ended their side wait or are served that many, a peer that asked is
// taken only once it settled too: a flood's connection has asked before it closes. True when connections are left
// whose peers have not ended their side: they are looked at again within settleMs.
bool Ntwk_Socket_Server::handOver (std::deque<std::unique_ptr<PendingConnection>>& pending,
                                   juce::uint32 listenGeneration)
{
    const auto now = juce::Time::getMillisecondCounter();
    const auto unsettled = [&]
    { return std::any_of (pending.begin(), pending.end(), [] (auto& p) { return ! p->hasPeerEnded(); }); };

    while (! pending.empty() && acceptsWaiting.load() < maxAcceptsWaiting)
    {
        const bool flooded =
            endedServed.load() >= maxEndedServed
            || std::any_of (pending.begin(), pending.end(), [] (auto& p) { return p->hasPeerEnded(); });
        auto chosen = std::find_if (pending.begin(), pending.end(),
                                    [&] (auto& p) { return p->isPeerAsking() && (! flooded || p->hasSettled (now)); });

        if (chosen == pending.end())
            chosen = std::find_if (pending.begin(), pending.end(),
                                   [now] (auto& p) { return ! p->hasPeerEnded() && p->hasSettled (now); });

        const bool ended = chosen == pending.end();

        if (ended)
            chosen = std::find_if (pending.begin(), pending.end(), [] (auto& p) { return p->hasPeerEnded(); });

        if (ended && (chosen == pending.end() || endedServed.load() >= maxEndedServed))
            return unsettled();

        if (ended)
            ++endedServed;

        std::shared_ptr<PendingConnection> connection (std::move (*chosen));
        pending.erase (chosen);
        ++acceptsWaiting;

        juce::MessageManager::callAsync (
            [token = alive, listenGeneration, connection, ended]
            {
                auto* listener = token->listener.load();

                if (listener == nullptr)
                    return;

                if (listener->acceptsWaiting.fetch_sub (1) == maxAcceptsWaiting)
                    listener->wakeAcceptor();

                if (listener->generation.load() != listenGeneration)
                {
                    if (ended)
                        listener->endServing();

                    return;
                }

                connection->freeReserve();
                listener->takeAccepted (connection->release(), connection->peerAddress, ended);
            });
    }

    return unsettled();
}

void Ntwk_Socket_Server::endServing()
{
    if (endedServed.fetch_sub (1) == maxEndedServed)
        wakeAcceptor();
}

void Ntwk_Socket_Server::takeAccepted (int handle, const juce::String& peerAddress, bool ended)
{
    auto socket = owner.createSocket (nullptr);

    if (socket == nullptr)
    {
        ::close (handle);

        if (ended)
            endServing();

        return;
    }

    auto* raw = socket.get();
    raw->setBigEndian (owner.isBigEndian());
    sockets[raw] = std::move (socket);

    if (ended)
        endedSockets.insert (raw);

    if (! raw->startAccepted (std::make_unique<Ntwk_StreamSocket> (handle, peerAddress)))
        removeSocket (raw);
}

std::vector<Ntwk_Socket*> Ntwk_Socket_Server::getSockets() const
{
    JUCE_ASSERT_MESSAGE_THREAD
    std::vector<Ntwk_Socket*> result;

    for (const auto& entry : sockets)
        result.push_back (entry.first);

    return result;
}

bool Ntwk_Socket_Server::contains (const Ntwk_Socket* socket) const
{
    JUCE_ASSERT_MESSAGE_THREAD
    return sockets.count (const_cast<Ntwk_Socket*> (socket)) > 0;
}

std::unique_ptr<Ntwk_Socket> Ntwk_Socket_Server::removeSocket (Ntwk_Socket* socket)
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto found = sockets.find (socket);

    if (found == sockets.end())
        return nullptr;

    auto removed = std::move (found->second);
    sockets.erase (found);

    if (endedSockets.erase (socket) != 0)
        endServing();

    return removed;
}

std::vector<std::unique_ptr<Ntwk_Socket>> Ntwk_Socket_Server::removeAllSockets()
{
    JUCE_ASSERT_MESSAGE_THREAD
    std::vector<std::unique_ptr<Ntwk_Socket>> removed;

    for (auto& entry : sockets)
        removed.push_back (std::move (entry.second));

    sockets.clear();

    for (size_t i = endedSockets.size(); i > 0; --i)
        endServing();

    endedSockets.clear();
    return removed;
}
