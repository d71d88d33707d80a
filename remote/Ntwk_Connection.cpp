/*
 * Runs one TCP connection on two threads: a reader thread polls the socket and an eventfd, and the
 * message thread gets the reports. Received bytes go through the decoder into the backlog; from
 * there replies are written to the socket at once, and the rest waits in the inbox for the work
 * scheduler. The write lock guards the outgoing queue, the batch depth and the switch of mode,
 * which senders and the reader share. A generation number, raised at every start and stop, marks
 * older reports as stale. stopReading() has to come before start(), which resets state the reader
 * uses without a lock.
 */
#include "Ntwk_Connection.h"

#include "remote/Ntwk_HttpCodec.h"
#include "remote/Ntwk_Log.h"
#include "remote/Ntwk_NetworkID.h"
#include "remote/Ntwk_StreamSocket.h"
#include "remote/Ntwk_Timing.h"
#include "remote/Ntwk_WebSocket76Codec.h"
#include "remote/Ntwk_WebSocketCodec.h"
#include "remote/Ntwk_WorkScheduler.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>
#include <vector>

//==============================================================================
/** The reports of one connection, from one start on, waiting for the message thread in their order. */
class Ntwk_Connection::Inbox : public Ntwk_WorkScheduler::Worker
{
public:
    struct Item
    {
        enum Kind
        {
            made,
            message,
            httpGet,
            lost
        };

        Kind kind = message;
        // Filled for a message report only, as path is for httpGet only.
        juce::MemoryBlock bytes;
        juce::String path;
    };

    Inbox (std::shared_ptr<Alive> connectionToken, juce::uint32 connectionGeneration)
        : token (std::move (connectionToken))
        , generation (connectionGeneration)
    {
    }

    void push (Item item)
    {
        const std::lock_guard<std::mutex> guard (lock);
        items.push_back (std::move (item));
    }

    size_t size()
    {
        const std::lock_guard<std::mutex> guard (lock);
        return items.size();
    }

    bool hasWork() override
    {
        const std::lock_guard<std::mutex> guard (lock);
        return ! items.empty();
    }

    void runOne() override
    {
        Item item;
        size_t left;
        {
            // The lock is released before the report runs, so the reader can go on pushing while a
            // handler takes its time.
            const std::lock_guard<std::mutex> guard (lock);

            if (items.empty())
                return;

            item = std::move (items.front());
            items.pop_front();
            left = items.size();
        }

        // The shared token outlives the connection, whose destructor sets this pointer to null, so
        // it can be read whatever became of the connection.
        auto* c = token->connection.load();

        // Reports of a connection that is gone, or connected again since, are dropped.
        if (c == nullptr || c->generation.load() != generation)
        {
            const std::lock_guard<std::mutex> guard (lock);
            items.clear();
            return;
        }

        // A reader held at the bound goes on once half of it is done, so it hands up work in batches.
        if (left == maxWaitingWork / 2)
            c->wakeReader();

        // Once failed is set, waiting messages and GETs are skipped, but the lost report behind
        // them still runs.
        switch (item.kind)
        {
            case Item::made: c->connectionMade(); break;
            case Item::lost: c->connectionLost(); break;
            case Item::message:
                if (! c->failed)
                    c->messageReceived (item.bytes);
                break;
            case Item::httpGet:
                if (! c->failed)
                    c->runHttpGet (item.path);
                break;
        }
    }

private:
    std::mutex lock;
    std::deque<Item> items;
    const std::shared_ptr<Alive> token;
    const juce::uint32 generation;
};

//==============================================================================
Ntwk_Connection::Ntwk_Connection()
    : alive (std::make_shared<Alive>())
    , wakeHandle (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    alive->connection = this;
}

Ntwk_Connection::~Ntwk_Connection()
{
    // Cleared first, so reports and posted calls that run from now on find no connection.
    alive->connection = nullptr;
    // Joins the reader, which polls the wake handle, before that handle is closed.
    stopReading();

    if (wakeHandle >= 0)
        ::close (wakeHandle);
}

bool Ntwk_Connection::connectToSocket (const juce::String& hostName, int port, int timeoutMs)
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopReading();

    // The former connection is closed by now, so a failed connect leaves this object unconnected.
    auto newSocket = Ntwk_StreamSocket::connect (hostName, port, timeoutMs);

    if (newSocket == nullptr)
        return false;

    return start (std::move (newSocket), true);
}

bool Ntwk_Connection::startAccepted (std::unique_ptr<Ntwk_StreamSocket> acceptedSocket)
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopReading();
    return start (std::move (acceptedSocket), false);
}

void Ntwk_Connection::disconnect()
{
    stopReading();
}

bool Ntwk_Connection::start (std::unique_ptr<Ntwk_StreamSocket> newSocket, bool isOutgoingConnection)
{
    {
        const std::lock_guard<std::mutex> lock (writeLock);
        socket = std::move (newSocket);
        outgoingQueue.clear();
        outgoingOffset = 0;
        writeFailed = false;
    }

    mode = kNtwkModeRaw;
    httpKeepAlive = false;
    outgoing = isOutgoingConnection;
    // Asked once per start; the reader and the senders use this copy, so the framing cannot change
    // in mid-stream.
    rawMode = isRawMode();
    stalledMessageMs = Ntwk_Timing::get().stalledMessageMs;
    decoder.reset (rawMode);
    backlog.clear();
    failed = false;
    stopRequested = false;
    connected = true;

    // Each start gets its own inbox and number: if stopReading() raised the generation to 5, this
    // makes it 6, and reports of the inbox run only while it is still 6.
    inbox = std::make_shared<Inbox> (alive, ++generation);
    // Queued before the reader exists, so the made report precedes whatever the reader adds.
    inbox->push ({ Inbox::Item::made, {}, {} });
    Ntwk_WorkScheduler::wake (inbox);

    try
    {
        reader = startReaderThread ([this] { readerLoop(); });
    }
    catch (const std::system_error& error)
    {
        // Near the process's task limit: this connection is refused, the program and the others go on.
        Ntwk_Log ("Ntwk_Connection::start() ERROR: No thread for the connection (%s); closing it\n", error.what());
        // There is no thread to join here; the call raises the generation, which drops the made
        // report queued above, and closes the socket.
        stopReading();
        return false;
    }

    return true;
}

std::thread Ntwk_Connection::startReaderThread (std::function<void()> readingLoop)
{
    return std::thread (std::move (readingLoop));
}

void Ntwk_Connection::stopReading()
{
    // A reader that ended by itself is still joinable and has to be joined before another thread
    // is assigned.
    if (reader.joinable())
    {
        // Set before the wake-up: a reader woken first could find it still false and go back to
        // waiting in poll().
        stopRequested = true;
        wakeReader();
        // Joined without holding the write lock, which the reader may need to finish its round.
        reader.join();
    }

    // Makes reports still waiting in the inbox, and calls already posted, count as stale.
    ++generation;
    stopTimer (httpIdleTimerID);
    decoder.reset (rawMode);

    // The socket is closed but the object is kept, so getConnectedHostName() still has something
    // to ask.
    const std::lock_guard<std::mutex> lock (writeLock);

    if (socket != nullptr)
        socket->close();

    connected = false;
    outgoingQueue.clear();
    outgoingOffset = 0;
}

juce::String Ntwk_Connection::getConnectedHostName() const
{
    return socket != nullptr ? socket->getHostName() : juce::String();
}

bool Ntwk_Connection::isPeerLoopback() const
{
    return socket != nullptr && socket->isPeerLoopback();
}

// Ends the reader's poll() early. Several calls before it wakes add up in the eventfd's counter
// and cost one wake-up.
void Ntwk_Connection::wakeReader()
{
    const juce::uint64 one = 1;

    if (wakeHandle >= 0)
        juce::ignoreUnused (::write (wakeHandle, &one, sizeof (one)));
}

//==============================================================================
template <typename Function>
void Ntwk_Connection::post (juce::uint32 readerGeneration, Function&& function)
{
    juce::MessageManager::callAsync (
        [token = alive, readerGeneration, function = std::forward<Function> (function)]() mutable
        {
            auto* connection = token->connection.load();

            if (connection != nullptr && connection->generation.load() == readerGeneration)
                function (*connection);
        });
}

// Each round hands up the backlog, waits, writes queued output, then reads. Leaving the loop by
// break closes the socket and reports the connection lost; a requested stop returns silently,
// since stopReading() does the closing.
void Ntwk_Connection::readerLoop()
{
    using Clock = std::chrono::steady_clock;
    const int socketHandle = socket->getHandle();
    const std::chrono::milliseconds stallLimit (stalledMessageMs);
    auto waitingSince = Clock::now();

    while (! stopRequested)
    {
        size_t repliesWaiting;
        {
            const std::lock_guard<std::mutex> lock (writeLock);
            // Output held by an open batch counts as none, so the loop does not ask for POLLOUT on
            // its account.
            repliesWaiting = batchDepth > 0 ? 0 : outgoingQueue.size() - outgoingOffset;

            if (writeFailed)
                break;
        }

        // While earlier input is still held back, POLLIN is not asked for; unread bytes stay in
        // the system's socket buffer, and TCP slows the peer down.
        const bool reading = handUpBacklog (repliesWaiting);
        const auto wanted = (short) ((reading ? POLLIN : 0) | (repliesWaiting > 0 ? POLLOUT : 0) | POLLRDHUP);
        pollfd handles[2] = { { socketHandle, wanted, 0 }, { wakeHandle, POLLIN, 0 } };

        // The peer is waited for only while a message of its is under way and its input is read.
        if (! reading || ! decoder.hasFrameInProgress())
            waitingSince = Clock::now();

        // Waits a second at most, so a stall is noticed without any event; a stalledMessageMs of
        // 300 shortens the wait to 300 ms.
        if (::poll (handles, 2, std::min (1000, stalledMessageMs)) < 0 && errno != EINTR)
        {
            failed = true;
            break;
        }

        if (stopRequested)
            return;

        if ((handles[1].revents & POLLIN) != 0)
        {
            // Reading sets the eventfd back to zero; left unread, it would make every later poll()
            // return at once.
            juce::uint64 count;
            juce::ignoreUnused (::read (wakeHandle, &count, sizeof (count)));
        }

        if ((handles[0].revents & POLLOUT) != 0 && ! flushQueue())
            break;

        const auto socketEvents = handles[0].revents;

        // A peer that went away while its input waited gets nothing more done for it; so does the peer of an
        // accepted connection that closed its side.
        if (! reading && (socketEvents & (POLLHUP | POLLERR | (outgoing ? 0 : POLLRDHUP))) != 0)
        {
            failed = true;
            break;
        }

        // A hang-up or error also goes to the read, which then returns the last bytes, the end or
        // the failure. This is reached only with an empty backlog, as otherwise POLLIN was not
        // asked for or the loop has ended above.
        if ((socketEvents & (POLLIN | POLLHUP | POLLERR)) != 0)
        {
            if (! readAndHandle())
                break;

            // The stall limit counts silence since the last read, not the time a whole message
            // takes.
            waitingSince = Clock::now();
        }
        else if (reading && decoder.hasFrameInProgress() && Clock::now() - waitingSince >= stallLimit)
        {
            Ntwk_Log ("Ntwk_Connection::readerLoop() ERROR: The peer sent nothing of its message for %d ms; "
                      "closing the connection\n",
                      stalledMessageMs);
            failed = true;
            break;
        }
    }

    if (stopRequested)
        return;

    {
        // Senders on other threads check connected and write under this lock, so none of them can
        // write to a handle closed here.
        const std::lock_guard<std::mutex> lock (writeLock);
        socket->close();
        connected = false;
        outgoingQueue.clear();
        outgoingOffset = 0;
    }

    backlog.clear();
    decoder.reset (rawMode); // gives back what a message under way held of the shared budget
    // Pushed last, so messages received before the loss are reported first.
    inbox->push ({ Inbox::Item::lost, {}, {} });
    Ntwk_WorkScheduler::wake (inbox);
}

// Hands up what was decoded while the peer's work stays within bounds; true when all of it was, so more input
// may be read.
bool Ntwk_Connection::handUpBacklog (size_t repliesWaiting)
{
    size_t waiting = inbox->size();
    const auto withinBounds = [&] { return waiting < maxWaitingWork && repliesWaiting <= maxRepliesWaiting; };
    bool handedUp = false;

    // Replies pass whatever the bounds, as they add nothing to the inbox, but order is kept: with
    // a message in front and the inbox full, a reply behind it waits too.
    while (! backlog.empty() && (backlog.front().kind == Ntwk_StreamDecoder::Event::reply || withinBounds()))
    {
        handedUp = handedUp || backlog.front().kind != Ntwk_StreamDecoder::Event::reply;
        handUpFront();
        // Asked again each time, because the message thread takes items out meanwhile.
        waiting = inbox->size();
    }

    if (handedUp)
        Ntwk_WorkScheduler::wake (inbox);

    return backlog.empty() && withinBounds();
}

bool Ntwk_Connection::readAndHandle()
{
    char buffer[65536];
    const int count = socket->read (buffer, rawMode ? 4000 : (int) sizeof (buffer));

    // Nothing could be read just now; the connection goes on.
    if (count == -1)
        return true;

    // The peer of an accepted connection that closes it is gone: nothing more is done for it. One that connected
    // out keeps what its server sent last.
    if (count <= 0)
    {
        failed = count < 0 || ! outgoing;
        return false;
    }

    std::vector<Ntwk_StreamDecoder::Event> events;
    const bool ok = decoder.feed (buffer, (size_t) count, bigEndian, isAllowedWebSocketOrigin, events);
    backlog.insert (backlog.end(), std::make_move_iterator (events.begin()), std::make_move_iterator (events.end()));

    // A peer over a limit is disconnected; what it sent before, and its refusal, still go out.
    if (! ok)
    {
        // Ignores the bounds, because the reader loop ends after this and no later round would
        // hand up the rest.
        while (! backlog.empty())
            handUpFront();

        Ntwk_WorkScheduler::wake (inbox);
    }

    return ok;
}

// Hands up the event at the front of the backlog: a reply is written at once, the rest waits in the inbox.
void Ntwk_Connection::handUpFront()
{
    // Refers into the deque, so the event is removed only after the switch is done with it.
    auto& event = backlog.front();

    switch (event.kind)
    {
        case Ntwk_StreamDecoder::Event::message:
            inbox->push ({ Inbox::Item::message, std::move (event.bytes), {} });
            break;

        case Ntwk_StreamDecoder::Event::httpRequest:
            httpKeepAlive = event.keepAlive;

            if (event.isGet)
                inbox->push ({ Inbox::Item::httpGet, {}, event.path });

            break;

        case Ntwk_StreamDecoder::Event::reply:
        {
            // The reply and the new mode share one lock: sendMessage() reads the mode under it, so
            // no message can slip in between a handshake answer and the framing it announces.
            const std::lock_guard<std::mutex> lock (writeLock);
            writeBytes (event.bytes.getData(), event.bytes.getSize());
            mode = event.mode;
            break;
        }
    }

    backlog.pop_front();
}

void Ntwk_Connection::runHttpGet (const juce::String& path)
{
    // A copy on the stack, because httpGet() may delete this object. The check after the call
    // looks at the token first and touches members only if the connection still exists.
    const auto token = alive;
    const auto requestGeneration = generation.load();
    httpGet (path);

    // The owner may have dropped the connection while answering.
    if (token->connection.load() != this || generation.load() != requestGeneration)
        return;

    const auto& timing = Ntwk_Timing::get();
    // Each answered GET starts the idle time anew, with the span that fits the request's
    // keep-alive wish.
    stopTimer (httpIdleTimerID);
    startTimer (httpIdleTimerID, httpKeepAlive ? timing.httpKeepAliveIdleMs : timing.httpIdleMs);
}

//==============================================================================
bool Ntwk_Connection::sendMessage (const juce::MemoryBlock& message)
{
    return sendMessage (message.getData(), message.getSize());
}

bool Ntwk_Connection::sendMessage (const void* message, size_t size)
{
    const auto* bytes = static_cast<const char*> (message);
    // Held from choosing the framing until the bytes are written or queued, so the mode cannot
    // change in between and messages of several threads do not mix.
    const std::lock_guard<std::mutex> lock (writeLock);
    std::string framed;

    if (! rawMode)
        framed = Ntwk_FramedCodec::encode (bytes, size, bigEndian);
    else if (mode == kNtwkModeRaw)
        return writeBytes (bytes, size);
    else if (mode == kNtwkModeWebSocket76)
        framed = Ntwk_WebSocket76Codec::encode (bytes, size);
    else
        framed = Ntwk_WebSocketCodec::encode (bytes, size);

    return writeBytes (framed.data(), framed.size());
}

bool Ntwk_Connection::sendHTTPReply (const juce::MemoryBlock& body)
{
    const auto reply = Ntwk_HttpCodec::encodeReply (body.getData(), body.getSize(), httpKeepAlive);
    const std::lock_guard<std::mutex> lock (writeLock);
    return writeBytes (reply.data(), reply.size());
}

// Called with the write lock held.
bool Ntwk_Connection::writeBytes (const void* data, size_t size)
{
    if (socket == nullptr || socket->getHandle() < 0 || ! connected || writeFailed)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    // Bytes before outgoingOffset are already written, so they do not count as pending.
    const size_t pending = outgoingQueue.size() - outgoingOffset;

    // Writes directly only when nothing waits; otherwise these bytes would overtake the queue. If
    // the socket takes 600 of 1000 bytes, the other 400 are queued below.
    if (pending == 0 && batchDepth == 0)
    {
        const int written = socket->write (bytes, (int) size);

        if (written < 0)
        {
            // The loss is not reported from here: the woken reader sees writeFailed, leaves its
            // loop and reports it.
            writeFailed = true;
            failed = true;
            wakeReader();
            return false;
        }

        bytes += written;
        size -= (size_t) written;

        if (size == 0)
            return true;
    }

    // The bound is 65 MiB, one largest framed payload plus 1 MiB. With 60 MiB pending, 6 MiB more
    // fails the connection.
    if (pending + size > maxQueuedBytes)
    {
        writeFailed = true;
        failed = true;
        wakeReader();
        return false;
    }

    outgoingQueue.append (bytes, size);

    // The reader has to start a new poll() that asks for POLLOUT; the one it may be in does not.
    if (batchDepth == 0)
        wakeReader();

    // True means written or queued, not that the peer has received it.
    return true;
}

// Holds back output while it exists, so several sends leave together; batches may nest.
Ntwk_Connection::Batch::Batch (Ntwk_Connection& connectionToHold)
    : connection (connectionToHold)
{
    const std::lock_guard<std::mutex> lock (connection.writeLock);
    ++connection.batchDepth;
}

Ntwk_Connection::Batch::~Batch()
{
    connection.endBatch();
}

void Ntwk_Connection::endBatch()
{
    const std::lock_guard<std::mutex> lock (writeLock);

    // Only the outermost batch writes: an inner one takes the depth from 2 to 1 and returns.
    if (--batchDepth > 0 || outgoingOffset >= outgoingQueue.size())
        return;

    // writeQueued() is also true when the peer took just a part, hence the extra look at the
    // queue.
    if (socket != nullptr && connected && ! writeFailed && writeQueued() && outgoingQueue.empty())
        return;

    // A failed write, or what the peer cannot take yet: the reading thread ends the connection or writes it out.
    wakeReader();
}

bool Ntwk_Connection::flushQueue()
{
    const std::lock_guard<std::mutex> lock (writeLock);
    return writeQueued();
}

// Called with the write lock held: writes what is queued until the peer takes no more; false on a failed write.
bool Ntwk_Connection::writeQueued()
{
    while (outgoingOffset < outgoingQueue.size())
    {
        // At most 1 MiB per call, which keeps the size within an int.
        const int written = socket->write (outgoingQueue.data() + outgoingOffset,
                                           (int) std::min (outgoingQueue.size() - outgoingOffset, (size_t) 1 << 20));

        if (written < 0)
        {
            writeFailed = true;
            failed = true;
            return false;
        }

        // The offset keeps the place: after 300 of 1000 bytes, the next call goes on at byte 300.
        if (written == 0)
            return true;

        outgoingOffset += (size_t) written;
    }

    // The written part is freed only here, once everything is out, which spares moving the rest
    // after each partial write.
    outgoingQueue.clear();
    outgoingOffset = 0;
    return true;
}

//==============================================================================
void Ntwk_Connection::timerCallback (int timerID)
{
    if (timerID != httpIdleTimerID)
        return;

    stopTimer (httpIdleTimerID);
    // Posted instead of called, so an owner that deletes the connection on its loss does not do so
    // inside the timer callback. A stop or new start before then makes the call stale.
    post (generation.load(), [] (Ntwk_Connection& c) { c.connectionLost(); });
}

//==============================================================================
bool Ntwk_Connection::isAllowedWebSocketOrigin (const juce::String& origin)
{
    if (origin == "null" || origin.startsWith ("file://"))
        return true;

    for (const char* scheme : { "http://", "https://" })
    {
        if (! origin.startsWithIgnoreCase (scheme))
            continue;

        const auto rest = origin.substring ((int) std::strlen (scheme));
        const auto hostEnd = rest.indexOfAnyOf (":/");
        const auto host = hostEnd >= 0 ? rest.substring (0, hostEnd) : rest;
        const auto tail = hostEnd >= 0 ? rest.substring (hostEnd) : juce::String();

        if ((host.equalsIgnoreCase ("localhost") || host == "127.0.0.1")
            && (tail.isEmpty() || (tail.startsWithChar (':') && tail.substring (1).containsOnly ("0123456789"))))
            return true;
    }

    auto allowed = juce::StringArray::fromTokens (
        Ntwk_OpenSettingsFile ("QX Network")->getValue ("allowedWebSocketOrigins"), " ,", "");
    allowed.removeEmptyStrings();

    for (const auto& entry : allowed)
        if (entry.equalsIgnoreCase (origin))
            return true;

    return false;
}
