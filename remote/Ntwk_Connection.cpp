#include "Ntwk_Connection.h"

#include "remote/Ntwk_NetworkID.h"
#include "remote/Ntwk_StreamSocket.h"
#include "remote/Ntwk_StringFromUTF8.h"
#include "remote/Ntwk_Timing.h"

#include <juce_cryptography/juce_cryptography.h>
#include <libwebsockets.h>

#include <cstdio>
#include <cstring>
#include <poll.h>

namespace
{
const char* const webSocketGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

juce::uint32 readUInt32 (const char* bytes, bool bigEndianOrder)
{
    const auto* b = reinterpret_cast<const juce::uint8*> (bytes);

    if (bigEndianOrder)
        return ((juce::uint32) b[0] << 24) | ((juce::uint32) b[1] << 16) | ((juce::uint32) b[2] << 8) | b[3];

    return ((juce::uint32) b[3] << 24) | ((juce::uint32) b[2] << 16) | ((juce::uint32) b[1] << 8) | b[0];
}

void appendUInt32 (std::string& out, juce::uint32 value, bool bigEndianOrder)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((char) (value >> (bigEndianOrder ? 24 - 8 * i : 8 * i)));
}

// The number of a revision 76 key: its digits divided by its spaces; 0 for an unusable key.
juce::uint64 webSocket76KeyNumber (const juce::String& value)
{
    juce::uint64 number = 0;
    int digits = 0, spaces = 0;

    for (auto p = value.getCharPointer(); ! p.isEmpty(); ++p)
    {
        if (*p >= '0' && *p <= '9')
        {
            if (++digits > 19)
                return 0;

            number = number * 10 + (juce::uint64) (*p - '0');
        }
        else if (*p == ' ')
        {
            ++spaces;
        }
    }

    if (digits == 0 || spaces == 0)
        return 0;

    if (number % (juce::uint64) spaces != 0)
    {
        std::fprintf (stderr, "nonzero handshake remainder\n");
        return 0;
    }

    return number / (juce::uint64) spaces;
}

// The value of the last header line that starts with the name; a line counts only with ": " after its start.
juce::String headerValue (const juce::StringArray& lines, const char* name, bool& found)
{
    juce::String value;
    found = false;

    for (const auto& line : lines)
    {
        const int separator = line.indexOf (": ");

        if (separator >= 1 && line.startsWith (name))
        {
            value = line.substring (separator + 2);
            found = true;
        }
    }

    return value;
}

bool anyLineEquals (const juce::StringArray& lines, const char* text)
{
    for (const auto& line : lines)
        if (line.equalsIgnoreCase (text))
            return true;

    return false;
}

// The end of an HTTP request's header: a blank line, or a NUL as raw-text peers end their messages.
size_t findHeaderEnd (const char* data, size_t size, size_t& terminatorLength)
{
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] == 0)
        {
            terminatorLength = 1;
            return i;
        }

        if (data[i] != '\n')
            continue;

        if (i + 1 < size && data[i + 1] == '\n')
        {
            terminatorLength = 2;
            return i;
        }

        if (i + 2 < size && data[i + 1] == '\r' && data[i + 2] == '\n')
        {
            terminatorLength = 3;
            return i;
        }
    }

    return std::string::npos;
}
} // namespace

//==============================================================================
Ntwk_Connection::Ntwk_Connection()
    : alive (std::make_shared<Alive>())
{
    alive->connection = this;
}

Ntwk_Connection::~Ntwk_Connection()
{
    alive->connection = nullptr;
    stopReading();
}

bool Ntwk_Connection::connectToSocket (const juce::String& hostName, int port, int timeoutMs)
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopReading();

    auto newSocket = Ntwk_StreamSocket::connect (hostName, port, timeoutMs);

    if (newSocket == nullptr)
        return false;

    start (std::move (newSocket), true);
    return true;
}

void Ntwk_Connection::startAccepted (std::unique_ptr<Ntwk_StreamSocket> acceptedSocket)
{
    JUCE_ASSERT_MESSAGE_THREAD
    stopReading();
    start (std::move (acceptedSocket), false);
}

void Ntwk_Connection::disconnect()
{
    stopReading();
}

void Ntwk_Connection::start (std::unique_ptr<Ntwk_StreamSocket> newSocket, bool isOutgoingConnection)
{
    {
        const std::lock_guard<std::mutex> lock (writeLock);
        socket = std::move (newSocket);
        outgoingQueue.clear();
        outgoingOffset = 0;
        writeFailed = false;
    }

    input.clear();
    inputOffset = 0;
    mode = kNtwkModeRaw;
    httpKeepAlive = false;
    outgoing = isOutgoingConnection;
    rawMode = isRawMode();
    connected = true;

    const auto readerGeneration = ++generation;

    // Reading starts once the owner knows of the connection, so nothing it says comes before that.
    post (readerGeneration,
          [readerGeneration] (Ntwk_Connection& c)
          {
              const DeletionGuard guard (c);
              c.connectionMade();

              if (! guard.connectionWasDeleted() && c.generation.load() == readerGeneration && c.connected)
              {
                  c.reading = true;
                  c.watchSocket();
              }
          });
}

void Ntwk_Connection::stopReading()
{
    unwatchSocket();
    reading = false;
    reports.clear();
    ++generation;
    stopTimer (httpIdleTimerID);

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

//==============================================================================
// The socket is registered with the message loop for reading, and for writing only while output waits, so an
// idle connection costs nothing. Called with or without the write lock; it takes none.
void Ntwk_Connection::watchSocket()
{
    const int handle = socket != nullptr ? socket->getHandle() : -1;
    const bool writes = outgoingOffset < outgoingQueue.size();

    if (! reading || handle < 0 || (handle == watchedHandle && writes == watchingWrites))
        return;

    unwatchSocket();
    watchedHandle = handle;
    watchingWrites = writes;

    // The loop may still call a callback it took before the socket was unregistered: the token finds out
    // whether the connection still exists and still reads that socket.
    juce::LinuxEventLoop::registerFdCallback (
        handle,
        [token = alive, handle] (int)
        {
            if (auto* connection = token->connection.load(); connection != nullptr && connection->watchedHandle == handle)
                connection->socketReady();
        },
        (short) (POLLIN | (writes ? POLLOUT : 0)));
}

void Ntwk_Connection::unwatchSocket()
{
    if (watchedHandle >= 0)
        juce::LinuxEventLoop::unregisterFdCallback (watchedHandle);

    watchedHandle = -1;
    watchingWrites = false;
}

void Ntwk_Connection::socketReady()
{
    const auto readerGeneration = generation.load();
    bool ok;

    {
        const std::lock_guard<std::mutex> lock (writeLock);
        ok = ! writeFailed;
    }

    if (ok)
        ok = flushQueue();

    if (ok)
    {
        collectingReports = true;
        ok = readAndHandle (readerGeneration);
        collectingReports = false;
    }

    if (ok)
        watchSocket();
    else
        closeAfterFailure();

    runReports();
}

// The peer closed, broke a limit or could not be written to: the connection closes and is reported lost after
// what it said before.
void Ntwk_Connection::closeAfterFailure()
{
    if (! connected)
        return;

    unwatchSocket();

    {
        const std::lock_guard<std::mutex> lock (writeLock);
        socket->close();
        connected = false;
        outgoingQueue.clear();
        outgoingOffset = 0;
    }

    const auto wasCollecting = std::exchange (collectingReports, true);
    post (generation.load(), [] (Ntwk_Connection& c) { c.connectionLost(); });
    collectingReports = wasCollecting;
}

void Ntwk_Connection::runReports()
{
    // A report may delete the connection, or open a modal loop in which another read runs the next ones.
    const DeletionGuard guard (*this);

    while (! reports.empty())
    {
        auto report = std::move (reports.front());
        reports.pop_front();
        report (*this);

        if (guard.connectionWasDeleted())
            return;
    }
}

template <typename Function>
void Ntwk_Connection::post (juce::uint32 readerGeneration, Function&& function)
{
    if (collectingReports)
    {
        reports.emplace_back (
            [readerGeneration, function = std::forward<Function> (function)] (Ntwk_Connection& c) mutable
            {
                if (c.generation.load() == readerGeneration)
                    function (c);
            });
        return;
    }

    juce::MessageManager::callAsync (
        [token = alive, readerGeneration, function = std::forward<Function> (function)]() mutable
        {
            auto* connection = token->connection.load();

            if (connection != nullptr && connection->generation.load() == readerGeneration)
                function (*connection);
        });
}

void Ntwk_Connection::deliver (juce::uint32 readerGeneration, const char* payload, size_t size, bool appendNul)
{
    juce::MemoryBlock message (payload, size);

    if (appendNul)
        message.append ("", 1);

    post (readerGeneration, [message] (Ntwk_Connection& c) { c.messageReceived (message); });
}

bool Ntwk_Connection::readAndHandle (juce::uint32 readerGeneration)
{
    char buffer[65536];
    const int count = socket->read (buffer, rawMode ? 4000 : (int) sizeof (buffer));

    if (count == -1)
        return true;

    if (count <= 0)
        return false;

    input.append (buffer, (size_t) count);

    bool ok;

    if (! rawMode)
    {
        ok = handleFramedInput (readerGeneration);
    }
    else
    {
        // A handshake changes the mode part-way; the bytes after it are read in the new mode.
        int modeBefore;

        do
        {
            modeBefore = mode;
            ok = modeBefore == kNtwkModeWebSocket     ? handleWebSocketInput (readerGeneration)
                 : modeBefore == kNtwkModeWebSocket76 ? handleWebSocket76Input (readerGeneration)
                                                      : handleRawInput (readerGeneration);
        } while (ok && mode != modeBefore);
    }

    if (inputOffset == input.size())
    {
        input.clear();
        inputOffset = 0;
    }
    else if (inputOffset > 65536 && inputOffset > input.size() / 2)
    {
        input.erase (0, inputOffset);
        inputOffset = 0;
    }

    return ok;
}

//==============================================================================
bool Ntwk_Connection::handleFramedInput (juce::uint32 readerGeneration)
{
    const bool bigEndianOrder = bigEndian;

    while (input.size() - inputOffset >= 8)
    {
        const char* header = input.data() + inputOffset;
        const auto magic = readUInt32 (header, bigEndianOrder);
        const auto size = (juce::int32) readUInt32 (header + 4, bigEndianOrder);

        if (magic != magicNumber || size <= 0)
        {
            inputOffset += 8;
            continue;
        }

        if ((size_t) size > maxFramedMessageSize)
            return false;

        if (input.size() - inputOffset < 8 + (size_t) size)
            break;

        deliver (readerGeneration, header + 8, (size_t) size, false);
        inputOffset += 8 + (size_t) size;
    }

    return true;
}

bool Ntwk_Connection::handleRawInput (juce::uint32 readerGeneration)
{
    static const char httpStart[] = "GET ";

    while (inputOffset < input.size() && mode == kNtwkModeRaw)
    {
        const char* data = input.data() + inputOffset;
        const size_t available = input.size() - inputOffset;
        // An HTTP request starts with "GET "; fewer bytes that could still become one wait for more.
        if (available < 4 && std::memcmp (data, httpStart, available) == 0
            && std::memchr (data, 0, available) == nullptr)
            return true;

        if (available >= 4 && std::memcmp (data, httpStart, 4) == 0)
        {
            bool needMore = false;

            if (! handleHTTPRequest (readerGeneration, needMore))
                return false;

            if (needMore)
                return true;

            continue;
        }

        const auto* nul = static_cast<const char*> (std::memchr (data, 0, available));

        if (nul == nullptr)
            return available <= maxRawMessageSize;

        const auto length = (size_t) (nul - data) + 1;

        if (length > maxRawMessageSize)
            return false;

        deliver (readerGeneration, data, length, false);
        inputOffset += length;
    }

    return true;
}

bool Ntwk_Connection::handleWebSocketInput (juce::uint32 readerGeneration)
{
    while (input.size() - inputOffset >= 2)
    {
        const auto* frame = reinterpret_cast<const juce::uint8*> (input.data() + inputOffset);
        const size_t available = input.size() - inputOffset;
        const bool masked = (frame[1] & 0x80) != 0;
        juce::uint64 length = frame[1] & 0x7f;
        size_t header = 2;

        if (length == 126)
        {
            if (available < 4)
                break;

            length = ((juce::uint64) frame[2] << 8) | frame[3];
            header = 4;
        }
        else if (length == 127)
        {
            if (available < 10)
                break;

            length = 0;

            for (int i = 0; i < 8; ++i)
                length = (length << 8) | frame[2 + i];

            header = 10;
        }

        if (length > maxRawMessageSize)
            return false;

        const size_t maskOffset = header;

        if (masked)
            header += 4;

        if (available < header + length)
            break;

        std::string payload (reinterpret_cast<const char*> (frame + header), (size_t) length);

        if (masked)
            for (size_t i = 0; i < payload.size(); ++i)
                payload[i] = (char) (payload[i] ^ frame[maskOffset + (i & 3)]);

        deliver (readerGeneration, payload.data(), payload.size(), true);
        inputOffset += header + (size_t) length;
    }

    return true;
}

bool Ntwk_Connection::handleWebSocket76Input (juce::uint32 readerGeneration)
{
    while (inputOffset < input.size())
    {
        const char* data = input.data() + inputOffset;
        const size_t available = input.size() - inputOffset;
        const auto* start = static_cast<const char*> (std::memchr (data, 0x00, available));

        if (start == nullptr)
        {
            inputOffset = input.size();
            break;
        }

        inputOffset += (size_t) (start - data);
        const size_t remaining = input.size() - inputOffset;
        const auto* end = static_cast<const char*> (std::memchr (start + 1, 0xff, remaining - 1));

        if (end == nullptr)
            return remaining <= maxRawMessageSize;

        const auto length = (size_t) (end - start - 1);

        if (length > 0)
            deliver (readerGeneration, start + 1, length, true);

        inputOffset += length + 2;
    }

    return true;
}

//==============================================================================
bool Ntwk_Connection::handleHTTPRequest (juce::uint32 readerGeneration, bool& needMore)
{
    const char* data = input.data() + inputOffset;
    const size_t available = input.size() - inputOffset;
    size_t terminatorLength = 0;
    const auto headerEnd = findHeaderEnd (data, available, terminatorLength);

    if (headerEnd == std::string::npos)
    {
        needMore = true;
        return available <= maxRawMessageSize;
    }

    auto lines = juce::StringArray::fromTokens (Ntwk_StringFromUTF8 (data, headerEnd), "\r\n", "");
    lines.removeEmptyStrings (false);

    size_t consumed = headerEnd + terminatorLength;
    httpKeepAlive = anyLineEquals (lines, "Connection: keep-alive");

    if (anyLineEquals (lines, "Upgrade: WebSocket"))
    {
        if (! answerWebSocketHandshake (lines, data + consumed, available - consumed, consumed, needMore))
            return false;

        if (! needMore)
            inputOffset += consumed;

        return true;
    }

    inputOffset += consumed;

    if (lines.isEmpty())
        return true;

    auto tokens = juce::StringArray::fromTokens (lines[0], " \t\r\n", "\"");
    tokens.removeEmptyStrings (false);

    if (tokens.size() >= 2 && tokens[0] == "GET")
    {
        post (readerGeneration,
              [path = tokens[1]] (Ntwk_Connection& c)
              {
                  const auto token = c.alive;
                  const auto requestGeneration = c.generation.load();
                  c.httpGet (path);

                  // The owner may have dropped the connection while answering.
                  if (token->connection.load() != &c || c.generation.load() != requestGeneration)
                      return;

                  const auto& timing = Ntwk_Timing::get();
                  c.stopTimer (httpIdleTimerID);
                  c.startTimer (httpIdleTimerID, c.httpKeepAlive ? timing.httpKeepAliveIdleMs : timing.httpIdleMs);
              });
    }

    return true;
}

bool Ntwk_Connection::answerWebSocketHandshake (const juce::StringArray& lines, const char* afterRequest,
                                                size_t available, size_t& consumed, bool& needMore)
{
    bool hasKey, hasKey1, hasKey2, hasOrigin, hasHost;
    const auto key = headerValue (lines, "Sec-WebSocket-Key:", hasKey);
    const auto key1 = headerValue (lines, "Sec-WebSocket-Key1:", hasKey1);
    const auto key2 = headerValue (lines, "Sec-WebSocket-Key2:", hasKey2);
    const auto origin = headerValue (lines, "Origin:", hasOrigin);
    const auto host = headerValue (lines, "Host:", hasHost);
    const bool revision76 = hasKey1 && hasKey2;

    if (revision76 && available < 8)
    {
        needMore = true;
        return true;
    }

    const bool allowed = ! hasOrigin || isAllowedWebSocketOrigin (origin);
    const std::lock_guard<std::mutex> lock (writeLock);

    if (! allowed)
    {
        static const char refusal[] = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n";
        juce::ignoreUnused (writeBytes (refusal, sizeof (refusal) - 1));
        return false;
    }

    if (revision76)
    {
        const auto answer = computeWebSocket76Answer (key1, key2, afterRequest);
        consumed += 8;

        auto reply = juce::String ("HTTP/1.1 101 Switching Protocols\r\n"
                                   "Upgrade: websocket\r\n"
                                   "Connection: Upgrade\r\n")
                     + "Sec-WebSocket-Origin: " + origin + "\r\n" + "Sec-WebSocket-Location: ws://" + host
                     + "/\r\n\r\n";
        std::string bytes (reply.toRawUTF8(), reply.getNumBytesAsUTF8());
        bytes.append (static_cast<const char*> (answer.getData()), answer.getSize());

        writeBytes (bytes.data(), bytes.size());
        mode = kNtwkModeWebSocket76;
        return true;
    }

    if (key.isEmpty())
        return true;

    const auto reply = "HTTP/1.1 101 Switching Protocols\r\n"
                       "Upgrade: websocket\r\n"
                       "Connection: Upgrade\r\n"
                       "Sec-WebSocket-Accept: "
                       + computeWebSocketAccept (key) + "\r\n\r\n";
    writeBytes (reply.toRawUTF8(), reply.getNumBytesAsUTF8());
    mode = kNtwkModeWebSocket;
    return true;
}

//==============================================================================
bool Ntwk_Connection::sendMessage (const juce::MemoryBlock& message)
{
    const auto* bytes = static_cast<const char*> (message.getData());
    const size_t size = message.getSize();
    const size_t text = size > 0 ? size - 1 : 0; // the message without its NUL

    std::string framed;
    const std::lock_guard<std::mutex> lock (writeLock);

    if (! rawMode)
    {
        framed.reserve (8 + size);
        appendUInt32 (framed, magicNumber, bigEndian);
        appendUInt32 (framed, (juce::uint32) size, bigEndian);
        framed.append (bytes, size);
    }
    else if (mode == kNtwkModeRaw)
    {
        return writeBytes (bytes, size);
    }
    else if (mode == kNtwkModeWebSocket76)
    {
        framed.push_back ((char) 0x00);
        framed.append (bytes, text);
        framed.push_back ((char) 0xff);
    }
    else
    {
        framed.push_back ((char) 0x81);

        if (text <= 125)
        {
            framed.push_back ((char) text);
        }
        else if (text <= 65535)
        {
            framed.push_back ((char) 126);
            framed.push_back ((char) (text >> 8));
            framed.push_back ((char) text);
        }
        else
        {
            framed.push_back ((char) 127);

            for (int shift = 56; shift >= 0; shift -= 8)
                framed.push_back ((char) ((juce::uint64) text >> shift));
        }

        framed.append (bytes, text);
    }

    return writeBytes (framed.data(), framed.size());
}

bool Ntwk_Connection::sendHTTPReply (const juce::MemoryBlock& body)
{
    auto header = juce::String ("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: ")
                  + juce::String ((juce::int64) body.getSize()) + "\r\n";

    if (httpKeepAlive)
        header << "Connection: keep-alive\r\n";

    header << "\r\n";

    std::string reply (header.toRawUTF8(), header.getNumBytesAsUTF8());
    reply.append (static_cast<const char*> (body.getData()), body.getSize());

    const std::lock_guard<std::mutex> lock (writeLock);
    return writeBytes (reply.data(), reply.size());
}

// Called with the write lock held.
bool Ntwk_Connection::writeBytes (const void* data, size_t size)
{
    if (socket == nullptr || socket->getHandle() < 0 || ! connected || writeFailed)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    const size_t pending = outgoingQueue.size() - outgoingOffset;

    if (pending == 0)
    {
        const int written = socket->write (bytes, (int) size);

        if (written < 0)
        {
            failWrites();
            return false;
        }

        bytes += written;
        size -= (size_t) written;

        if (size == 0)
            return true;
    }

    if (pending + size > maxQueuedBytes)
    {
        failWrites();
        return false;
    }

    outgoingQueue.append (bytes, size);
    watchSocket();
    return true;
}

// Called with the write lock held: the connection is closed and reported lost once the current work is done.
void Ntwk_Connection::failWrites()
{
    writeFailed = true;
    post (generation.load(),
          [] (Ntwk_Connection& c)
          {
              c.closeAfterFailure();
              c.runReports();
          });
}

bool Ntwk_Connection::flushQueue()
{
    const std::lock_guard<std::mutex> lock (writeLock);

    while (outgoingOffset < outgoingQueue.size())
    {
        const int written = socket->write (outgoingQueue.data() + outgoingOffset,
                                           (int) std::min (outgoingQueue.size() - outgoingOffset, (size_t) 1 << 20));

        if (written < 0)
        {
            writeFailed = true;
            return false;
        }

        if (written == 0)
            return true;

        outgoingOffset += (size_t) written;
    }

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
    post (generation.load(), [] (Ntwk_Connection& c) { c.connectionLost(); });
}

//==============================================================================
juce::String Ntwk_Connection::computeWebSocketAccept (const juce::String& key)
{
    const auto text = (key + webSocketGuid).toStdString();
    unsigned char digest[20];
    lws_SHA1 (reinterpret_cast<const unsigned char*> (text.data()), text.size(), digest);

    char encoded[64] = {};
    lws_b64_encode_string (reinterpret_cast<const char*> (digest), (int) sizeof (digest), encoded,
                           (int) sizeof (encoded));
    return juce::String (encoded);
}

juce::MemoryBlock Ntwk_Connection::computeWebSocket76Answer (const juce::String& key1, const juce::String& key2,
                                                             const void* key3)
{
    std::string challenge;
    appendUInt32 (challenge, (juce::uint32) webSocket76KeyNumber (key1), true);
    appendUInt32 (challenge, (juce::uint32) webSocket76KeyNumber (key2), true);
    challenge.append (static_cast<const char*> (key3), 8);

    return juce::MD5 (challenge.data(), challenge.size()).getRawChecksumData();
}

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
