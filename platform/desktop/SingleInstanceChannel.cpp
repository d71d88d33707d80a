/*
 * An exclusive lock on a file decides which process is the running instance, and a Unix stream
 * socket carries the arguments of the others to it. start tries becomePrimary and falls back to
 * sendToPrimary. On the receiving side the Listener thread reads a message, answers with one byte
 * and posts the arguments to the message thread, with an Outcome that holds the connection open if
 * the sender waits. A message is a count word whose top bit asks for the outcome, then a length
 * word and UTF-8 bytes per argument; an outcome is a status word, a length word and text.
 */
#include "SingleInstanceChannel.h"

#include "platform/log/ProgramLog.h"
#include "platform/paths/Paths.h"
#include "platform/text/StringFromUTF8.h"
#include "platform/threads/ThreadName.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
constexpr char answerTaken = 1;
constexpr int peerTimeoutMs = 2000;

// Set in the word that counts the arguments: the later launch waits for their outcome.
constexpr uint32_t waitsForOutcome = 0x80000000u;
constexpr uint32_t mostOutcomeBytes = 1 << 16;

// A deadline that never comes: an outcome may wait for a prompt the user has not answered yet.
constexpr juce::uint32 noDeadline = 0;

// Fills in the address of a socket file; false when the path does not fit. sun_path has 108 bytes
// on Linux, so a path of 107 bytes passes and leaves the zero byte that ends it.
bool makeAddress (const juce::File& file, sockaddr_un& address)
{
    const auto path = file.getFullPathName();
    address = {};
    address.sun_family = AF_UNIX;

    if (path.getNumBytesAsUTF8() >= sizeof (address.sun_path))
        return false;

    std::memcpy (address.sun_path, path.toRawUTF8(), path.getNumBytesAsUTF8());
    return true;
}

/** Waits until the socket can be read or written; false on time-out or error. */
bool waitFor (int fd, short events, juce::uint32 deadline)
{
    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (deadline != noDeadline && now >= deadline)
            return false;

        pollfd entry { fd, events, 0 };
        // The time-out is worked out anew on each round, so a poll cut short by a signal does not
        // lengthen the wait as a whole.
        const auto ready = ::poll (&entry, 1, deadline == noDeadline ? -1 : (int) (deadline - now));

        // A hang-up or an error can wake poll without the wanted event; that counts as a failure.
        if (ready > 0)
            return (entry.revents & events) != 0;

        if (ready < 0 && errno != EINTR)
            return false;
    }
}

// Loops until size bytes are in, since a stream socket may deliver a message in pieces. False when
// the peer closes early, on an error or at the deadline; a size of zero succeeds without touching
// the socket.
bool readExactly (int fd, void* data, size_t size, juce::uint32 deadline)
{
    auto* bytes = static_cast<char*> (data);

    while (size > 0)
    {
        if (! waitFor (fd, POLLIN, deadline))
            return false;

        const auto got = ::recv (fd, bytes, size, 0);

        if (got <= 0)
        {
            if (got < 0 && (errno == EINTR || errno == EAGAIN))
                continue;

            return false;
        }

        bytes += got;
        size -= (size_t) got;
    }

    return true;
}

bool writeAll (int fd, const void* data, size_t size, juce::uint32 deadline)
{
    auto* bytes = static_cast<const char*> (data);

    while (size > 0)
    {
        if (! waitFor (fd, POLLOUT, deadline))
            return false;

        // MSG_NOSIGNAL makes a send to a peer that has gone fail with an error; otherwise SIGPIPE
        // would by default end the process.
        const auto sent = ::send (fd, bytes, size, MSG_NOSIGNAL);

        if (sent < 0 && (errno == EINTR || errno == EAGAIN))
            continue;

        if (sent <= 0)
            return false;

        bytes += sent;
        size -= (size_t) sent;
    }

    return true;
}

// Low byte first, whatever the machine's own order: 258 (0x102) becomes 2, 1, 0, 0. readWord puts
// the bytes together in the same order, so the two must change together.
void appendWord (juce::MemoryBlock& block, uint32_t value)
{
    const uint8_t bytes[4] = { (uint8_t) value, (uint8_t) (value >> 8), (uint8_t) (value >> 16),
                               (uint8_t) (value >> 24) };
    block.append (bytes, 4);
}

bool readWord (int fd, uint32_t& value, juce::uint32 deadline)
{
    uint8_t bytes[4];

    if (! readExactly (fd, bytes, 4, deadline))
        return false;

    value =
        (uint32_t) bytes[0] | ((uint32_t) bytes[1] << 8) | ((uint32_t) bytes[2] << 16) | ((uint32_t) bytes[3] << 24);
    return true;
}

/** Reads one argument list within the size limits, and whether its sender waits for the outcome; false for
    anything malformed or too large. */
bool readArguments (int fd, juce::StringArray& arguments, bool& waits)
{
    // One deadline covers the whole message, not each read, so a peer that sends slowly cannot
    // hold the listener thread here for much longer than peerTimeoutMs.
    const auto deadline = juce::Time::getMillisecondCounter() + peerTimeoutMs;
    uint32_t count = 0, total = 0;

    if (! readWord (fd, count, deadline))
        return false;

    // The top bit is the flag and the rest is the count: 0x80000003 means three arguments and a
    // sender that waits.
    waits = (count & waitsForOutcome) != 0;
    count &= ~waitsForOutcome;

    if (count > SingleInstanceChannel::maximumArguments)
        return false;

    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t length = 0;

        // total never exceeds the maximum, so this subtraction cannot wrap, as total + length
        // could. With 1048000 of the 1048576 bytes used, a length of 576 passes and 577 is
        // refused. Only the text counts, not the length words.
        if (! readWord (fd, length, deadline) || length > SingleInstanceChannel::maximumMessageBytes - total)
            return false;

        total += length;
        // The extra zeroed byte ends the text and gives an empty argument a buffer too.
        juce::HeapBlock<char> text (length + 1, true);

        if (! readExactly (fd, text.get(), length, deadline))
            return false;

        arguments.add (StringFromUTF8 (text.get(), length));
    }

    return true;
}

// Fills in outcome only after the last byte has been read, so an answer that breaks off midway
// leaves it as the caller passed it.
void receiveOutcome (int fd, SingleInstanceChannel::ReceivedOutcome& outcome)
{
    uint32_t status = 0, length = 0;

    if (! readWord (fd, status, noDeadline) || ! readWord (fd, length, noDeadline) || length > mostOutcomeBytes)
        return;

    juce::HeapBlock<char> text (length + 1, true);

    if (! readExactly (fd, text.get(), length, noDeadline))
        return;

    outcome.arrived = true;
    outcome.status = (int) status;
    outcome.text = StringFromUTF8 (text.get(), length);
}

// The kernel supplies these credentials, so the peer has no say in them through its message. A
// query that fails counts as a different user.
bool isSameUser (int fd)
{
    ucred credentials {};
    socklen_t size = sizeof (credentials);
    return ::getsockopt (fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) == 0 && credentials.uid == ::getuid();
}
} // namespace

//==============================================================================
/** Accepts the connections of later launches on its own thread and posts their arguments to the message thread. */
class SingleInstanceChannel::Listener : private juce::Thread
{
public:
    Listener (int socketToUse, CommandLineCallback callback)
        : juce::Thread (linuxThreadName ("Launch channel"))
        , socket (socketToUse)
        , delivery (std::make_shared<CommandLineCallback> (std::move (callback)))
    {
        // Without the pipe the thread is not started: its poll has no time-out, so the destructor
        // would have no means to wake it.
        if (::pipe2 (wakePipe, O_CLOEXEC | O_NONBLOCK) == 0)
            startThread();
    }

    ~Listener() override
    {
        signalThreadShouldExit();

        // The exit flag alone does not end a poll without a time-out; the byte does. The thread
        // has to stop before the descriptors it polls are closed below.
        if (wakePipe[1] >= 0)
        {
            const char byte = 0;
            [[maybe_unused]] const auto written = ::write (wakePipe[1], &byte, 1);
        }

        stopThread (5000);

        // Lists already posted but not yet delivered are dropped.
        *delivery = nullptr;

        for (auto fd : { socket, wakePipe[0], wakePipe[1] })
            if (fd >= 0)
                ::close (fd);
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            pollfd entries[2] = { { socket, POLLIN, 0 }, { wakePipe[0], POLLIN, 0 } };

            // An interrupted poll leaves revents at zero, so nothing is served and the loop goes
            // round again.
            if (::poll (entries, 2, -1) < 0 && errno != EINTR)
                return;

            if ((entries[0].revents & POLLIN) != 0 && ! threadShouldExit())
                serveOne();
        }
    }

    void serveOne()
    {
        const auto peer = ::accept4 (socket, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);

        if (peer < 0)
            return;

        juce::StringArray arguments;
        bool waits = false;

        // The answer goes out before the arguments are posted, so it tells the sender that they
        // were taken, not that they were carried out. If any of these steps fails, the list is
        // dropped.
        if (! isSameUser (peer) || ! readArguments (peer, arguments, waits)
            || ! writeAll (peer, &answerTaken, 1, juce::Time::getMillisecondCounter() + peerTimeoutMs))
        {
            ::close (peer);
            return;
        }

        // A peer that waits keeps its connection until the outcome is sent or dropped.
        std::shared_ptr<Outcome> outcome;

        // The constructor is private and open to Listener as a friend, which std::make_shared
        // could not use.
        if (waits)
            outcome.reset (new Outcome (peer));
        else
            ::close (peer);

        juce::MessageManager::callAsync (
            [target = delivery, arguments, outcome]
            {
                if (*target)
                    (*target) (arguments, outcome);
            });
    }

    int socket;
    int wakePipe[2] = { -1, -1 };
    // Shared with the posted calls, which may run after the Listener is gone: they then find the
    // function empty and do nothing.
    std::shared_ptr<CommandLineCallback> delivery;
};

//==============================================================================
SingleInstanceChannel::Outcome::Outcome (int connection)
    : fd (connection)
{
}

SingleInstanceChannel::Outcome::~Outcome()
{
    if (fd >= 0)
        ::close (fd);
}

// Makes one attempt: the connection is closed and fd set to -1 even when the write fails. The
// caller's thread may be held up to peerTimeoutMs by a peer that does not read.
void SingleInstanceChannel::Outcome::send (int status, const juce::String& text)
{
    if (fd < 0)
        return;

    juce::MemoryBlock message;
    const auto length = juce::jmin ((uint32_t) text.getNumBytesAsUTF8(), mostOutcomeBytes);
    // A negative status survives the trip: -1 travels as 0xffffffff and receiveOutcome casts it
    // back.
    appendWord (message, (uint32_t) status);
    appendWord (message, length);
    message.append (text.toRawUTF8(), length);
    writeAll (fd, message.getData(), message.getSize(), juce::Time::getMillisecondCounter() + peerTimeoutMs);
    ::close (fd);
    fd = -1;
}

//==============================================================================
SingleInstanceChannel::SingleInstanceChannel (const juce::String& applicationName)
    : SingleInstanceChannel (applicationName, Paths::getRuntimeFolder())
{
}

// An invalid folder leaves both files invalid: start then reports primary without a lock, while
// becomePrimary and sendToPrimary return false.
SingleInstanceChannel::SingleInstanceChannel (const juce::String& applicationName, const juce::File& folder)
{
    if (folder != juce::File())
    {
        lockFile = folder.getChildFile (applicationName + ".lock");
        socketFile = folder.getChildFile (applicationName + ".socket");
    }
}

SingleInstanceChannel::~SingleInstanceChannel()
{
    // The lock is released last. Were it free earlier, a new instance could bind its own socket
    // file and the unlink here would delete that one. The lock file itself stays on disk.
    if (listener != nullptr)
    {
        listener.reset();
        ::unlink (socketFile.getFullPathName().toRawUTF8());
    }

    if (lockHandle >= 0)
        ::close (lockHandle);
}

SingleInstanceChannel::Role SingleInstanceChannel::start (const juce::StringArray& arguments,
                                                          CommandLineCallback onCommandLine, ReceivedOutcome* outcome)
{
    if (lockFile == juce::File())
    {
        ProgramLog::error ("ERROR: no private runtime folder: later launches cannot reach this instance");
        return Role::primary;
    }

    if (becomePrimary (std::move (onCommandLine)))
        return Role::primary;

    return sendToPrimary (arguments, 5000, outcome) ? Role::handedOver : Role::failed;
}

bool SingleInstanceChannel::becomePrimary (CommandLineCallback onCommandLine)
{
    if (listener != nullptr)
        return true;

    if (lockFile == juce::File())
        return false;

    // A handle from an earlier try that found the lock taken is used again. O_CLOEXEC keeps
    // programs started from this one from holding the lock after it ends.
    if (lockHandle < 0)
        lockHandle = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);

    // Does not wait for another holder. The kernel frees the lock when the process ends, even by a
    // crash, so the file's mere existence means nothing.
    if (lockHandle < 0 || ::flock (lockHandle, LOCK_EX | LOCK_NB) != 0)
        return false;

    // The lock is ours, so a socket file left behind is stale.
    sockaddr_un address;
    const auto fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::unlink (socketFile.getFullPathName().toRawUTF8());

    // The mode is narrowed before listen: until then connections are refused, so no other user
    // gets in between the two calls.
    if (fd < 0 || ! makeAddress (socketFile, address)
        || ::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
        || ::chmod (socketFile.getFullPathName().toRawUTF8(), 0600) != 0 || ::listen (fd, 8) != 0)
    {
        ProgramLog::error ("ERROR: cannot listen on " + socketFile.getFullPathName()
                           + ": later launches cannot reach this instance");

        if (fd >= 0)
            ::close (fd);

        // Still the one instance: keep the lock so later launches do not start a second one.
        return true;
    }

    listener = std::make_unique<Listener> (fd, std::move (onCommandLine));
    return true;
}

bool SingleInstanceChannel::sendToPrimary (const juce::StringArray& arguments, int timeoutMs, ReceivedOutcome* outcome)
{
    sockaddr_un address;

    if (socketFile == juce::File() || ! makeAddress (socketFile, address))
        return false;

    juce::MemoryBlock message;
    // The message is built once, ahead of the loop, since each try would send the same bytes.
    appendWord (message, (uint32_t) arguments.size() | (outcome != nullptr ? waitsForOutcome : 0u));

    for (const auto& argument : arguments)
    {
        appendWord (message, (uint32_t) argument.getNumBytesAsUTF8());
        message.append (argument.toRawUTF8(), argument.getNumBytesAsUTF8());
    }

    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    // The running instance may hold the lock a moment before it listens: try again until the deadline.
    while (juce::Time::getMillisecondCounter() < deadline)
    {
        const auto fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

        if (fd < 0)
            return false;

        // Only a failed connect is tried again. Once connected, the result is final, because the
        // instance may already have taken the arguments and a second message could deliver them
        // twice.
        if (::connect (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0)
        {
            ::fcntl (fd, F_SETFL, ::fcntl (fd, F_GETFL) | O_NONBLOCK);
            char answer = 0;
            const auto taken = writeAll (fd, message.getData(), message.getSize(), deadline)
                               && readExactly (fd, &answer, 1, deadline) && answer == answerTaken;

            // The result stays true when no outcome arrives; the caller learns that from
            // outcome->arrived.
            if (taken && outcome != nullptr)
                receiveOutcome (fd, *outcome);

            ::close (fd);
            return taken;
        }

        ::close (fd);
        juce::Thread::sleep (20);
    }

    return false;
}
