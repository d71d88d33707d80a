#pragma once

#include "remote/codecs/Ntwk_ConnectionMode.h"
#include "remote/codecs/Ntwk_WebSocketCodec.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>

/** Cuts the byte stream a connection receives into what it carries, in order, through the codec of its
    current wire form: framed messages, or on a raw connection NUL-ended text, HTTP requests and, after an
    upgrade, WebSocket frames of either revision. Bytes of an unfinished message wait for the next feed.
    No input or output of its own: the connection writes the replies and hands up the messages.

    On an RFC 6455 WebSocket, a message sent in fragments is handed up once whole; a Ping is answered with a Pong
    of its payload and a Close with a Close of its code, after which the connection ends; an unmasked frame, an
    unknown opcode, reserved bits, a misplaced fragment or a Close with a code a peer may not send end the
    connection with a Close of code 1002, a text message or close reason that is no UTF-8 with 1007, a message
    over the size limit with 1009. Binary messages are read as text ones.

    What it holds of a message under way (its bytes so far, all that a framed header declares, the fragments of a
    WebSocket message) is told by getHeldBytes, so that one budget can bound it on every connection. */
class Ntwk_StreamDecoder
{
public:
    /** One thing the stream carried. */
    struct Event
    {
        enum Kind
        {
            message,     ///< bytes: a message to hand up
            httpRequest, ///< an HTTP request: keepAlive, and path when isGet
            reply        ///< bytes: an upgrade's answer to write at once; mode: the framing from now on
        };

        Kind kind = message;
        juce::MemoryBlock bytes;
        juce::String path;
        bool isGet = false;
        bool keepAlive = false;
        Ntwk_ConnectionMode mode = kNtwkModeRaw;
        bool fromWebPage = false; ///< reply: the upgrade it answers presented an Origin (a page in a browser)
    };

    Ntwk_StreamDecoder() = default;

    /** Tells whether a WebSocket page of an origin may connect. */
    using OriginCheck = std::function<bool (const juce::String& origin)>;

    /** Starts over for a new connection: raw text when rawMode is true, else framed. */
    void reset (bool rawMode);

    /** Decodes the bytes after those fed before, adding what they complete to events. Framed headers are read
        in the given byte order. False when the peer must be disconnected (a size limit, or an upgrade from an
        origin the check refuses); an HTTP header over its limit and a refused upgrade end with their refusal as
        the last event. The events before it still count. */
    bool feed (const char* data, size_t size, bool bigEndian, const OriginCheck& originAllowed,
               std::vector<Event>& events);

    /** What went over a size limit when feed last refused the peer for it ("a message over 1 MiB"); empty when it
        did not. */
    const juce::String& getOverLimit() const noexcept { return overLimit; }

    /** True while part of a message (or of an HTTP request's header) has come and the rest has not. */
    bool hasUnfinishedInput() const noexcept;

    /** The memory the decoder holds for what it has not decoded yet: its buffer, whose room a framed header's
        declared size is made at once, and the fragments of a WebSocket message. */
    size_t getHeldBytes() const noexcept;

private:
    bool decodeRaw (const OriginCheck& originAllowed, std::vector<Event>& events);
    bool decodeHttpRequest (const OriginCheck& originAllowed, std::vector<Event>& events, bool& needMore);
    bool refuseHttp (const std::string& answer, std::vector<Event>& events);
    void makeRoomForFrame (bool bigEndian);
    bool decodeWebSocket (std::vector<Event>& events);
    bool handleWebSocketFrame (Ntwk_WebSocketCodec::Frame& frame, std::vector<Event>& events);
    void addWebSocketReply (const std::string& frame, std::vector<Event>& events);
    bool failWebSocket (int closeCode, std::vector<Event>& events);
    void addMessages (std::vector<juce::MemoryBlock>& messages, std::vector<Event>& events);

    bool rawMode = false;
    Ntwk_ConnectionMode mode = kNtwkModeRaw;
    std::string input; // bytes received but not yet decoded, from inputOffset on
    size_t inputOffset = 0;
    juce::MemoryBlock fragments; // the fragments so far of a WebSocket message sent in several frames
    bool inFragmentedMessage = false;
    bool messageIsText = false; // the message under way began with a text frame, so it must be UTF-8
    juce::String overLimit;
};
