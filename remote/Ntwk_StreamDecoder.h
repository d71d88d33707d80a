#pragma once

#include "remote/Ntwk_ConnectionMode.h"
#include "remote/Ntwk_WebSocketCodec.h"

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

    A framed message under way holds what its header declares out of one budget that all connections share,
    maxFramesInProgress, from its header until it is whole: a header that would take the budget past it is over
    a limit, so that many peers announcing large messages together cannot take the memory a few may. */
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
    };

    /** The bytes that the framed messages under way on all connections may declare together. */
    static constexpr size_t maxFramesInProgress = size_t (128) << 20;

    Ntwk_StreamDecoder() = default;
    /** Gives back what a framed message under way held of the budget. */
    ~Ntwk_StreamDecoder();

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

    /** The current framing of a raw connection. */
    Ntwk_ConnectionMode getMode() const noexcept { return mode; }

    /** True while the header of a framed message has come and its payload has not all come. */
    bool hasFrameInProgress() const noexcept { return budgetHeld > 0; }

    /** What the framed messages under way on all connections hold of the budget now. */
    static size_t getFramesInProgress() noexcept;

private:
    bool decodeRaw (const OriginCheck& originAllowed, std::vector<Event>& events);
    bool decodeHttpRequest (const OriginCheck& originAllowed, std::vector<Event>& events, bool& needMore);
    bool holdFrameInProgress (bool bigEndian);
    bool refuseHttp (const std::string& answer, std::vector<Event>& events);
    bool decodeWebSocket (std::vector<Event>& events);
    bool handleWebSocketFrame (Ntwk_WebSocketCodec::Frame& frame, std::vector<Event>& events);
    void addWebSocketReply (const std::string& frame, std::vector<Event>& events);
    bool failWebSocket (int closeCode, std::vector<Event>& events);
    void addMessages (std::vector<juce::MemoryBlock>& messages, std::vector<Event>& events);

    bool rawMode = false;
    Ntwk_ConnectionMode mode = kNtwkModeRaw;
    std::string input; // bytes received but not yet decoded, from inputOffset on
    size_t inputOffset = 0;
    size_t budgetHeld = 0;       // what the framed message under way holds of the shared budget
    juce::MemoryBlock fragments; // the fragments so far of a WebSocket message sent in several frames
    bool inFragmentedMessage = false;
    bool messageIsText = false; // the message under way began with a text frame, so it must be UTF-8
};
