#include "Ntwk_Socket_Server.h"

#include "platform/desktop/QuitSignals.h"

#include "remote/Ntwk_Log.h"
#include "remote/Ntwk_Socket.h"
#include "remote/Ntwk_Socket_Owner.h"
#include "remote/Ntwk_StreamSocket.h"

#include <juce_events/juce_events.h>

#include <arpa/inet.h>
#include <algorithm>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace
{
// An accepted handle on its way to the message thread, with the descriptor kept in reserve for the connection's
// wake handle; both are closed when nobody takes them.
struct AcceptedHandle
{
    AcceptedHandle (int h, int r)
        : handle (h)
        , reserve (r)
    {
    }

    ~AcceptedHandle()
    {
        freeReserve();

        if (handle >= 0)
            ::close (handle);
    }

    int release() { return std::exchange (handle, -1); }

    void freeReserve()
    {
        if (reserve >= 0)
            ::close (std::exchange (reserve, -1));
    }

    int handle, reserve;
};
} // namespace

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

    if (port < 0 || port > 65535)
        return false;

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons ((uint16_t) port);
    address.sin_addr.s_addr = htonl (INADDR_ANY);

    if (bindAddress.isNotEmpty() && ::inet_pton (AF_INET, bindAddress.toRawUTF8(), &address.sin_addr) != 1)
        return false;

    const int handle = ::socket (AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);

    if (handle < 0)
        return false;

    const int on = 1;
    ::setsockopt (handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof (on));

    sockaddr_in bound {};
    socklen_t length = sizeof (bound);

    if (::bind (handle, reinterpret_cast<sockaddr*> (&address), sizeof (address)) != 0
        || ::listen (handle, listenBacklog) != 0
        || ::getsockname (handle, reinterpret_cast<sockaddr*> (&bound), &length) != 0)
    {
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
        ::close (handle);
        return false;
    }

    listenHandle = handle;
    boundPort = ntohs (bound.sin_port);
    pthread_setname_np (acceptor.native_handle(), "Ntwk accept");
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

bool Ntwk_Socket_Server::descriptorsToSpare()
{
    int spare[reservedDescriptors];
    int opened = 0;

    while (opened < reservedDescriptors && (spare[opened] = ::eventfd (0, EFD_CLOEXEC)) >= 0)
        ++opened;

    for (int i = 0; i < opened; ++i)
        ::close (spare[i]);

    return opened == reservedDescriptors;
}

void Ntwk_Socket_Server::acceptLoop (int handle, juce::uint32 listenGeneration)
{
    // While the process is out of descriptors the waiting connection stays queued and the listening socket keeps
    // reporting it: the loop then leaves that socket alone for a while, longer after each failure, rather than
    // retrying at once. The wake handle is watched throughout, so stopping is never delayed.
    constexpr int firstPauseMs = 10, longestPauseMs = 250;
    int pauseMs = 0;

    // While maxAcceptsWaiting connections wait for the message thread, further ones wait in the system's backlog,
    // so a flood of connections puts a few of them, not all that arrived, ahead of other peers' work. Once the
    // program is asked to quit, no more are taken.
    while (! stopRequested)
    {
        pollfd handles[2] = { { wakeHandle, POLLIN, 0 }, { handle, POLLIN, 0 } };
        const bool pausing = pauseMs > 0;
        const bool holding = acceptsWaiting.load() >= maxAcceptsWaiting || QuitSignals::isQuitRequested();

        if (::poll (handles, pausing || holding ? 1 : 2, pausing ? pauseMs : 1000) < 0 && errno != EINTR)
            return;

        if (stopRequested)
            return;

        if ((handles[0].revents & POLLIN) != 0)
        {
            juce::uint64 count;
            juce::ignoreUnused (::read (wakeHandle, &count, sizeof (count)));
        }

        if (holding || QuitSignals::isQuitRequested() || (! pausing && (handles[1].revents & POLLIN) == 0))
            continue;

        // A connection needs a second descriptor, for its reader's wake handle. One is held in reserve from
        // before the accept until the message thread makes the connection, so a connection is only taken when it
        // can be served in full (without its wake handle it could not be stopped at once).
        // The program's own files (settings, sessions) need descriptors too: connections stop short of the last
        // reservedDescriptors, and wait in the backlog as when there are none at all.
        sockaddr_storage peer {};
        socklen_t length = sizeof (peer);
        const int reserve = descriptorsToSpare() ? ::eventfd (0, EFD_CLOEXEC) : -1;
        const int accepted =
            reserve >= 0 ? ::accept4 (handle, reinterpret_cast<sockaddr*> (&peer), &length, SOCK_CLOEXEC) : -1;
        const int error = reserve >= 0 ? errno : EMFILE;

        if (accepted < 0)
        {
            if (reserve >= 0)
                ::close (reserve);

            if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM)
            {
                if (! pausing)
                    Ntwk_Log ("Ntwk_Socket_Server::acceptLoop() ERROR: No descriptor for a new connection (%s); "
                              "waiting for one\n",
                              std::strerror (error));

                pauseMs = pausing ? std::min (pauseMs * 2, longestPauseMs) : firstPauseMs;
            }
            else
            {
                pauseMs = 0;
            }

            continue;
        }

        pauseMs = 0;
        char text[INET6_ADDRSTRLEN] = {};

        if (peer.ss_family == AF_INET)
            ::inet_ntop (AF_INET, &reinterpret_cast<sockaddr_in&> (peer).sin_addr, text, sizeof (text));

        auto acceptedHandle = std::make_shared<AcceptedHandle> (accepted, reserve);
        ++acceptsWaiting;
        juce::MessageManager::callAsync (
            [token = alive, listenGeneration, acceptedHandle, peerAddress = juce::String (text)]
            {
                auto* listener = token->listener.load();

                if (listener == nullptr || listener->generation.load() != listenGeneration)
                    return;

                if (listener->acceptsWaiting.fetch_sub (1) == maxAcceptsWaiting)
                    listener->wakeAcceptor();

                acceptedHandle->freeReserve();
                listener->takeAccepted (acceptedHandle->release(), peerAddress);
            });
    }
}

void Ntwk_Socket_Server::takeAccepted (int handle, const juce::String& peerAddress)
{
    auto socket = owner.createSocket (nullptr);

    if (socket == nullptr)
    {
        ::close (handle);
        return;
    }

    auto* raw = socket.get();
    raw->setBigEndian (owner.isBigEndian());
    sockets[raw] = std::move (socket);

    if (! raw->startAccepted (std::make_unique<Ntwk_StreamSocket> (handle, peerAddress)))
        sockets.erase (raw);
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
    return removed;
}

std::vector<std::unique_ptr<Ntwk_Socket>> Ntwk_Socket_Server::removeAllSockets()
{
    JUCE_ASSERT_MESSAGE_THREAD
    std::vector<std::unique_ptr<Ntwk_Socket>> removed;

    for (auto& entry : sockets)
        removed.push_back (std::move (entry.second));

    sockets.clear();
    return removed;
}
