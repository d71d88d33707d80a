/*
 * Wraps one non-blocking TCP handle, from connecting or accepting to closing. connect() resolves a
 * host name and tries its addresses in turn until one answers; both constructors end in prepare(),
 * so accepted handles get the same options as outgoing ones. read() and write() return at once and
 * keep "nothing possible now" apart from a real failure. The object owns the handle, and -1 marks
 * it closed.
 */
#include "Ntwk_StreamSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
// Numeric text of an IPv4 or IPv6 address; empty for another family.
juce::String addressText (const sockaddr_storage& address)
{
    char text[INET6_ADDRSTRLEN] = {};

    if (address.ss_family == AF_INET)
        ::inet_ntop (AF_INET, &reinterpret_cast<const sockaddr_in&> (address).sin_addr, text, sizeof (text));
    else if (address.ss_family == AF_INET6)
        ::inet_ntop (AF_INET6, &reinterpret_cast<const sockaddr_in6&> (address).sin6_addr, text, sizeof (text));

    return juce::String (text);
}

juce::String peerAddressOf (int handle)
{
    sockaddr_storage address {};
    socklen_t length = sizeof (address);

    if (::getpeername (handle, reinterpret_cast<sockaddr*> (&address), &length) != 0)
        return {};

    return addressText (address);
}

// Small messages leave without waiting to be merged, calls on the handle do not block, and a
// program started by this process does not inherit it.
void prepare (int handle)
{
    const int on = 1;
    ::setsockopt (handle, IPPROTO_TCP, TCP_NODELAY, &on, sizeof (on));
    ::fcntl (handle, F_SETFL, ::fcntl (handle, F_GETFL, 0) | O_NONBLOCK);
    ::fcntl (handle, F_SETFD, FD_CLOEXEC);
}

// Tries one address and returns a connected handle the caller must close, or -1 with nothing left
// open.
int connectOne (const addrinfo& address, int timeoutMs)
{
    const int handle = ::socket (address.ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);

    if (handle < 0)
        return -1;

    if (::connect (handle, address.ai_addr, address.ai_addrlen) == 0)
        return handle;

    if (errno == EINPROGRESS)
    {
        // A non-blocking connect finishes in the background, and the handle turns writable when it
        // ends.
        pollfd waiting { handle, POLLOUT, 0 };

        if (::poll (&waiting, 1, juce::jmax (0, timeoutMs)) == 1)
        {
            // Writable alone does not mean connected: a refused attempt ends the wait too, and
            // only SO_ERROR tells them apart.
            int error = 0;
            socklen_t length = sizeof (error);

            if (::getsockopt (handle, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                return handle;
        }
    }

    ::close (handle);
    return -1;
}
} // namespace

Ntwk_StreamSocket::Ntwk_StreamSocket (int connectedHandle, const juce::String& name, bool loopback)
    : handle (connectedHandle)
    , hostName (name)
    , peerIsLoopback (loopback)
{
    prepare (handle);
}

Ntwk_StreamSocket::Ntwk_StreamSocket (int acceptedHandle, const juce::String& peerAddress)
    : Ntwk_StreamSocket (acceptedHandle, peerAddress, isLoopbackAddress (peerAddress))
{
}

Ntwk_StreamSocket::~Ntwk_StreamSocket()
{
    close();
}

std::unique_ptr<Ntwk_StreamSocket> Ntwk_StreamSocket::connect (const juce::String& hostName, int port, int timeoutMs)
{
    if (hostName.isEmpty() || port <= 0 || port > 65535)
        return nullptr;

    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;

    if (::getaddrinfo (hostName.toRawUTF8(), juce::String (port).toRawUTF8(), &hints, &found) != 0)
        return nullptr;

    int handle = -1;

    // Each address gets the full timeout, so three silent ones at 2000 ms can take about 6000 ms,
    // besides the name lookup.
    for (auto* address = found; address != nullptr && handle < 0; address = address->ai_next)
        handle = connectOne (*address, timeoutMs);

    ::freeaddrinfo (found);

    if (handle < 0)
        return nullptr;

    // Loopback is judged by the address actually reached, as a name such as "localhost" does not
    // parse as one.
    return std::unique_ptr<Ntwk_StreamSocket> (
        new Ntwk_StreamSocket (handle, hostName, isLoopbackAddress (peerAddressOf (handle))));
}

// Returns the bytes read, 0 once the peer has closed its side, -1 when there is nothing to read
// yet, and -2 when the connection failed or is closed here.
int Ntwk_StreamSocket::read (void* buffer, int maxBytes)
{
    if (handle < 0)
        return -2;

    const auto count = ::recv (handle, buffer, (size_t) maxBytes, 0);

    if (count >= 0)
        return (int) count;

    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? -1 : -2;
}

// May take fewer bytes than given, so the caller must send the rest later; 0 means try again and
// -1 means failure.
int Ntwk_StreamSocket::write (const void* data, int size)
{
    if (handle < 0)
        return -1;

    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE, which
    // ends the process by default.
    const auto count = ::send (handle, data, (size_t) size, MSG_NOSIGNAL);

    if (count >= 0)
        return (int) count;

    return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
}

void Ntwk_StreamSocket::shutdown()
{
    // Ends traffic both ways but keeps the handle number, so a thread waiting on it wakes and the
    // number cannot yet be reused.
    if (handle >= 0)
        ::shutdown (handle, SHUT_RDWR);
}

void Ntwk_StreamSocket::close()
{
    if (handle >= 0)
        ::close (handle);

    // Makes a second close(), such as the destructor's, do nothing; otherwise it could close an
    // unrelated handle given the same number.
    handle = -1;
}

bool Ntwk_StreamSocket::isLoopbackAddress (const juce::String& address)
{
    in_addr v4 {};

    if (::inet_pton (AF_INET, address.toRawUTF8(), &v4) == 1)
        return (ntohl (v4.s_addr) >> 24) == 127;

    in6_addr v6 {};

    if (::inet_pton (AF_INET6, address.toRawUTF8(), &v6) == 1)
        return IN6_IS_ADDR_LOOPBACK (&v6) || (IN6_IS_ADDR_V4MAPPED (&v6) && v6.s6_addr[12] == 127);

    return false;
}
