#include "PipeConnection.h"

#include "engine/MixerSessionLoading.h"
#include "platform/log/ProgramLog.h"
#include "platform/paths/Paths.h"
#include "platform/threads/ThreadName.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace
{
constexpr size_t messageHeaderSize = 8;
constexpr size_t maxMessageSize = PipeFrame::maxPayloadSize + PipeFrame::overheadSize;

// A write to a FIFO whose reader is gone fails with EPIPE; the signal it raises is taken back, so it can
// neither end the process nor need a process-wide handler.
ssize_t writeWithoutSignal (int handle, const void* data, size_t size)
{
    sigset_t pipeSignal, previous;
    sigemptyset (&pipeSignal);
    sigaddset (&pipeSignal, SIGPIPE);
    pthread_sigmask (SIG_BLOCK, &pipeSignal, &previous);

    const auto written = ::write (handle, data, size);

    if (written < 0 && errno == EPIPE)
    {
        const timespec noWait { 0, 0 };
        sigtimedwait (&pipeSignal, nullptr, &noWait);
        errno = EPIPE;
    }

    pthread_sigmask (SIG_SETMASK, &previous, nullptr);
    return written;
}

int openFifo (const juce::File& file, int flags)
{
    return ::open (file.getFullPathName().toRawUTF8(), flags | O_NONBLOCK | O_CLOEXEC);
}

void closeHandle (int& handle)
{
    if (handle >= 0)
        ::close (handle);

    handle = -1;
}
} // namespace

// The waits on the message thread; a closing connection releases them.
struct PipeConnection::Alive
{
    std::mutex lock;
    std::condition_variable changed;
    bool closing = false;
};

PipeConnection::PipeConnection (Lifetime pipeLifetime)
    : alive (std::make_shared<Alive>())
    , lifetime (pipeLifetime)
    , wakeHandle (::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

PipeConnection::~PipeConnection()
{
    close();
    closeHandle (wakeHandle);
}

bool PipeConnection::isValidPipeName (const juce::String& name)
{
    return name.isNotEmpty() && name != "." && name != ".." && ! name.containsAnyOf ("/\\")
           && name.getNumBytesAsUTF8() == std::strlen (name.toRawUTF8());
}

bool PipeConnection::isClosing() const
{
    const std::lock_guard<std::mutex> lock (alive->lock);
    return alive->closing;
}

bool PipeConnection::isPeerAttached() const
{
    const int current = getState();

    if (current == kStateConnected || current == kStateWaitingForResponse)
        return true;

    // A peer that was given the pipe a moment ago may not have written yet.
    return current == kStateWaitingForPeer && ! hadPeer
           && juce::Time::getMillisecondCounter() - createdAtMs < (juce::uint32) peerArrivalMs;
}

//==============================================================================
int PipeConnection::createPipe (const juce::String& name)
{
    close();

    const auto folder = Paths::getRuntimeFolder();

    if (! isValidPipeName (name) || folder == juce::File())
        return kPipeFailedToCreatePipe;

    pipeName = name;
    inFile = folder.getChildFile (name + "_in");
    outFile = folder.getChildFile (name + "_out");
    createdPipe = true;
    hadPeer = false;
    createdAtMs = juce::Time::getMillisecondCounter();

    if (! openFifos())
    {
        close();
        return kPipeFailedToCreatePipe;
    }

    state = kStateWaitingForPeer;

    if (! startReading())
    {
        close();
        return kPipeFailedToCreatePipe;
    }

    return kPipeOK;
}

// Makes both FIFOs anew (0600; the folder is private to this user) and opens the input.
bool PipeConnection::openFifos()
{
    for (const auto& file : { inFile, outFile })
    {
        const auto path = file.getFullPathName().toRawUTF8();
        ::unlink (path);

        if (::mkfifo (path, 0600) != 0)
            return false;
    }

    inHandle = openFifo (inFile, O_RDONLY);
    return inHandle >= 0;
}

int PipeConnection::connectToPipe (const juce::String& name, int timeoutMs)
{
    close();

    const auto folder = Paths::getRuntimeFolder();

    if (! isValidPipeName (name) || folder == juce::File())
        return kPipeFailedToConnect;

    pipeName = name;
    inFile = folder.getChildFile (name + "_out");
    outFile = folder.getChildFile (name + "_in");
    createdPipe = false;

    // The reading end first: the creator opens its writing end once it has heard from us.
    inHandle = openFifo (inFile, O_RDONLY);
    const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMs);

    while (inHandle >= 0 && ! openOutput() && juce::Time::getMillisecondCounter() < giveUp)
        juce::Thread::sleep (2);

    if (inHandle < 0 || outHandle < 0)
    {
        close();
        return kPipeFailedToConnect;
    }

    state = kStateConnected;

    if (! startReading())
    {
        close();
        return kPipeFailedToConnect;
    }

    connectionMade();
    return kPipeOK;
}

void PipeConnection::close()
{
    {
        const std::lock_guard<std::mutex> lock (alive->lock);
        alive->closing = true;
    }
    alive->changed.notify_all();

    stopRequested = true;
    responseArrived.notify_all();
    wakeReader();

    if (reader.joinable())
        reader.join();

    dropRequested = false;
    closeHandle (inHandle);
    closeOutput();

    if (createdPipe)
    {
        ::unlink (inFile.getFullPathName().toRawUTF8());
        ::unlink (outFile.getFullPathName().toRawUTF8());
        createdPipe = false;
    }

    input.clear();
    frameReader.reset();
    state = kStateNew;
    ended = false;

    // A fresh token for the next pipe; work posted for the old one finds its token closed.
    alive = std::make_shared<Alive>();
}

bool PipeConnection::startReading()
{
    stopRequested = false;

    try
    {
        reader = startReaderThread ([this] { readerLoop(); });
    }
    catch (const std::system_error& error)
    {
        // Near the process's task limit: this pipe is refused, the program and the other pipes go on.
        ProgramLog::error ("ERROR: PipeConnection: no thread to read the pipe " + pipeName + " ("
                           + juce::String (error.what()) + "); refusing it");
        return false;
    }

    return true;
}

std::thread PipeConnection::startReaderThread (std::function<void()> readingLoop)
{
    std::thread thread (std::move (readingLoop));
    nameThread (thread, "Pipe reader");
    return thread;
}

void PipeConnection::wakeReader()
{
    const juce::uint64 one = 1;

    if (wakeHandle >= 0)
        juce::ignoreUnused (::write (wakeHandle, &one, sizeof (one)));
}

bool PipeConnection::openOutput()
{
    const std::lock_guard<std::mutex> lock (outputLock);

    if (outHandle < 0)
        outHandle = openFifo (outFile, O_WRONLY);

    return outHandle >= 0;
}

void PipeConnection::closeOutput()
{
    const std::lock_guard<std::mutex> lock (outputLock);
    closeHandle (outHandle);
    queue.clear();
    queueOffset = 0;
}

//==============================================================================
bool PipeConnection::keepsPipeForNextPeer() const noexcept
{
    return createdPipe && lifetime == Lifetime::keptForNextPeer;
}

void PipeConnection::readerLoop()
{
    const bool endsWithPeer = createdPipe && ! keepsPipeForNextPeer();

    while (! stopRequested)
    {
        // A peer that fell too far behind or left (see writeMessage) is dropped here, where the input is handled.
        if (dropRequested.exchange (false))
        {
            dropPeer();

            if (! keepsPipeForNextPeer())
                break;
        }

        if (endsWithPeer && ! hasPeerArrived())
        {
            peerLost();
            break;
        }

        pollfd handles[3] = { { inHandle, POLLIN, 0 }, { wakeHandle, POLLIN, 0 }, { -1, POLLOUT, 0 } };
        {
            const std::lock_guard<std::mutex> lock (outputLock);
            const bool queued = queueOffset < queue.size();

            // A pipe that ends with its peer watches its writing end throughout: it reports an error once the
            // peer closed its reading end.
            if (queued || endsWithPeer)
                handles[2] = { outHandle, (short) (queued ? POLLOUT : 0), 0 };
        }

        if (::poll (handles, 3, 1000) < 0 && errno != EINTR)
            break;

        if (stopRequested)
            break;

        if ((handles[1].revents & POLLIN) != 0)
        {
            juce::uint64 count;
            juce::ignoreUnused (::read (wakeHandle, &count, sizeof (count)));
        }

        const auto outputEvents = handles[2].revents;

        if ((outputEvents & (POLLOUT | POLLERR | POLLHUP)) != 0)
        {
            const bool written = flushQueue();

            if (endsWithPeer && (! written || (outputEvents & POLLERR) != 0))
            {
                peerLost();
                break;
            }
        }

        if ((handles[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && ! readInput())
            break;
    }
}

// Reads what the peer wrote; false when this end stops reading.
bool PipeConnection::readInput()
{
    char buffer[65536];
    const auto count = ::read (inHandle, buffer, sizeof (buffer));

    if (count < 0)
        return errno == EAGAIN || errno == EINTR;

    if (count == 0)
    {
        peerLost();
        return keepsPipeForNextPeer();
    }

    // The creator opens its writing end once a peer has written: by then the peer reads its end.
    const int current = getState();

    if (createdPipe && (current == kStateWaitingForPeer || current == kStateSendFailed) && openOutput())
    {
        hadPeer = true;
        state = kStateConnected;
        connectionMade();
    }

    input.append (buffer, (size_t) count);
    size_t offset = 0;

    while (input.size() - offset >= messageHeaderSize)
    {
        const auto* header = input.data() + offset;
        const auto magic = juce::ByteOrder::littleEndianInt (header);
        const auto size = (size_t) juce::ByteOrder::littleEndianInt (header + 4);

        if (magic != magicNumber || size > maxMessageSize)
        {
            dropPeer();
            return keepsPipeForNextPeer();
        }

        if (input.size() - offset < messageHeaderSize + size)
            break;

        offset += messageHeaderSize;

        if (! handleMessageBytes (input.data() + offset, size))
        {
            dropPeer();
            return keepsPipeForNextPeer();
        }

        offset += size;

        if (stopRequested)
            return false;
    }

    input.erase (0, offset);
    return true;
}

// One message: its frame, if it completes one, is a response being waited for or goes to handleMessage.
bool PipeConnection::handleMessageBytes (const char* data, size_t size)
{
    PipeFrame frame;
    const auto result = frameReader.read (data, size, frame);

    if (result == PipeFrameReader::Result::tooLarge)
        return false;

    if (result != PipeFrameReader::Result::frame)
        return true;

    if (frame.kind == kPipeResponse && getState() == kStateWaitingForResponse)
    {
        {
            const std::lock_guard<std::mutex> lock (responseLock);
            lastResponse = frame;
            responseReady = true;
            state = kStateConnected;
        }
        responseArrived.notify_all();
        return true;
    }

    handleMessage (frame);
    return true;
}

// On a pipe that ends with its peer: true once the peer came, and until peerArrivalMs after the pipe was made. A
// peer that has not written by then but holds the reading end of "<name>_out" has come too.
bool PipeConnection::hasPeerArrived()
{
    if (hadPeer || juce::Time::getMillisecondCounter() - createdAtMs < (juce::uint32) peerArrivalMs)
        return true;

    if (! openOutput())
        return false;

    hadPeer = true;
    state = kStateConnected;
    connectionMade();
    return true;
}

void PipeConnection::peerLost()
{
    input.clear();
    frameReader.reset();

    // A fresh reading end forgets the hang-up, so the next peer can connect. It opens before the old one closes,
    // so a peer connecting meanwhile always finds a reader. The writing end stays open: closing it would hang up
    // on a next peer that already opened its reading end; a write nobody reads fails (EPIPE) and closes it.
    if (keepsPipeForNextPeer())
    {
        const int fresh = openFifo (inFile, O_RDONLY);
        closeHandle (inHandle);
        inHandle = fresh;
    }
    else if (createdPipe)
    {
        // The pipe ends with its peer: nothing more is read or written, and its FIFOs go at close.
        closeHandle (inHandle);
        closeOutput();
    }

    setPeerLost();
}

// A command waiting for its response gives up at once.
void PipeConnection::setPeerLost()
{
    {
        const std::lock_guard<std::mutex> lock (responseLock);
        state = kStateWaitingForPeer;
        ended = createdPipe && ! keepsPipeForNextPeer();
    }
    responseArrived.notify_all();
    connectionLost();
}

void PipeConnection::dropPeer()
{
    if (! keepsPipeForNextPeer())
    {
        peerLost();
        return;
    }

    // New FIFOs: the old peer's ends now lead to pipes nobody reads or writes.
    closeHandle (inHandle);
    closeOutput();
    input.clear();
    frameReader.reset();

    if (! openFifos())
        closeHandle (inHandle);

    setPeerLost();
}

bool PipeConnection::flushQueue()
{
    const std::lock_guard<std::mutex> lock (outputLock);

    while (outHandle >= 0 && queueOffset < queue.size())
    {
        const auto written = writeWithoutSignal (outHandle, queue.data() + queueOffset, queue.size() - queueOffset);

        if (written < 0)
        {
            if (errno == EAGAIN || errno == EINTR)
                return true;

            closeHandle (outHandle);
            queue.clear();
            queueOffset = 0;
            return false;
        }

        queueOffset += (size_t) written;
    }

    if (queueOffset == queue.size())
    {
        queue.clear();
        queueOffset = 0;
    }

    return true;
}

//==============================================================================
int PipeConnection::writeMessage (const juce::MemoryBlock& frameBytes)
{
    std::string message (messageHeaderSize, '\0');
    const auto magic = juce::ByteOrder::swapIfBigEndian (magicNumber);
    const auto size = juce::ByteOrder::swapIfBigEndian ((juce::uint32) frameBytes.getSize());
    std::memcpy (&message[0], &magic, 4);
    std::memcpy (&message[4], &size, 4);
    message.append (static_cast<const char*> (frameBytes.getData()), frameBytes.getSize());

    const std::lock_guard<std::mutex> lock (outputLock);
    const bool endsWithPeer = lifetime == Lifetime::endsWithPeer;

    // A pipe that ends with its peer opens its writing end once, when the peer comes.
    if (outHandle < 0 && ! endsWithPeer)
        outHandle = openFifo (outFile, O_WRONLY);

    if (outHandle < 0)
        return kPipeMessageNotSent;

    if (queue.size() - queueOffset + message.size() > maxQueuedBytes)
    {
        // The peer stopped reading: the reading thread drops it.
        closeHandle (outHandle);
        queue.clear();
        queueOffset = 0;
        dropRequested = true;
        wakeReader();
        return kPipeMessageNotSent;
    }

    size_t sent = 0;

    if (queueOffset == queue.size())
    {
        const auto written = writeWithoutSignal (outHandle, message.data(), message.size());

        if (written < 0 && errno != EAGAIN && errno != EINTR)
        {
            closeHandle (outHandle);

            // Nobody reads the pipe any more: one that ends with its peer ends.
            if (endsWithPeer)
            {
                dropRequested = true;
                wakeReader();
            }

            return kPipeMessageNotSent;
        }

        sent = written > 0 ? (size_t) written : 0;
    }

    if (sent < message.size())
    {
        queue.append (message, sent, std::string::npos);
        wakeReader();
    }

    return kPipeOK;
}

int PipeConnection::send (juce::int32 kind, juce::int32 code, const void* payload, juce::int32 firstLength,
                          juce::int32 secondLength, juce::int32 status, juce::int32 sequence, PipeFrame* response)
{
    const std::lock_guard<std::mutex> sending (sendLock);
    int result = kPipeOK;
    const int current = getState();

    if (current != kStateWaitingForPeer && current != kStateConnected)
    {
        result = kPipeNotOpen;
    }
    else if (firstLength < 0 || secondLength < 0
             || (juce::int64) firstLength + secondLength > (juce::int64) PipeFrame::maxPayloadSize)
    {
        result = kPipeMessageTooLarge;
    }
    else
    {
        PipeFrame frame;
        frame.kind = kind;
        frame.code = code;
        frame.status = status;
        frame.sequence = kind == kPipeResponse ? sequence : sequenceCounter++;

        if (payload != nullptr)
        {
            const auto* bytes = static_cast<const char*> (payload);
            frame.first = juce::MemoryBlock (bytes, (size_t) firstLength);
            frame.second = juce::MemoryBlock (bytes + firstLength, (size_t) secondLength);
        }
        else
        {
            frame.first.setSize ((size_t) firstLength, true);
            frame.second.setSize ((size_t) secondLength, true);
        }

        if (kind == kPipeCommand)
        {
            const std::lock_guard<std::mutex> lock (responseLock);
            responseReady = false;
            state = kStateWaitingForResponse;
        }

        result = writeMessage (frame.encode());

        if (result != kPipeOK)
        {
            state = kStateSendFailed;
        }
        else if (kind == kPipeCommand)
        {
            std::unique_lock<std::mutex> lock (responseLock);
            const bool ended = responseArrived.wait_for (
                lock, std::chrono::milliseconds (responseTimeoutMs),
                [this] { return responseReady || stopRequested.load() || getState() != kStateWaitingForResponse; });

            if (! responseReady)
                result = ended ? kPipeNotOpen : kPipeResponseTimeout;
            else if (lastResponse.sequence != frame.sequence)
                result = kPipeSequenceNumberMismatch;
            else if (lastResponse.code != code)
                result = kPipeCommandCodeMismatch;
            else if (response != nullptr)
                *response = lastResponse;
        }
    }

    if (result != kPipeOK)
        ProgramLog::error ("ERROR: PipeConnection::send() returnStatus = "
                           + juce::String (PipeFrame::statusName (result)) + ", type = " + PipeFrame::kindName (kind)
                           + ", code = " + PipeFrame::codeName (code));

    return result;
}

//==============================================================================
bool PipeConnection::runOnMessageThread (std::function<void()> function, ModelUse use)
{
    return runOnMessageThreadUntilDone (
        [work = std::move (function)] (std::function<void()> done)
        {
            work();
            done();
        },
        use);
}

bool PipeConnection::runOnMessageThreadUntilDone (std::function<void (std::function<void()> done)> function,
                                                  ModelUse use)
{
    struct Job
    {
        bool done = false;
        bool abandoned = false;
    };

    auto token = alive;
    auto job = std::make_shared<Job>();

    // Work left waiting by a pipe that closed is dropped with the pipe's token.
    auto run = [weakToken = std::weak_ptr<Alive> (token), job, work = std::move (function)]
    {
        const auto token = weakToken.lock();

        if (token == nullptr)
            return;

        {
            const std::lock_guard<std::mutex> lock (token->lock);

            if (token->closing || job->abandoned)
                return;
        }

        work (
            [token, job]
            {
                {
                    const std::lock_guard<std::mutex> lock (token->lock);
                    job->done = true;
                }
                token->changed.notify_all();
            });
    };

    // Pipe work waits while a session load runs, and work that may replace the session or ask the user also while a
    // prompt is open, so a client never re-enters the model half-way; the reading thread waits with it.
    // Work dropped unrun (its session replaced while it waited, say) ends the wait unanswered.
    auto dropped = [weakToken = std::weak_ptr<Alive> (token), job] (const juce::String&)
    {
        if (const auto held = weakToken.lock())
        {
            {
                const std::lock_guard<std::mutex> lock (held->lock);
                job->abandoned = true;
            }
            held->changed.notify_all();
        }
    };

    juce::MessageManager::callAsync (
        [owner = HeldWork::Owner (token), use, run = std::move (run), dropped = std::move (dropped)] {
            MixerServer::RunOrHold ({ run, dropped, {}, owner, use != ModelUse::readsOrSets, {}, false });
        });

    std::unique_lock<std::mutex> lock (token->lock);
    token->changed.wait (lock, [&] { return job->done || job->abandoned || token->closing; });

    if (! job->done)
        job->abandoned = true;

    return job->done;
}
