#include "Ntwk_Connection.h"

#include "platform/desktop/QuitSignals.h"
#include "platform/log/ProgramLog.h"
#include "platform/threads/ThreadName.h"

#include "remote/codecs/Ntwk_HttpCodec.h"
#include "remote/network/Ntwk_Log.h"
#include "remote/network/Ntwk_NetworkID.h"
#include "remote/network/Ntwk_StreamSocket.h"
#include "remote/network/Ntwk_Timing.h"
#include "remote/codecs/Ntwk_WebSocket76Codec.h"
#include "remote/codecs/Ntwk_WebSocketCodec.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <system_error>
#include <unistd.h>
#include <vector>

//==============================================================================
namespace
{
// Room the queue of unsent bytes keeps once it is written out; a queue that grew beyond it is given back.
constexpr size_t keptQueueRoom = 256 << 10;
} // namespace

// One run of a connection, from a start until it closes; the connection holds the only owner.
struct Ntwk_Connection::Run
{
    Ntwk_Connection* connection;
};

Ntwk_Connection::Ntwk_Connection()
    : alive (std::make_shared<Alive>())
    , wakeHandle (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
    , inputAccount (std::make_shared<Ntwk_MemoryBudget::Account> (Ntwk_MemoryBudget::input()))
    , repliesAccount (std::make_shared<Ntwk_MemoryBudget::Account> (Ntwk_MemoryBudget::replies()))
{
    alive->connection = this;
}

Ntwk_Connection::~Ntwk_Connection()
{
    alive->connection = nullptr;
    inputAccount->clearDropAction();
    repliesAccount->clearDropAction();
    stopReading();

    // What is still counted here goes with the connection; messages on their way give back their own.
    inputAccount->change (-(std::ptrdiff_t) inputReported);

    if (wakeHandle >= 0)
        ::close (wakeHandle);
}

void Ntwk_Connection::requestDrop()
{
    dropRequested = true;
    wakeReader();
}

void Ntwk_Connection::changeInputHeld (std::ptrdiff_t delta) noexcept
{
    inputAccount->change (delta);
}

// Reading thread: counts what the decoder and the backlog hold now.
void Ntwk_Connection::syncInputHeld()
{
    const auto now = decoder.getHeldBytes() + backlogBytes;
    inputAccount->change ((std::ptrdiff_t) now - (std::ptrdiff_t) inputReported);
    inputReported = now;
}

// With the write lock: counts the room the queue of unsent bytes takes now.
void Ntwk_Connection::syncRepliesHeld()
{
    const auto room = outgoingQueue.capacity();
    const auto now = room > std::string().capacity() ? room : 0;
    repliesAccount->change ((std::ptrdiff_t) now - (std::ptrdiff_t) repliesReported);
    repliesReported = now;
}

// With the write lock.
void Ntwk_Connection::clearOutgoingQueue()
{
    std::string().swap (outgoingQueue);
    outgoingOffset = 0;
    syncRepliesHeld();
}

bool Ntwk_Connection::connectToSocket (const juce::String& hostName, int port, int timeoutMs)
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopReading();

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
        clearOutgoingQueue();
        writeFailed = false;
    }

    mode = kNtwkModeRaw;
    httpKeepAlive = false;
    webPage = false;
    outgoing = isOutgoingConnection;
    rawMode = isRawMode();
    stalledMessageMs = Ntwk_Timing::get().stalledMessageMs;
    run = std::make_shared<Run> (Run { this });
    keptInputs = 0;
    decoder.reset (rawMode);
    backlog.clear();
    backlogBytes = 0;
    syncInputHeld();
    workInFlight = 0;
    lastReceivedMs = 0;
    peerEnded = false;
    peerEndedSide = false;
    failed = false;
    dropRequested = false;
    stopRequested = false;
    connected = true;

    const auto peer = (outgoing ? "the server " : "") + socket->getHostName();
    inputAccount->resetDropped();
    repliesAccount->resetDropped();
    inputAccount->setDropAction ([this] { requestDrop(); }, peer);
    repliesAccount->setDropAction ([this] { requestDrop(); }, peer);

    const auto readerGeneration = ++generation;
    post (readerGeneration, [] (Ntwk_Connection& c) { c.connectionMade(); });

    try
    {
        reader = startReaderThread ([this, readerGeneration] { readerLoop (readerGeneration); });
    }
    catch (const std::system_error& error)
    {
        // Near the process's task limit: this connection is refused, the program and the others go on.
        Ntwk_Log ("Ntwk_Connection::start() ERROR: No thread for the connection (%s); closing it\n", error.what());
        stopReading();
        return false;
    }

    return true;
}

std::thread Ntwk_Connection::startReaderThread (std::function<void()> readingLoop)
{
    std::thread thread (std::move (readingLoop));
    nameThread (thread, "Ntwk reader");
    return thread;
}

void Ntwk_Connection::stopReading()
{
    run.reset();

    if (reader.joinable())
    {
        stopRequested = true;
        wakeReader();
        reader.join();
    }

    ++generation;
    holding = false;
    heldBatches.clear();
    stopTimer (httpIdleTimerID);
    decoder.reset (rawMode);
    backlog.clear();
    backlogBytes = 0;
    syncInputHeld();

    const std::lock_guard<std::mutex> lock (writeLock);

    if (socket != nullptr)
        socket->close();

    connected = false;
    clearOutgoingQueue();
}

juce::int64 Ntwk_Connection::nowMs() noexcept
{
    if (const auto& clock = Ntwk_Timing::get().clockMs)
        return clock();

    using namespace std::chrono;
    return duration_cast<milliseconds> (steady_clock::now().time_since_epoch()).count();
}

bool Ntwk_Connection::hasUnreadInput()
{
    const std::lock_guard<std::mutex> lock (writeLock);
    int waiting = 0;
    return connected && socket != nullptr && socket->getHandle() >= 0
           && ::ioctl (socket->getHandle(), FIONREAD, &waiting) == 0 && waiting > 0;
}

juce::String Ntwk_Connection::getConnectedHostName() const
{
    return socket != nullptr ? socket->getHostName() : juce::String();
}

bool Ntwk_Connection::isPeerLoopback() const
{
    return socket != nullptr && socket->isPeerLoopback();
}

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

// Posts a piece of the peer's work; it counts as waiting until it is done, which may take several posts (see
// postWorkPart).
template <typename Function>
void Ntwk_Connection::postWork (juce::uint32 readerGeneration, Function&& function)
{
    ++workInFlight;
    postWorkPart (readerGeneration, std::forward<Function> (function));
}

// Posts (a part of) a piece of work: the function answers whether the work is done, or posted its rest again.
template <typename Function>
void Ntwk_Connection::postWorkPart (juce::uint32 readerGeneration, Function&& function)
{
    post (readerGeneration,
          [function = std::forward<Function> (function), readerGeneration] (Ntwk_Connection& c) mutable
          {
              // Once the program is asked to quit, waiting requests are dropped so that the quit comes soon.
              if (! c.failed && ! QuitSignals::isQuitRequested())
              {
                  const DeletionGuard guard (c);
                  const bool done = function (c);

                  if (guard.connectionWasDeleted() || c.generation.load() != readerGeneration || ! done)
                      return;
              }

              // A reader held at the bound goes on once half of it is done, so it hands up work in batches rather
              // than one piece per wake-up; a reader whose peer ended its side closes once the last of its work
              // is answered.
              const int before = c.workInFlight.fetch_sub (1);

              if (before == c.getWorkInFlightLimit() / 2 + 1 || before == 1)
                  c.wakeReader();
          });
}

void Ntwk_Connection::readerLoop (juce::uint32 readerGeneration)
{
    using Clock = std::chrono::steady_clock;
    const int socketHandle = socket->getHandle();
    const std::chrono::milliseconds stallLimit (stalledMessageMs);
    auto waitingSince = Clock::now();
    auto repliesWaitingSince = waitingSince;

    while (! stopRequested)
    {
        size_t repliesWaiting;
        bool answered;
        {
            const std::lock_guard<std::mutex> lock (writeLock);
            const auto unsent = outgoingQueue.size() - outgoingOffset;
            repliesWaiting = batchDepth > 0 ? 0 : unsent;
            answered = batchDepth == 0 && unsent == 0;

            if (writeFailed)
                break;
        }

        // A budget that all connections share went over its limit, and this one holds the most of it.
        if (dropRequested)
        {
            failed = true;
            break;
        }

        const bool handedUp = handUpBacklog (readerGeneration, repliesWaiting);

        // A peer that ended its side is answered in full before the connection closes. One that closed
        // altogether refuses the first answer, and the reply's failure or the reset drops what still waits.
        if (peerEnded && handedUp && answered && workInFlight.load() == 0 && keptInputs.load() == 0)
            break;

        const bool reading = handedUp && ! peerEnded;
        const auto wanted = (short) ((reading ? POLLIN : 0) | (repliesWaiting > 0 ? POLLOUT : 0));
        pollfd handles[2] = { { socketHandle, wanted, 0 }, { wakeHandle, POLLIN, 0 } };

        // The peer is waited for only while a message of its is under way and its input is read.
        if (! reading || ! decoder.hasUnfinishedInput())
            waitingSince = Clock::now();

        if (::poll (handles, 2, std::min (1000, stalledMessageMs)) < 0 && errno != EINTR)
        {
            failed = true;
            break;
        }

        if (stopRequested)
            return;

        if ((handles[1].revents & POLLIN) != 0)
        {
            juce::uint64 count;
            juce::ignoreUnused (::read (wakeHandle, &count, sizeof (count)));
        }

        const auto socketEvents = handles[0].revents;

        // A peer that takes none of its replies while they wait is gone as far as they are concerned.
        if (repliesWaiting == 0 || (socketEvents & POLLOUT) != 0)
        {
            repliesWaitingSince = Clock::now();
        }
        else if (Clock::now() - repliesWaitingSince >= stallLimit)
        {
            ProgramLog::error ("ERROR: The network peer " + socket->getHostName() + " took none of its "
                               + juce::String ((juce::int64) repliesWaiting) + " waiting bytes for "
                               + juce::String (stalledMessageMs) + " ms: closing the connection");
            failed = true;
            break;
        }

        if ((socketEvents & POLLOUT) != 0 && ! flushQueue())
            break;

        // A peer that went away while its input waited gets nothing more done for it.
        if (! reading && (socketEvents & (POLLHUP | POLLERR)) != 0)
        {
            failed = true;
            break;
        }

        if ((socketEvents & (POLLIN | POLLHUP | POLLERR)) != 0)
        {
            if (! readAndHandle (readerGeneration))
                break;

            waitingSince = Clock::now();
        }
        else if (reading && decoder.hasUnfinishedInput() && Clock::now() - waitingSince >= stallLimit)
        {
            ProgramLog::error ("ERROR: The network peer " + socket->getHostName() + " sent nothing of its message for "
                               + juce::String (stalledMessageMs) + " ms: closing the connection");
            failed = true;
            break;
        }
    }

    if (stopRequested)
        return;

    // What the peer sent and the message thread has not handled yet is dropped with a failed connection.
    if (failed && workInFlight.load() > 0)
        Ntwk_Log ("Ntwk_Connection::readerLoop() ERROR: The connection with %s failed; %d batches of its messages "
                  "are dropped unhandled\n",
                  socket->getHostName().toRawUTF8(), workInFlight.load());

    {
        const std::lock_guard<std::mutex> lock (writeLock);
        socket->close();
        connected = false;
        clearOutgoingQueue();
    }

    // What the connection held of the shared budgets comes back.
    backlog.clear();
    backlogBytes = 0;
    decoder.reset (rawMode);
    syncInputHeld();
    post (readerGeneration,
          [] (Ntwk_Connection& c)
          {
              c.run.reset();
              c.connectionLost();
          });
}

// Hands up what was decoded while the peer's work stays within bounds; true when all of it was, so more input
// may be read.
bool Ntwk_Connection::handUpBacklog (juce::uint32 readerGeneration, size_t repliesWaiting)
{
    // Once the program is asked to quit, nothing more is handed up or read, so the message thread soon runs dry.
    const auto withinBounds = [&]
    {
        return workInFlight.load() < getWorkInFlightLimit() && repliesWaiting <= maxRepliesWaiting
               && ! QuitSignals::isQuitRequested();
    };

    while (! backlog.empty() && (backlog.front().kind == Ntwk_StreamDecoder::Event::reply || withinBounds()))
        handUpFront (readerGeneration);

    syncInputHeld();
    return backlog.empty() && withinBounds();
}

bool Ntwk_Connection::readAndHandle (juce::uint32 readerGeneration)
{
    char buffer[65536];
    const int count = socket->read (buffer, rawMode ? 4000 : (int) sizeof (buffer));

    if (count == -1)
        return true;

    if (count == 0)
    {
        peerEnded = true;
        peerEndedSide = true;
        return true;
    }

    if (count < 0)
    {
        failed = true;
        return false;
    }

    lastReceivedMs = nowMs();

    std::vector<Ntwk_StreamDecoder::Event> events;
    const bool ok = decoder.feed (buffer, (size_t) count, bigEndian, isAllowedWebSocketOrigin, events);

    for (auto& event : events)
    {
        backlogBytes += event.bytes.getSize();
        backlog.push_back (std::move (event));
    }

    // A peer over a limit is disconnected, and named; what it sent before, and its refusal, still go out.
    if (! ok && decoder.getOverLimit().isNotEmpty())
        ProgramLog::error ("ERROR: The network peer " + socket->getHostName() + " sent " + decoder.getOverLimit()
                           + ": closing the connection");

    if (! ok)
        while (! backlog.empty())
            handUpFront (readerGeneration);

    syncInputHeld();
    return ok;
}

// Hands up the event at the front of the backlog; a message goes with the messages that follow it.
void Ntwk_Connection::handUpFront (juce::uint32 readerGeneration)
{
    auto& event = backlog.front();

    switch (event.kind)
    {
        case Ntwk_StreamDecoder::Event::message: postMessages (readerGeneration); return;

        case Ntwk_StreamDecoder::Event::httpRequest:
            httpKeepAlive = event.keepAlive;

            if (event.isGet)
                postHttpGet (readerGeneration, event.path);

            break;

        case Ntwk_StreamDecoder::Event::reply:
        {
            const std::lock_guard<std::mutex> lock (writeLock);
            writeBytes (event.bytes.getData(), event.bytes.getSize());
            mode = event.mode;
            webPage = webPage || event.fromWebPage;
            break;
        }
    }

    backlogBytes -= event.bytes.getSize();
    backlog.pop_front();
}

// Messages handed to the message thread in one post, carried out in turns (runBatch); they hold their bytes of
// the input budget until they are done with.
struct Ntwk_Connection::MessageBatch
{
    std::vector<juce::MemoryBlock> messages;
    size_t next = 0; // the first message not carried out yet
    Ntwk_MemoryBudget::Ticket ticket;
};

// Hands the messages at the front of the backlog to the message thread in one post.
void Ntwk_Connection::postMessages (juce::uint32 readerGeneration)
{
    auto batch = std::make_shared<MessageBatch>();
    size_t bytes = 0;

    while (! backlog.empty() && backlog.front().kind == Ntwk_StreamDecoder::Event::message
           && batch->messages.size() < maxMessagesPerPost)
    {
        bytes += backlog.front().bytes.getSize();
        batch->messages.push_back (std::move (backlog.front().bytes));
        backlog.pop_front();
    }

    // The batch takes over what the messages hold of the budget from the backlog.
    backlogBytes -= bytes;
    inputReported -= bytes;
    batch->ticket = Ntwk_MemoryBudget::Ticket (inputAccount, bytes);

    ++workInFlight;
    postBatch (readerGeneration, std::move (batch));
}

void Ntwk_Connection::postBatch (juce::uint32 readerGeneration, std::shared_ptr<MessageBatch> batch)
{
    postWorkPart (readerGeneration,
                  [batch = std::move (batch), readerGeneration] (Ntwk_Connection& c) mutable
                  {
                      if (c.runBatch (readerGeneration, *batch))
                          return true;

                      // A held batch stays in flight (even with all its messages done), so a peer that ended its
                      // side is not closed before its last answer goes out.
                      if (c.holding)
                          c.heldBatches.push_back (std::move (batch));
                      else
                          c.postBatch (readerGeneration, std::move (batch));

                      return false;
                  });
}

Ntwk_Connection::Resumer Ntwk_Connection::holdMessages()
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (! holding);
    holding = true;

    return
        [token = alive, readerGeneration = generation.load()] (const std::function<void (Ntwk_Connection&)>& function)
    {
        auto* connection = token->connection.load();

        if (connection == nullptr || connection->generation.load() != readerGeneration || ! connection->holding)
            return;

        // The function may answer the next message later in turn, which holds the connection again.
        connection->holding = false;
        const DeletionGuard guard (*connection);
        function (*connection);

        if (! guard.connectionWasDeleted())
            connection->resumeMessages (readerGeneration);
    };
}

Ntwk_Connection::KeptInput Ntwk_Connection::keepInput (size_t bytes)
{
    JUCE_ASSERT_MESSAGE_THREAD
    inputAccount->change ((std::ptrdiff_t) bytes);

    if (run != nullptr)
        ++keptInputs;

    return KeptInput (run, Ntwk_MemoryBudget::Ticket (inputAccount, bytes));
}

Ntwk_Connection::KeptInput::KeptInput (std::weak_ptr<Run> connectionRun, Ntwk_MemoryBudget::Ticket bytes) noexcept
    : run (std::move (connectionRun))
    , ticket (std::move (bytes))
{
}

Ntwk_Connection::KeptInput& Ntwk_Connection::KeptInput::operator= (KeptInput&& other) noexcept
{
    if (this != &other)
    {
        release();
        run = std::move (other.run);
        ticket = std::move (other.ticket);
    }

    return *this;
}

Ntwk_Connection::KeptInput::~KeptInput()
{
    release();
}

// A connection whose peer ended its side closes once the last of its kept inputs is given back.
void Ntwk_Connection::KeptInput::release()
{
    if (const auto current = run.lock())
        if (--current->connection->keptInputs == 0)
            current->connection->wakeReader();

    run.reset();
}

Ntwk_Connection* Ntwk_Connection::KeptInput::find() const
{
    const auto current = run.lock();
    return current != nullptr && ! current->connection->failed ? current->connection : nullptr;
}

void Ntwk_Connection::resumeMessages (juce::uint32 readerGeneration)
{
    if (generation.load() != readerGeneration || holding)
        return;

    auto batches = std::move (heldBatches);
    heldBatches.clear();

    for (auto& batch : batches)
        postBatch (readerGeneration, std::move (batch));
}

// Carries out the batch's messages; false when the turn of an accepted peer ended before all were done, or when a
// message is answered later (holdMessages).
bool Ntwk_Connection::runBatch (juce::uint32 readerGeneration, MessageBatch& batch)
{
    // A message may close, connect again or delete the connection; the rest are then dropped.
    const DeletionGuard guard (*this);
    const auto turnEnds = juce::Time::getMillisecondCounterHiRes() + messageSliceMs;

    if (holding)
        return false;

    while (batch.next < batch.messages.size())
    {
        messageReceived (batch.messages[batch.next++]);

        if (guard.connectionWasDeleted() || failed || generation.load() != readerGeneration)
            return true;

        if (holding)
            return false;

        // The rest waits behind what other peers and the program posted meanwhile.
        if (! outgoing && batch.next < batch.messages.size() && juce::Time::getMillisecondCounterHiRes() >= turnEnds)
            return false;
    }

    return true;
}

void Ntwk_Connection::postHttpGet (juce::uint32 readerGeneration, const juce::String& path)
{
    postWork (readerGeneration,
              [path] (Ntwk_Connection& c)
              {
                  const auto token = c.alive;
                  const auto requestGeneration = c.generation.load();
                  c.httpGet (path);

                  // The owner may have dropped the connection while answering.
                  if (token->connection.load() != &c || c.generation.load() != requestGeneration)
                      return true;

                  const auto& timing = Ntwk_Timing::get();
                  c.stopTimer (httpIdleTimerID);
                  c.startTimer (httpIdleTimerID, c.httpKeepAlive ? timing.httpKeepAliveIdleMs : timing.httpIdleMs);
                  return true;
              });
}

//==============================================================================
bool Ntwk_Connection::sendMessage (const juce::MemoryBlock& message)
{
    return sendMessage (message.getData(), message.getSize());
}

bool Ntwk_Connection::sendMessage (const void* message, size_t size)
{
    const auto* bytes = static_cast<const char*> (message);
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
    if (socket == nullptr || socket->getHandle() < 0 || ! connected || writeFailed || dropRequested)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    const size_t pending = outgoingQueue.size() - outgoingOffset;

    if (pending == 0 && batchDepth == 0)
    {
        const int written = socket->write (bytes, (int) size);

        if (written < 0)
        {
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

    if (pending + size > maxQueuedBytes)
    {
        ProgramLog::error ("ERROR: The network peer " + socket->getHostName() + " left "
                           + juce::File::descriptionOfSizeInBytes ((juce::int64) pending)
                           + " of replies unread: closing the connection");
        writeFailed = true;
        failed = true;
        wakeReader();
        return false;
    }

    outgoingQueue.append (bytes, size);
    syncRepliesHeld();

    if (batchDepth == 0)
        wakeReader();

    return true;
}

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

    if (--batchDepth > 0 || outgoingOffset >= outgoingQueue.size())
        return;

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
        const int written = socket->write (outgoingQueue.data() + outgoingOffset,
                                           (int) std::min (outgoingQueue.size() - outgoingOffset, (size_t) 1 << 20));

        if (written < 0)
        {
            writeFailed = true;
            failed = true;
            return false;
        }

        if (written == 0)
            return true;

        outgoingOffset += (size_t) written;
    }

    if (outgoingQueue.capacity() > keptQueueRoom)
        std::string().swap (outgoingQueue);

    outgoingQueue.clear();
    outgoingOffset = 0;
    syncRepliesHeld();
    return true;
}

//==============================================================================
void Ntwk_Connection::timerCallback (int timerID)
{
    if (timerID != httpIdleTimerID)
        return;

    stopTimer (httpIdleTimerID);
    post (generation.load(), [] (Ntwk_Connection& c) { c.connectionLost(); });
}

//==============================================================================
bool Ntwk_Connection::isAllowedWebSocketOrigin (const juce::String& origin)
{
    // "null" and "file://" are what every opaque origin sends (a sandboxed frame, a data: page, a local file): any
    // page of any site can. They pass only when the settings list them.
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
