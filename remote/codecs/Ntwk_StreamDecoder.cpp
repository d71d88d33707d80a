/*
 * Turns received bytes into an ordered list of events, keeping undecoded bytes in one buffer with
 * an offset to the first of them. Each feed appends, then hands the rest to the codec for the
 * present mode; raw decoding may meet an HTTP upgrade, which switches the mode and makes feed go
 * round again. Replies go into the same list as messages, so both keep their stream order. A false
 * result passes up to the caller and means that the connection is to end. Call reset between
 * connections, since mode, fragments and offset carry over from one feed to the next.
 */
#include "Ntwk_StreamDecoder.h"

#include "remote/codecs/Ntwk_FramedCodec.h"
#include "remote/codecs/Ntwk_HttpCodec.h"
#include "remote/codecs/Ntwk_RawTextCodec.h"
#include "remote/codecs/Ntwk_WebSocket76Codec.h"
#include "remote/codecs/Ntwk_WebSocketCodec.h"

#include "platform/text/StringFromUTF8.h"

#include <utility>

namespace
{
// Room kept for the next bytes once everything received is decoded; a buffer that grew beyond it for a large
// message is given back, so an idle connection holds little.
constexpr size_t keptRoom = 4096;
} // namespace

size_t Ntwk_StreamDecoder::getHeldBytes() const noexcept
{
    // An empty buffer's room lies inside the object.
    const auto room = input.capacity() > std::string().capacity() ? input.capacity() : 0;
    return room + fragments.getSize();
}

bool Ntwk_StreamDecoder::hasUnfinishedInput() const noexcept
{
    // A fragmented message counts even when the buffer is empty, as its parts have moved to
    // fragments.
    return inputOffset < input.size() || inFragmentedMessage;
}

void Ntwk_StreamDecoder::reset (bool shouldBeRaw)
{
    rawMode = shouldBeRaw;
    mode = kNtwkModeRaw;
    std::string().swap (input);
    inputOffset = 0;
    fragments.reset();
    inFragmentedMessage = false;
    messageIsText = false;
    overLimit.clear();
}

bool Ntwk_StreamDecoder::feed (const char* data, size_t size, bool bigEndian, const OriginCheck& originAllowed,
                               std::vector<Event>& events)
{
    input.append (data, size);
    bool ok;

    if (! rawMode)
    {
        std::vector<juce::MemoryBlock> messages;
        size_t consumed = 0;
        ok = Ntwk_FramedCodec::decode (input.data() + inputOffset, input.size() - inputOffset, bigEndian, messages,
                                       consumed);
        inputOffset += consumed;
        addMessages (messages, events);

        if (ok)
            makeRoomForFrame (bigEndian);
        else
            overLimit = "a framed message over 64 MiB";
    }
    else
    {
        // A handshake changes the mode part-way; the bytes after it are read in the new mode.
        Ntwk_ConnectionMode modeBefore;

        do
        {
            modeBefore = mode;
            std::vector<juce::MemoryBlock> messages;
            size_t consumed = 0;
            // The pointer holds for the whole round: input changes only before the loop and after
            // it.
            const char* start = input.data() + inputOffset;
            const size_t available = input.size() - inputOffset;

            if (mode == kNtwkModeWebSocket)
                ok = decodeWebSocket (events);
            else if (mode == kNtwkModeWebSocket76)
            {
                ok = Ntwk_WebSocket76Codec::decode (start, available, messages, consumed);

                if (! ok)
                    overLimit = "a WebSocket frame over 1 MiB";
            }
            else
                ok = decodeRaw (originAllowed, events);

            // decodeWebSocket and decodeRaw move inputOffset themselves and leave consumed at 0;
            // only the revision 76 branch adds something here.
            inputOffset += consumed;
            addMessages (messages, events);
        } while (ok && mode != modeBefore);
    }

    if (inputOffset == input.size())
    {
        if (input.capacity() > keptRoom)
            std::string().swap (input);

        input.clear();
        inputOffset = 0;
    }
    else if (inputOffset > 65536 && inputOffset > input.size() / 2)
    {
        // Erasing moves the remaining bytes, so it waits until they are fewer than the decoded
        // ones: with 100000 of 150000 decoded, 50000 move; with 100000 of 300000 nothing does.
        input.erase (0, inputOffset);
        inputOffset = 0;
    }

    return ok;
}

// Makes room at once for all of the framed message under way, so that what it will take shows in getHeldBytes from
// its header on.
void Ntwk_StreamDecoder::makeRoomForFrame (bool bigEndian)
{
    // What decode left here is either under 8 bytes or a frame with a valid header. The decoded
    // bytes still in front count as well: at offset 100, a payload of 1000 reserves 1108.
    if (input.size() - inputOffset >= 8)
        input.reserve (inputOffset + 8 + Ntwk_FramedCodec::declaredSize (input.data() + inputOffset, bigEndian));
}

void Ntwk_StreamDecoder::addMessages (std::vector<juce::MemoryBlock>& messages, std::vector<Event>& events)
{
    for (auto& message : messages)
    {
        Event event;
        event.bytes = std::move (message);
        events.push_back (std::move (event));
    }
}

bool Ntwk_StreamDecoder::decodeWebSocket (std::vector<Event>& events)
{
    std::vector<Ntwk_WebSocketCodec::Frame> frames;
    size_t consumed = 0;
    const bool sizeOk =
        Ntwk_WebSocketCodec::decode (input.data() + inputOffset, input.size() - inputOffset, frames, consumed);
    inputOffset += consumed;

    // Frames ahead of an oversized one are handled first, so a Close among them ends the
    // connection with its own code instead of 1009. Frames after the one that ends the connection
    // are dropped.
    for (auto& frame : frames)
        if (! handleWebSocketFrame (frame, events))
            return false;

    if (sizeOk)
        return true;

    overLimit = "a WebSocket message over 1 MiB";
    return failWebSocket (Ntwk_WebSocketCodec::messageTooBig, events);
}

// False when the connection is to end: a Close from the peer, or a frame the protocol does not allow here.
bool Ntwk_StreamDecoder::handleWebSocketFrame (Ntwk_WebSocketCodec::Frame& frame, std::vector<Event>& events)
{
    using Codec = Ntwk_WebSocketCodec;
    const bool control = (frame.opcode & 0x8) != 0;
    // Opcodes 0 to 2 and 8 to 10 are known; 3 to 7 and 11 to 15 are reserved in RFC 6455.
    const bool known = frame.opcode <= Codec::binary || (frame.opcode >= Codec::close && frame.opcode <= Codec::pong);
    // A continuation needs a message under way, and a new text or binary frame must not interrupt
    // one. Control frames may come between fragments.
    const bool misplaced =
        frame.opcode == Codec::continuation ? ! inFragmentedMessage : (! control && inFragmentedMessage);

    // A client masks every frame it sends.
    if (! frame.masked || ! known || frame.reservedBits || misplaced
        || (control && (! frame.final || frame.payload.getSize() > 125)))
        return failWebSocket (Codec::protocolError, events);

    switch (frame.opcode)
    {
        // Leaves fragments and inFragmentedMessage alone, so a Ping in the middle of a message
        // does not disturb it.
        case Codec::ping:
            addWebSocketReply (Codec::encodeFrame (Codec::pong, frame.payload.getData(), frame.payload.getSize()),
                               events);
            return true;

        case Codec::pong: return true;

        case Codec::close:
        {
            // The reply carries the peer's status code back, as the protocol suggests; a code the peer may not
            // send, or a reason that is no UTF-8 text, fails the connection instead.
            const auto* payload = static_cast<const char*> (frame.payload.getData());
            const auto size = frame.payload.getSize();
            const auto* bytes = reinterpret_cast<const juce::uint8*> (payload);
            // The code is big-endian: bytes 0x03 0xE8 give 1000. An empty Close is allowed and
            // gives 0, while a single byte cannot hold a code and is refused below.
            const int code = size >= 2 ? (bytes[0] << 8) | bytes[1] : 0;

            if (size == 1 || (size >= 2 && ! Codec::isValidCloseCode (code)))
                return failWebSocket (Codec::protocolError, events);

            if (size > 2 && ! IsWellFormedUTF8 (payload + 2, size - 2))
                return failWebSocket (Codec::invalidText, events);

            addWebSocketReply (Codec::encodeClose (code), events);
            return false;
        }

        default: break;
    }

    // The limit is on the whole message: fragments of 600 KiB and 500 KiB each fit, but the second
    // is refused before it is appended.
    if (fragments.getSize() + frame.payload.getSize() > Codec::maxPayloadSize)
    {
        overLimit = "a WebSocket message over 1 MiB";
        return failWebSocket (Codec::messageTooBig, events);
    }

    // Continuation frames carry no type of their own, so the first frame's stays in force.
    if (frame.opcode != Codec::continuation)
        messageIsText = frame.opcode == Codec::text;

    // A message in one frame skips this block and keeps its payload where it is; the last fragment
    // is appended like the others and then takes over the joined bytes.
    if (! frame.final || inFragmentedMessage)
    {
        fragments.append (frame.payload.getData(), frame.payload.getSize());
        inFragmentedMessage = ! frame.final;

        if (! frame.final)
            return true;

        frame.payload = std::move (fragments);
        // Makes the next message start from size 0, whatever the move left behind.
        fragments.reset();
    }

    // Text must be UTF-8 as a whole: a character may be split between fragments.
    if (messageIsText
        && ! IsWellFormedUTF8 (static_cast<const char*> (frame.payload.getData()), frame.payload.getSize()))
        return failWebSocket (Codec::invalidText, events);

    frame.payload.append ("", 1); // the NUL that ends every message handed up
    Event event;
    event.bytes = std::move (frame.payload);
    events.push_back (std::move (event));
    return true;
}

bool Ntwk_StreamDecoder::failWebSocket (int closeCode, std::vector<Event>& events)
{
    addWebSocketReply (Ntwk_WebSocketCodec::encodeClose (closeCode), events);
    return false;
}

void Ntwk_StreamDecoder::addWebSocketReply (const std::string& frame, std::vector<Event>& events)
{
    Event reply;
    reply.kind = Event::reply;
    reply.bytes.append (frame.data(), frame.size());
    // An event's mode is raw by default, so the present one has to be set or the reply would
    // announce a change of framing.
    reply.mode = mode;
    events.push_back (std::move (reply));
}

bool Ntwk_StreamDecoder::decodeRaw (const OriginCheck& originAllowed, std::vector<Event>& events)
{
    // An upgrade ends the loop by changing the mode; feed then reads what follows with the new
    // codec.
    while (inputOffset < input.size() && mode == kNtwkModeRaw)
    {
        std::vector<juce::MemoryBlock> messages;
        size_t consumed = 0;
        const auto status =
            Ntwk_RawTextCodec::decode (input.data() + inputOffset, input.size() - inputOffset, messages, consumed);
        inputOffset += consumed;
        addMessages (messages, events);

        if (status == Ntwk_RawTextCodec::tooLarge)
        {
            overLimit = "a message over 1 MiB";
            return false;
        }

        if (status == Ntwk_RawTextCodec::needMore)
            return true;

        bool needMore = false;

        if (! decodeHttpRequest (originAllowed, events, needMore))
            return false;

        // An unfinished request leaves inputOffset where it was; without this return the loop
        // would read the same bytes for ever.
        if (needMore)
            return true;
    }

    return true;
}

bool Ntwk_StreamDecoder::decodeHttpRequest (const OriginCheck& originAllowed, std::vector<Event>& events,
                                            bool& needMore)
{
    const char* data = input.data() + inputOffset;
    const size_t available = input.size() - inputOffset;
    Ntwk_HttpCodec::Request request;
    size_t consumed = 0;
    const auto status = Ntwk_HttpCodec::decode (data, available, request, consumed);

    if (status == Ntwk_HttpCodec::needMore)
    {
        needMore = true;
        return true;
    }

    if (status == Ntwk_HttpCodec::tooLarge)
    {
        overLimit = "an HTTP header over 64 KiB";
        return refuseHttp (Ntwk_HttpCodec::tooLargeReply, events);
    }

    bool hasKey, hasKey1, hasKey2, hasOrigin, hasHost;
    const auto key = Ntwk_HttpCodec::headerValue (request.lines, "Sec-WebSocket-Key:", hasKey);
    const auto key1 = Ntwk_HttpCodec::headerValue (request.lines, "Sec-WebSocket-Key1:", hasKey1);
    const auto key2 = Ntwk_HttpCodec::headerValue (request.lines, "Sec-WebSocket-Key2:", hasKey2);
    const bool revision76 = request.upgrade && hasKey1 && hasKey2;

    // A revision 76 upgrade carries 8 more bytes after its header.
    if (revision76 && available - consumed < 8)
    {
        // No event has been added and nothing consumed yet, so the request is decoded again, and
        // reported once, when the 8 bytes are there.
        needMore = true;
        return true;
    }

    Event event;
    event.kind = Event::httpRequest;
    event.keepAlive = request.keepAlive;
    // An upgrade is reported with isGet false, since its answer is made here and is not a page.
    event.isGet = request.isGet && ! request.upgrade;
    event.path = request.path;
    events.push_back (std::move (event));
    inputOffset += consumed;

    // Only pages are served: any other method is answered, and the connection closes as after a page.
    if (! request.upgrade)
        return request.method == "GET" || refuseHttp (Ntwk_HttpCodec::methodNotAllowedReply, events);

    const auto origin = Ntwk_HttpCodec::headerValue (request.lines, "Origin:", hasOrigin);
    const auto host = Ntwk_HttpCodec::headerValue (request.lines, "Host:", hasHost);

    if (hasOrigin && ! originAllowed (origin))
        return refuseHttp ("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n", events);

    std::string answer;

    if (revision76)
    {
        answer = Ntwk_WebSocket76Codec::handshakeReply (origin, host, key1, key2, input.data() + inputOffset);
        // Steps over the 8 bytes just used, which would otherwise be read as the start of a frame.
        inputOffset += 8;
        mode = kNtwkModeWebSocket76;
    }
    else if (key.isNotEmpty())
    {
        bool hasVersion;
        const auto version = Ntwk_HttpCodec::headerValue (request.lines, "Sec-WebSocket-Version:", hasVersion);

        // A missing version comes back empty and is refused as well.
        if (version.trim() != "13")
            return refuseHttp (Ntwk_HttpCodec::upgradeRequiredReply, events);

        answer = Ntwk_WebSocketCodec::handshakeReply (key);
        mode = kNtwkModeWebSocket;
    }
    else
    {
        return true;
    }

    Event reply;
    reply.kind = Event::reply;
    reply.bytes.append (answer.data(), answer.size());
    // Set after the mode has changed, so the receiver learns the new framing along with the
    // handshake.
    reply.mode = mode;
    reply.fromWebPage = hasOrigin;
    events.push_back (std::move (reply));
    return true;
}

// Adds the answer that refuses a request, after which the connection ends; false.
bool Ntwk_StreamDecoder::refuseHttp (const std::string& answer, std::vector<Event>& events)
{
    Event refusal;
    refusal.kind = Event::reply;
    refusal.bytes.append (answer.data(), answer.size());
    // Refusals come before a mode change, so this is still raw.
    refusal.mode = mode;
    events.push_back (std::move (refusal));
    return false;
}
