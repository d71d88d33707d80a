/*
 * Checks the codecs that turn messages into wire bytes and back, and the stream decoder that
 * changes between them while bytes arrive. The round trip runs the message codecs through one pair
 * of function types, and the caller keeps the bytes a decoder did not consume. Further tests
 * compare exact bytes, size limits and refusals. The later tests feed Ntwk_StreamDecoder, which
 * holds unfinished input itself, and write its events as text, so one expected string covers both
 * content and order. Streams are fed in several chunk sizes, because the result must not depend on
 * where the bytes are cut.
 */
#include "remote/codecs/Ntwk_FramedCodec.h"
#include "remote/codecs/Ntwk_HttpCodec.h"
#include "remote/codecs/Ntwk_RawTextCodec.h"
#include "remote/codecs/Ntwk_StreamDecoder.h"
#include "remote/codecs/Ntwk_WebSocket76Codec.h"
#include "remote/codecs/Ntwk_WebSocketCodec.h"

#include <gtest/gtest.h>
#include <juce_cryptography/juce_cryptography.h>

#include <functional>

using namespace std::string_literals;

namespace
{
// Takes the length from the block, not from a NUL, so embedded and closing NULs stay in the string
// and count in comparisons.
std::string text (const juce::MemoryBlock& block)
{
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// Messages as the command writer makes them: text ending in one NUL, across every length form of the codecs.
std::vector<std::string> sampleMessages()
{
    // The s suffix keeps the closing NUL, which a plain literal would lose on conversion. The
    // third text holds bytes that are no valid UTF-8, which these codecs must pass on unchanged.
    // No sample holds 0xff, the byte that ends a revision 76 frame.
    std::vector<std::string> messages { "set /a 1\0"s, "x\0"s, "\xc3\xa9t\xc3\xa9 \x80\x01\0"s };

    // The WebSocket form leaves out the NUL, so its payload has exactly these lengths: 125 is the
    // last to fit the short length byte, 126 to 65535 take two further bytes, and 65536 is the
    // first to need eight.
    for (const size_t length : { 125, 126, 127, 65535, 65536, 70000 })
        messages.push_back (std::string (length, 'm') + '\0');

    return messages;
}

using Encoder = std::function<std::string (const std::string&)>;
using Decoder = std::function<bool (const char*, size_t, std::vector<juce::MemoryBlock>&, size_t&)>;

// Feeds the bytes to a decoder in chunks of the given size, keeping what it leaves for the next chunk.
std::vector<std::string> decodeInChunks (const Decoder& decode, const std::string& bytes, size_t chunk)
{
    // The chunk size must not be zero, or the loop below would not advance.
    std::vector<std::string> result;
    std::string pending;

    for (size_t start = 0; start < bytes.size(); start += chunk)
    {
        // The decoder sees the unconsumed rest together with the new chunk, so a message cut in
        // two is offered again from its beginning.
        pending += bytes.substr (start, chunk);
        std::vector<juce::MemoryBlock> messages;
        size_t consumed = 0;
        EXPECT_TRUE (decode (pending.data(), pending.size(), messages, consumed));
        // The count is relative to the start of pending. Without this erase the same messages
        // would be decoded again with the next chunk.
        pending.erase (0, consumed);

        for (const auto& message : messages)
            result.push_back (text (message));
    }

    // Samples end with a whole message, so any rest means that a decoder consumed too little.
    EXPECT_TRUE (pending.empty()) << pending.size() << " bytes left undecoded";
    return result;
}

// Brings codecs with different signatures to one form. The decoder returns true while the stream
// may go on, appends whole messages to the vector and sets the count of bytes used.
struct CodecCase
{
    const char* name;
    Encoder encode;
    Decoder decode;
};

std::vector<CodecCase> codecCases()
{
    std::vector<CodecCase> cases;

    // The byte order is captured by value, because the functions are called after this loop has
    // ended.
    for (const bool bigEndian : { false, true })
        cases.push_back ({ bigEndian ? "framed, big-endian" : "framed, little-endian",
                           [bigEndian] (const std::string& m)
                           { return Ntwk_FramedCodec::encode (m.data(), m.size(), bigEndian); },
                           [bigEndian] (const char* d, size_t s, std::vector<juce::MemoryBlock>& out, size_t& used)
                           { return Ntwk_FramedCodec::decode (d, s, bigEndian, out, used); } });

    // This decoder returns a status instead of a bool. Running out of input is the normal end of a
    // call, even when messages were found, so needMore maps to true, and a request or an oversized
    // text maps to false.
    cases.push_back ({ "raw text", [] (const std::string& m) { return Ntwk_RawTextCodec::encode (m.data(), m.size()); },
                       [] (const char* d, size_t s, std::vector<juce::MemoryBlock>& out, size_t& used)
                       { return Ntwk_RawTextCodec::decode (d, s, out, used) == Ntwk_RawTextCodec::needMore; } });
    cases.push_back ({ "WebSocket",
                       [] (const std::string& m) { return Ntwk_WebSocketCodec::encode (m.data(), m.size()); },
                       [] (const char* d, size_t s, std::vector<juce::MemoryBlock>& out, size_t& used)
                       {
                           // This codec hands up frames, not messages, so the adapter turns each
                           // one into a message itself.
                           std::vector<Ntwk_WebSocketCodec::Frame> frames;
                           const bool ok = Ntwk_WebSocketCodec::decode (d, s, frames, used);

                           for (auto& frame : frames)
                           {
                               EXPECT_TRUE (frame.final && frame.opcode == Ntwk_WebSocketCodec::text);
                               // Appends one byte, the NUL of the empty literal. The encoder
                               // leaves the closing NUL out of the payload, and without it here
                               // the result would not equal the sample.
                               frame.payload.append ("", 1);
                               out.push_back (std::move (frame.payload));
                           }

                           return ok;
                       } });
    // The revision 76 decoder already has the signature of Decoder and puts the NUL back itself,
    // so it needs no adapter.
    cases.push_back ({ "WebSocket revision 76",
                       [] (const std::string& m) { return Ntwk_WebSocket76Codec::encode (m.data(), m.size()); },
                       Ntwk_WebSocket76Codec::decode });
    return cases;
}
} // namespace

TEST (Ntwk_CodecTest, EveryWireFormGivesBackWhatItEncodedHoweverTheBytesArrive)
{
    const auto messages = sampleMessages();

    for (const auto& codec : codecCases())
    {
        // All samples go into one stream, so chunks also run across the border between two
        // messages.
        std::string stream;

        for (const auto& message : messages)
            stream += codec.encode (message);

        // One byte at a time cuts at every position, 7 is shorter than the eight-byte framed
        // header, 4000 splits the long samples, and the last size delivers everything at once. The
        // casts give the list a single element type.
        for (const size_t chunk : { (size_t) 1, (size_t) 7, (size_t) 4000, stream.size() })
            EXPECT_TRUE (decodeInChunks (codec.decode, stream, chunk) == messages) << codec.name << ", chunk " << chunk;
    }
}

TEST (Ntwk_CodecTest, WireFormsAreWrittenAsTheProtocolsHaveThem)
{
    // The header is four magic bytes and a four-byte size, both in the chosen byte order. The size
    // counts the NUL: "ab" and its NUL make 3.
    EXPECT_EQ (Ntwk_FramedCodec::encode ("ab\0", 3, false), "\x2c\x9e\xb4\xf2\x03\0\0\0ab\0"s);
    // The literal is split because a hex escape takes all hex digits that follow: "\x03ab" would
    // be read as one character.
    EXPECT_EQ (Ntwk_FramedCodec::encode ("ab\0", 3, true), "\xf2\xb4\x9e\x2c\0\0\0\x03"
                                                           "ab\0"s);
    // A zero byte opens the frame and 0xff closes it. The message's own NUL is not sent.
    EXPECT_EQ (Ntwk_WebSocket76Codec::encode ("ab\0", 3), "\0ab\xff"s);
    EXPECT_EQ (Ntwk_WebSocketCodec::encode ("ab\0", 3), "\x81\x02"
                                                        "ab"s);
    // A message of nothing but its NUL becomes a frame with an empty payload.
    EXPECT_EQ (Ntwk_WebSocketCodec::encode ("\0", 1), "\x81\x00"s);
    // The 201 bytes are 200 letters and the NUL that c_str supplies. The payload is 200 = 0x00c8,
    // written in two bytes after the marker 0x7e.
    EXPECT_EQ (Ntwk_WebSocketCodec::encode (std::string (200, 'a').c_str(), 201).substr (0, 4), "\x81\x7e\x00\xc8"s);
    // A payload of 65536 = 0x10000 no longer fits two bytes, so 0x7f announces eight, highest
    // first, ending in 01 00 00.
    EXPECT_EQ (Ntwk_WebSocketCodec::encode (std::string (65536, 'a').c_str(), 65537).substr (0, 10),
               "\x81\x7f\0\0\0\0\0\x01\0\0"s);
}

// Goes through the codecs one by one. The message list and the consumed count are shared by the
// blocks, so the list is cleared wherever its size is checked again.
TEST (Ntwk_CodecTest, DecodersSkipNoiseAndRefuseOversizedDeclarations)
{
    std::vector<juce::MemoryBlock> messages;
    size_t used = 0;

    // A header without the magic number and one of size zero are dropped, eight bytes each.
    const auto framed = "\x78\x56\x34\x12\x04\0\0\0"s + Ntwk_FramedCodec::encode ("", 0, false)
                        + Ntwk_FramedCodec::encode ("ok\0", 3, false);
    EXPECT_TRUE (Ntwk_FramedCodec::decode (framed.data(), framed.size(), false, messages, used));
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (text (messages[0]), "ok\0"s);
    // Skipped headers count as consumed too: 8 + 8 for the dropped ones and 8 + 3 for "ok", 27
    // bytes in all.
    EXPECT_EQ (used, framed.size());

    // Joins a valid big-endian magic number to a declared size of 0x04000001 = 67108865. The
    // header alone must be enough to refuse it, since none of the content is there.
    const auto huge = Ntwk_FramedCodec::encode ("", 0, true).substr (0, 4) + "\x04\0\0\x01"s;
    EXPECT_FALSE (Ntwk_FramedCodec::decode (huge.data(), huge.size(), true, messages, used));

    // A masked client frame is unmasked; a frame declaring more than the limit ends the connection.
    const unsigned char mask[4] = { 0x37, 0xfa, 0x21, 0x3d };
    // The second byte, 0x83, is the mask bit 0x80 plus the length 3. The four mask bytes stand
    // between the length and the payload.
    std::string masked = "\x81\x83"s + std::string (reinterpret_cast<const char*> (mask), 4);

    for (int i = 0; i < 3; ++i)
        masked.push_back ((char) ("abc"[i] ^ mask[i]));

    std::vector<Ntwk_WebSocketCodec::Frame> unmasked;
    EXPECT_TRUE (Ntwk_WebSocketCodec::decode (masked.data(), masked.size(), unmasked, used));
    ASSERT_EQ (unmasked.size(), 1u);
    // The payload comes back without a closing NUL. Adding one is left to the caller of this
    // codec.
    EXPECT_EQ (text (unmasked[0].payload), "abc"s);

    // The eight length bytes give 0x100001 = 1048577. No payload follows, so the refusal rests on
    // the declared length.
    const auto tooLong = "\x81\x7f\0\0\0\0\0\x10\0\x01"s;
    EXPECT_FALSE (Ntwk_WebSocketCodec::decode (tooLong.data(), tooLong.size(), unmasked, used));

    // Revision 76: bytes before a frame are skipped and an empty frame hands up nothing.
    messages.clear();
    // The parts are four bytes of noise, an empty frame of two bytes, the frame "hi" of four bytes
    // and the beginning of a frame that is not closed.
    const auto frames = "junk\0\xff\0hi\xff\0par"s;
    EXPECT_TRUE (Ntwk_WebSocket76Codec::decode (frames.data(), frames.size(), messages, used));
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (text (messages[0]), "hi\0"s);
    // The count stops at 4 + 2 + 4 = 10. The open frame stays with the caller, including its zero
    // byte, without which the rest would later be skipped as noise.
    EXPECT_EQ (frames.substr (used), "\0par"s);

    // This form declares no length, so the limit must act on the bytes that have gathered without
    // a closing 0xff.
    const auto endless = "\0"s + std::string (Ntwk_WebSocket76Codec::maxFrameSize, 'x');
    EXPECT_FALSE (Ntwk_WebSocket76Codec::decode (endless.data(), endless.size(), messages, used));

    // Raw text: an unfinished message over the limit ends the connection, and decoding stops at a request.
    const std::string longText (Ntwk_RawTextCodec::maxMessageSize + 1, 'x');
    EXPECT_EQ (Ntwk_RawTextCodec::decode (longText.data(), longText.size(), messages, used),
               Ntwk_RawTextCodec::tooLarge);

    messages.clear();
    const auto mixed = "a\0GET / HTTP/1.0\r\n\r\n"s;
    EXPECT_EQ (Ntwk_RawTextCodec::decode (mixed.data(), mixed.size(), messages, used), Ntwk_RawTextCodec::httpRequest);
    // Only "a" and its NUL are consumed. The request stays in the buffer from its first letter,
    // ready for the HTTP codec.
    EXPECT_EQ (used, 2u);

    // Two letters may still become "GET " or an ordinary message, so the decoder must wait and
    // consume nothing.
    const auto* partial = "GE";
    EXPECT_EQ (Ntwk_RawTextCodec::decode (partial, 2, messages, used), Ntwk_RawTextCodec::needMore);
    EXPECT_EQ (used, 0u);
}

TEST (Ntwk_CodecTest, HttpRequestsAreReadWhenTheirHeaderIsComplete)
{
    // The consumed count covers the header and its end mark, not what follows. The flags and the
    // path are compared only for complete requests.
    struct Case
    {
        std::string bytes;
        Ntwk_HttpCodec::Status status;
        size_t consumed;
        bool isGet, keepAlive, upgrade;
        const char* path;
    };

    const Case cases[] = {
        { "GET /page HTTP/1.1\r\nConnection: Keep-Alive\r\n\r\nrest", Ntwk_HttpCodec::complete, 46, true, true, false,
          "/page" },
        { "GET \"/a b\" HTTP/1.0\n\n", Ntwk_HttpCodec::complete, 21, true, false, false, "\"/a b\"" },
        { "GET /x\0after"s, Ntwk_HttpCodec::complete, 7, true, false, false, "/x" },
        { "GET /chat HTTP/1.1\r\nupgrade: websocket\r\n\r\n", Ntwk_HttpCodec::complete, 42, true, false, true,
          "/chat" },
        { "GET\r\n\r\n", Ntwk_HttpCodec::complete, 7, false, false, false, "" },
        { "GET /page HTTP/1.1\r\nHost: x\r\n", Ntwk_HttpCodec::needMore, 0, false, false, false, "" },
        { "GET " + std::string (Ntwk_HttpCodec::maxRequestSize, 'a'), Ntwk_HttpCodec::tooLarge, 0, false, false, false,
          "" },
    };

    for (const auto& c : cases)
    {
        Ntwk_HttpCodec::Request request;
        // Starts at a value that no case expects, so a decoder that leaves the count unset on
        // needMore or tooLarge is noticed.
        size_t consumed = 99;
        // Keeps the failure output short, since one case is longer than the request limit.
        const auto shown = c.bytes.substr (0, 40);
        EXPECT_EQ (Ntwk_HttpCodec::decode (c.bytes.data(), c.bytes.size(), request, consumed), c.status) << shown;
        EXPECT_EQ (consumed, c.consumed) << shown;

        if (c.status == Ntwk_HttpCodec::complete)
        {
            EXPECT_EQ (request.isGet, c.isGet) << shown;
            EXPECT_EQ (request.keepAlive, c.keepAlive) << shown;
            EXPECT_EQ (request.upgrade, c.upgrade) << shown;
            EXPECT_EQ (request.path, c.path) << shown;
        }
    }

    EXPECT_EQ (Ntwk_HttpCodec::encodeReply ("hi", 2, true),
               "HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\nConnection: keep-alive\r\n\r\nhi");

    // Of two lines with the same name the last one counts. "Origin:x" has no space after the colon
    // and is not found, and the nameless line must do no harm.
    const juce::StringArray lines { "Host: a", "Origin:x", "Host: b", ": c" };
    bool found = false;
    EXPECT_EQ (Ntwk_HttpCodec::headerValue (lines, "Host:", found), "b");
    EXPECT_TRUE (found);
    EXPECT_EQ (Ntwk_HttpCodec::headerValue (lines, "Origin:", found), "");
    // The flag was true from the call before, so this also shows that a failed search resets it.
    EXPECT_FALSE (found);
}

TEST (Ntwk_CodecTest, WebSocketAnswersFromThePublishedSampleKeys)
{
    EXPECT_EQ (Ntwk_WebSocketCodec::computeAccept ("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");

    // The arguments are the two key texts and the eight bytes that follow the request header. The
    // answer is 16 raw bytes, which happen to be readable here.
    const auto answer = Ntwk_WebSocket76Codec::computeAnswer ("4 @1  46546xW%0l 1 5", "12998 5 Y3 1  .P00", "^n:ds[4U");
    EXPECT_EQ (answer.toString(), "8jKS'y:G*Co,Wxa-");

    // Unusable keys count as zero; the answer is still made.
    testing::internal::CaptureStderr();
    // The first key has no digits. The second has the digits 123 and two spaces, and 123 / 2
    // leaves a remainder of 1, which makes it unusable and accounts for the single line on stderr.
    const auto fromZeros = Ntwk_WebSocket76Codec::computeAnswer ("no digits", "1 2 3", "12345678");
    EXPECT_EQ (testing::internal::GetCapturedStderr(), "nonzero handshake remainder\n");
    // The digest is taken over two four-byte numbers, both zero here, followed by the eight bytes
    // as they came.
    const char zeros[16] = { 0, 0, 0, 0, 0, 0, 0, 0, '1', '2', '3', '4', '5', '6', '7', '8' };
    EXPECT_EQ (fromZeros, juce::MD5 (zeros, sizeof (zeros)).getRawChecksumData());
}

namespace
{
// What a raw stream decodes to, fed in chunks of the given size, written one event per line.
std::string decodeStream (const std::string& bytes, size_t chunk, bool& ok)
{
    Ntwk_StreamDecoder decoder;
    // True starts the decoder in the form that reads raw text and HTTP. With false it reads framed
    // messages.
    decoder.reset (true);
    std::vector<Ntwk_StreamDecoder::Event> events;
    const auto originAllowed = [] (const juce::String& origin) { return origin != "http://evil"; };
    // Set here whatever the caller passed in, because the loop condition reads it.
    ok = true;

    // Stops at the first refused chunk, as a closed connection would, but the events gathered up
    // to then are still written out. The last chunk may be shorter than the others.
    for (size_t start = 0; start < bytes.size() && ok; start += chunk)
        ok = decoder.feed (bytes.data() + start, std::min (chunk, bytes.size() - start), false, originAllowed, events);

    std::string result;

    // Messages keep their NUL in the text. A request that is not to be served as a page shows "-"
    // for its path. A reply shows its mode and 12 bytes, just enough for "HTTP/1.1 101".
    for (const auto& event : events)
    {
        if (event.kind == Ntwk_StreamDecoder::Event::message)
            result += "message " + text (event.bytes) + "\n";
        else if (event.kind == Ntwk_StreamDecoder::Event::httpRequest)
            result += "request " + (event.isGet ? event.path : juce::String ("-")).toStdString()
                      + (event.keepAlive ? " keep-alive" : "") + "\n";
        else
            result += "reply " + std::to_string (event.mode) + " " + text (event.bytes).substr (0, 12) + "\n";
    }

    return result;
}
} // namespace

TEST (Ntwk_CodecTest, AHeaderOfManyShortLinesIsReadUpToItsLimitAndRefusedBeyondIt)
{
    // The header ends at the first of the two line feeds, so its size is that of the text before them.
    std::string header = "GET /p HTTP/1.1";
    // The request line counts as the first line.
    size_t lineCount = 1;

    // Each pass adds three bytes and one line, and runs only if the result stays within the limit.
    while (header.size() + 3 <= Ntwk_HttpCodec::maxRequestSize)
    {
        header += "\r\na";
        ++lineCount;
    }

    // Fills the zero to two bytes still missing, so the header has exactly the largest allowed
    // size and one more letter is too many.
    header.append (Ntwk_HttpCodec::maxRequestSize - header.size(), 'b');
    const auto atLimit = header + "\n\n";
    const auto overLimit = header + "b\n\n";

    Ntwk_HttpCodec::Request request;
    size_t consumed = 0;
    ASSERT_EQ (Ntwk_HttpCodec::decode (atLimit.data(), atLimit.size(), request, consumed), Ntwk_HttpCodec::complete);
    EXPECT_EQ (consumed, atLimit.size());
    // No line may be dropped or merged, however many there are.
    EXPECT_EQ ((size_t) request.lines.size(), lineCount);
    EXPECT_EQ (request.path, "/p");

    EXPECT_EQ (Ntwk_HttpCodec::decode (overLimit.data(), overLimit.size(), request, consumed),
               Ntwk_HttpCodec::tooLarge);
    // The count held the size of the accepted header, so the refusal must have set it back to
    // zero.
    EXPECT_EQ (consumed, 0u);

    for (const size_t chunk : { (size_t) 4000, overLimit.size() })
    {
        bool ok = true;
        // The refusal is a reply without a request event before it, and the text after the header
        // must not come out as a message.
        EXPECT_EQ (decodeStream (overLimit + "set /never\0"s, chunk, ok), "reply 0 HTTP/1.1 431\n") << chunk;
        EXPECT_FALSE (ok);
    }
}

TEST (Ntwk_CodecTest, AStreamChangesWireFormAtTheUpgradeWhereverTheBytesAreCut)
{
    // 0x87 is the mask bit plus the length 7, the size of "get /b " with its space.
    const auto frame = "\x81\x87\0\0\0\0get /b "s; // masked, as a client's frames are, with a mask of zeros
    // One stream passes through all stages: a raw message, a page request after which raw reading
    // goes on, an upgrade, and two frames. The frames contain "get /b", which must now be read as
    // payload.
    const auto stream = "set /a 1\0"s + "GET /p HTTP/1.1\r\nConnection: keep-alive\r\n\r\n"
                        + "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                          "Sec-WebSocket-Version: 13\r\n\r\n"
                        + frame + frame;
    // The upgrade shows as "request -" although its method is GET, because it is not served as a
    // page. Mode 2 in the reply stands for the current WebSocket form, and its messages gain a
    // closing NUL.
    const auto expected = "message set /a 1\0\nrequest /p keep-alive\nrequest -\nreply 2 HTTP/1.1 101\n"
                          "message get /b \0\nmessage get /b \0\n"s;

    // The eight bytes after the empty line belong to the handshake, so the reply has to wait for
    // them and the first frame begins only after them.
    const auto revision76 = "GET /ws HTTP/1.1\r\nUpgrade: WebSocket\r\nSec-WebSocket-Key1: 1 2\r\n"
                            "Sec-WebSocket-Key2: 3 4\r\n\r\n12345678"s
                            + Ntwk_WebSocket76Codec::encode ("hi\0", 3);
    // This origin is the one decodeStream turns down. The request also lacks a version line, yet
    // the answer is 403 and not 426, so the origin is checked first.
    const auto refused = "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nOrigin: http://evil\r\nSec-WebSocket-Key: k\r\n\r\n"
                         "set /never\0"s;

    for (const size_t chunk : { (size_t) 1, (size_t) 2, (size_t) 5, (size_t) 4000 })
    {
        bool ok = false;
        EXPECT_EQ (decodeStream (stream, chunk, ok), expected) << "chunk " << chunk;
        EXPECT_TRUE (ok);

        EXPECT_EQ (decodeStream (revision76, chunk, ok), "request -\nreply 1 HTTP/1.1 101\nmessage hi\0\n"s) << chunk;
        EXPECT_TRUE (ok);

        EXPECT_EQ (decodeStream (refused, chunk, ok), "request -\nreply 0 HTTP/1.1 403\n") << chunk;
        EXPECT_FALSE (ok);
    }
}

TEST (Ntwk_CodecTest, RequestsThatAreNoPageOrWebSocketAreAnsweredAndEndTheConnection)
{
    // The version line brings its own line end, so an empty one leaves just the line feed pair
    // that closes the header. After an accepted upgrade the text behind it is read as a frame: its
    // second byte, "e" = 0x65, declares 101 bytes, so the frame stays unfinished and yields
    // neither a message nor an error.
    const auto upgrade = [] (const std::string& versionLine) {
        return "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nSec-WebSocket-Key: k\r\n" + versionLine + "\r\nset /never\0"s;
    };

    const struct
    {
        std::string bytes;
        std::string expected;
        bool staysOpen;
    } cases[] = {
        // Methods other than GET get their answer; the connection closes as after a page.
        { "HEAD / HTTP/1.1\r\nHost: x\r\n\r\nset /never\0"s, "request -\nreply 0 HTTP/1.1 405\n", false },
        { "POST /mixer_0 HTTP/1.1\r\nContent-Length: 3\r\n\r\nabc"s, "request -\nreply 0 HTTP/1.1 405\n", false },
        { "OPTIONS * HTTP/1.1\r\n\r\n"s, "request -\nreply 0 HTTP/1.1 405\n", false },
        { "DELETE /x HTTP/1.1\r\n\r\n"s, "request -\nreply 0 HTTP/1.1 405\n", false },
        // Commands are lower case: these are messages, as are texts that only begin like a method.
        { "post / {}\0PUT\0P\0"s, "message post / {}\0\nmessage PUT\0\nmessage P\0\n"s, true },
        // A WebSocket upgrade speaks version 13 only.
        { upgrade ("Sec-WebSocket-Version: 8\r\n"), "request -\nreply 0 HTTP/1.1 426\n", false },
        { upgrade (""), "request -\nreply 0 HTTP/1.1 426\n", false },
        { upgrade ("Sec-WebSocket-Version: 13\r\n"), "request -\nreply 2 HTTP/1.1 101\n", true },
    };

    for (const auto& c : cases)
        for (const size_t chunk : { (size_t) 1, (size_t) 3, (size_t) 4000 })
        {
            bool ok = false;
            EXPECT_EQ (decodeStream (c.bytes, chunk, ok), c.expected) << c.bytes.substr (0, 30) << ", chunk " << chunk;
            EXPECT_EQ (ok, c.staysOpen) << c.bytes.substr (0, 30) << ", chunk " << chunk;
        }

    // The stream tests see only the first 12 bytes of a reply, so the header lines that tell the
    // client what is accepted are checked here.
    EXPECT_NE (Ntwk_HttpCodec::methodNotAllowedReply.find ("\r\nAllow: GET\r\n"), std::string::npos);
    EXPECT_NE (Ntwk_HttpCodec::upgradeRequiredReply.find ("\r\nSec-WebSocket-Version: 13\r\n"), std::string::npos);
}

namespace
{
// A frame as a client sends it: masked, with the first byte (flags and opcode) given.
std::string clientFrame (int firstByte, const std::string& payload)
{
    std::string frame (1, (char) firstByte);
    // The mask bytes are all different and not zero, so a decoder that skipped the unmasking or
    // shifted the mask would yield other text.
    const char mask[4] = { 0x11, 0x22, 0x33, 0x44 };

    if (payload.size() <= 125)
    {
        frame.push_back ((char) (0x80 | payload.size()));
    }
    else
    {
        // Anything over 125 bytes uses the eight-byte length, even where two bytes would do.
        frame.push_back ((char) (0x80 | 127));

        // Writes the highest byte first: 300000 = 0x0493e0 becomes five zero bytes, then 04 93 e0.
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back ((char) ((juce::uint64) payload.size() >> shift));
    }

    frame.append (mask, 4);

    // The mask repeats every four bytes, so payload byte 5 uses mask byte 1.
    for (size_t i = 0; i < payload.size(); ++i)
        frame.push_back ((char) (payload[i] ^ mask[i & 3]));

    return frame;
}

// What a WebSocket stream decodes to after its upgrade: messages as text, the frames to send back in hex.
std::string decodeWebSocket (const std::string& frames, size_t chunk, bool& ok)
{
    const auto upgrade =
        "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nSec-WebSocket-Key: k\r\nSec-WebSocket-Version: 13\r\n\r\n"s;
    Ntwk_StreamDecoder decoder;
    decoder.reset (true);
    std::vector<Ntwk_StreamDecoder::Event> events;
    const auto originAllowed = [] (const juce::String&) { return true; };
    ok = decoder.feed (upgrade.data(), upgrade.size(), false, originAllowed, events);
    // Drops the request and the 101 reply of the handshake, so the result holds only what the
    // frames cause.
    events.clear();

    for (size_t start = 0; start < frames.size() && ok; start += chunk)
        ok =
            decoder.feed (frames.data() + start, std::min (chunk, frames.size() - start), false, originAllowed, events);

    std::string result;

    // After the upgrade, whatever is not a message is a frame to send back. Group size 0 writes
    // the hex digits without spaces.
    for (const auto& event : events)
        if (event.kind == Ntwk_StreamDecoder::Event::message)
            result += "message " + text (event.bytes) + "\n";
        else
            result += "send "
                      + juce::String::toHexString (event.bytes.getData(), (int) event.bytes.getSize(), 0).toStdString()
                      + "\n";

    return result;
}
} // namespace

TEST (Ntwk_CodecTest, WebSocketControlFramesAreAnsweredAndFragmentsMakeOneMessage)
{
    const auto get = clientFrame (0x81, "get /a");
    // First bytes: 0x01 is text with more to come, 0x89 a whole Ping, 0x00 a middle part and 0x80
    // the last part. The Ping has to be answered at once without disturbing the message around it.
    const auto fragmentedGet = clientFrame (0x01, "get /mixer_0/") + clientFrame (0x89, "in between")
                               + clientFrame (0x00, "input_0/Name") + clientFrame (0x80, "/value");
    // Just over half the limit: one such fragment is allowed, but two together exceed it.
    const auto big = std::string (Ntwk_WebSocketCodec::maxPayloadSize / 2 + 1, 'x');

    struct Case
    {
        const char* name;
        std::string frames;
        std::string expected;
        bool staysOpen;
    };

    // Replies are unmasked. 8a 02 6869 is a Pong with the two bytes "hi", and 88 02 is a Close
    // with a code: 03e8 = 1000 for a normal end, 03ea = 1002 for a protocol error, 03ef = 1007 for
    // bad text and 03f1 = 1009 for a message too big. A Close is answered with its code but
    // without its reason.
    const Case cases[] = {
        { "a Ping is answered with its payload", clientFrame (0x89, "hi") + get, "send 8a026869\nmessage get /a\0\n"s,
          true },
        { "an empty Ping", clientFrame (0x89, ""), "send 8a00\n", true },
        { "fragments with a Ping between them", fragmentedGet + get,
          "send 8a0a696e206265747765656e\nmessage get /mixer_0/input_0/Name/value\0\nmessage get /a\0\n"s, true },
        { "a binary message reads as text", clientFrame (0x82, "get /b"), "message get /b\0\n"s, true },
        { "a Pong is ignored", clientFrame (0x8a, "x") + get, "message get /a\0\n"s, true },
        { "a Close is answered with its code, and nothing after it is read",
          get + clientFrame (0x88, "\x03\xe8"s + "bye") + get, "message get /a\0\nsend 880203e8\n"s, false },
        { "a Close without a code", clientFrame (0x88, ""), "send 8800\n", false },
        { "an unknown opcode", clientFrame (0x83, "get /a") + get, "send 880203ea\n", false },
        { "a reserved bit", clientFrame (0xc1, "get /a"), "send 880203ea\n", false },
        { "a continuation with no message begun", clientFrame (0x80, "get /a"), "send 880203ea\n", false },
        { "a new message inside a fragmented one", clientFrame (0x01, "get") + get, "send 880203ea\n", false },
        { "a fragmented Ping", clientFrame (0x09, "hi"), "send 880203ea\n", false },
        { "a Ping over 125 bytes", clientFrame (0x89, std::string (126, 'p')), "send 880203ea\n", false },
        { "fragments over the message limit", clientFrame (0x01, big) + clientFrame (0x80, big), "send 880203f1\n",
          false },
        // A client masks every frame.
        { "an unmasked frame", "\x81\x06get /a"s, "send 880203ea\n", false },
        // Text is UTF-8 as a whole, whatever the fragments; binary messages may hold any bytes.
        { "a character split between fragments", clientFrame (0x01, "get /\xc3") + clientFrame (0x80, "\xa9"),
          "message get /\xc3\xa9\0\n"s, true },
        { "text that is no UTF-8", clientFrame (0x81, "get /\xff"), "send 880203ef\n", false },
        { "an overlong form", clientFrame (0x81, "\xc0\xaf"), "send 880203ef\n", false },
        { "a surrogate", clientFrame (0x81, "\xed\xa0\x80"), "send 880203ef\n", false },
        { "a later fragment that is no UTF-8", clientFrame (0x01, "get /") + clientFrame (0x80, "\xfe"),
          "send 880203ef\n", false },
        { "a binary message with any bytes", clientFrame (0x82, "get /\xff"), "message get /\xff\0\n"s, true },
        // A Close carries nothing, or a code a peer may send and a reason in UTF-8.
        { "a Close of an application's code with a reason", clientFrame (0x88, "\x0f\xa0"s + "fine"), "send 88020fa0\n",
          false },
        { "a Close with one byte", clientFrame (0x88, "\x03"), "send 880203ea\n", false },
        { "a Close whose reason is no UTF-8", clientFrame (0x88, "\x03\xe8\xff"), "send 880203ef\n", false },
    };

    for (const auto& c : cases)
        for (const size_t chunk : { (size_t) 1, (size_t) 3, (size_t) 4000, c.frames.size() })
        {
            // Streams over 4000 bytes run only in chunks of 4000 and as a whole, not in the tiny
            // steps.
            if (chunk < 4000 && c.frames.size() > 4000)
                continue;

            bool ok = false;
            EXPECT_EQ (decodeWebSocket (c.frames, chunk, ok), c.expected) << c.name << ", chunk " << chunk;
            EXPECT_EQ (ok, c.staysOpen) << c.name << ", chunk " << chunk;
        }
}

TEST (Ntwk_CodecTest, CloseCodesAPeerMayNotSendFailTheConnection)
{
    // These codes are reserved, unassigned or outside the range for use, so the reply carries 1002
    // = 03ea instead of repeating them.
    for (const int code : { 0, 999, 1004, 1005, 1006, 1015, 1016, 1100, 2000, 2999, 5000, 65535 })
    {
        // The code goes out high byte first: 1005 = 0x03ed gives 03 and ed. The braces build the
        // string from two characters, so the zero bytes of code 0 are kept as well.
        const std::string payload { (char) (code >> 8), (char) code };
        bool ok = true;
        EXPECT_EQ (decodeWebSocket (clientFrame (0x88, payload), 4000, ok), "send 880203ea\n") << code;
        EXPECT_FALSE (ok);
    }

    for (const int code : { 1000, 1001, 1002, 1003, 1007, 1011, 1014, 3000, 4999 })
    {
        const std::string payload { (char) (code >> 8), (char) code };
        bool ok = true;
        // An accepted code comes back unchanged, so the expected hex is taken from the payload
        // itself: 1000 gives "03e8".
        const auto hex = juce::String::toHexString (payload.data(), 2, 0).toStdString();
        EXPECT_EQ (decodeWebSocket (clientFrame (0x88, payload), 4000, ok), "send 8802" + hex + "\n") << code;
    }
}

// What a message under way holds shows in every wire form, and comes back once the message is whole.
TEST (Ntwk_CodecTest, AMessageUnderWayHoldsItsBytesInEveryWireForm)
{
    const auto upgrade =
        "GET /ws HTTP/1.1\r\nUpgrade: websocket\r\nSec-WebSocket-Key: k\r\nSec-WebSocket-Version: 13\r\n\r\n"s;
    // Includes the eight handshake bytes. Without them the decoder would still be waiting and the
    // check for unfinished input would fail before the message begins.
    const auto upgrade76 = "GET /ws HTTP/1.1\r\nUpgrade: WebSocket\r\nSec-WebSocket-Key1: 1 2\r\n"
                           "Sec-WebSocket-Key2: 3 4\r\n\r\n12345678"s;
    const std::string large (300000, 'x');
    const auto frame = clientFrame (0x81, large);
    const auto framed = Ntwk_FramedCodec::encode ((large + '\0').data(), large.size() + 1, false);

    // The part in before brings the decoder to the wire form under test, and message is then fed
    // up to its last byte. In the fragment case two whole parts of 300000 bytes are already held
    // while the short last frame is still open, hence twice the size.
    const struct
    {
        const char* name;
        bool raw;
        std::string before, message;
        size_t heldAtLeast; // while all but the last byte have come
    } cases[] = {
        { "raw text", true, "", large + '\0', large.size() },
        { "an HTTP header", true, "", "GET / HTTP/1.1\r\nX: " + std::string (60000, 'h') + "\r\n\r\n", 60000 },
        { "a WebSocket frame", true, upgrade, frame, large.size() },
        { "WebSocket fragments", true, upgrade,
          clientFrame (0x01, large) + clientFrame (0x00, large) + clientFrame (0x80, "end"), 2 * large.size() },
        { "a revision 76 frame", true, upgrade76, '\0' + large + '\xff', large.size() },
        { "a framed message", false, "", framed, large.size() },
    };

    const auto noOrigin = [] (const juce::String&) { return true; };

    for (const auto& c : cases)
    {
        Ntwk_StreamDecoder decoder;
        decoder.reset (c.raw);
        std::vector<Ntwk_StreamDecoder::Event> events;
        ASSERT_TRUE (decoder.feed (c.before.data(), c.before.size(), false, noOrigin, events)) << c.name;
        // A finished handshake leaves nothing open, so what is reported later comes from the
        // message alone.
        EXPECT_FALSE (decoder.hasUnfinishedInput()) << c.name;

        // A framed header makes room for all it declares at once.
        if (! c.raw)
        {
            // Only the eight header bytes are fed, yet the held size must already cover the
            // declared content.
            ASSERT_TRUE (decoder.feed (c.message.data(), 8, false, noOrigin, events));
            EXPECT_GE (decoder.getHeldBytes(), large.size()) << c.name;
        }

        // The framed case has already had its header, so feeding goes on behind it.
        const size_t start = c.raw ? 0 : 8;
        ASSERT_TRUE (decoder.feed (c.message.data() + start, c.message.size() - 1 - start, false, noOrigin, events))
            << c.name;
        EXPECT_TRUE (decoder.hasUnfinishedInput()) << c.name;
        EXPECT_GE (decoder.getHeldBytes(), c.heldAtLeast) << c.name;

        const auto eventsBefore = events.size();
        ASSERT_TRUE (decoder.feed (c.message.data() + c.message.size() - 1, 1, false, noOrigin, events)) << c.name;
        // The last byte completes exactly one event, a message or a request. The parts before it
        // must not have produced any.
        EXPECT_EQ (events.size(), eventsBefore + 1) << c.name;
        EXPECT_FALSE (decoder.hasUnfinishedInput()) << c.name;
        EXPECT_LE (decoder.getHeldBytes(), (size_t) 4096) << c.name << ": the room of a large message is given back";
    }
}
