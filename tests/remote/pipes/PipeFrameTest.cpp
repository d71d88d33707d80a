/*
 * Pins down the byte layout of a pipe frame and how the reader rebuilds frames from raw messages.
 * Frames built by a shared helper are encoded, then compared with literal bytes or fed to a reader
 * whole, cut up or damaged. The reader keeps partial input between calls, so the order of reads
 * within a test matters.
 */
#include "remote/pipes/PipeFrameReader.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
PipeFrame makeFrame (const std::string& first, const std::string& second)
{
    PipeFrame frame;
    frame.kind = kPipeCommand;
    frame.sequence = 7;
    frame.code = kPipeGetProperty;
    frame.status = -3;
    // The block copies the bytes, so the frame stays valid after a temporary string argument is
    // gone.
    frame.first = juce::MemoryBlock (first.data(), first.size());
    frame.second = juce::MemoryBlock (second.data(), second.size());
    return frame;
}

std::string bytesOf (const juce::MemoryBlock& block)
{
    // The explicit size keeps NUL bytes, which encoded integers are full of.
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

void expectSameFrame (const PipeFrame& actual, const PipeFrame& expected)
{
    EXPECT_EQ (actual.kind, expected.kind);
    EXPECT_EQ (actual.sequence, expected.sequence);
    EXPECT_EQ (actual.code, expected.code);
    EXPECT_EQ (actual.status, expected.status);
    EXPECT_EQ (bytesOf (actual.first), bytesOf (expected.first));
    EXPECT_EQ (bytesOf (actual.second), bytesOf (expected.second));
}
} // namespace

TEST (PipeFrameTest, EncodesTheWireLayout)
{
    const auto bytes = bytesOf (makeFrame ("ab", "c").encode());
    // After "[" come six four-byte little-endian fields: kind, sequence 7, code, status -3 as fd
    // ff ff ff, then the payload lengths 2 and 1. Both payloads follow without a separator, then
    // "]". That makes 1 + 24 + 3 + 1 = 29 bytes, passed explicitly because the literal contains
    // NULs.
    const std::string expected ("[CMND\x07\0\0\0\x02\0\0\0\xfd\xff\xff\xff\x02\0\0\0\x01\0\0\0"
                                "abc]",
                                29);
    EXPECT_EQ (bytes, expected);
    EXPECT_EQ (bytes.size(), PipeFrame::overheadSize + 3);

    EXPECT_STREQ (PipeFrame::kindName (kPipeResponse), "Response");
    EXPECT_STREQ (PipeFrame::statusName (kPipeMessageNotSent), "Message Not Sent");
    EXPECT_STREQ (PipeFrame::statusName (1), "<unknown>");
    EXPECT_STREQ (PipeFrame::codeName (kPipeRequestCommunicationPipe), "RequestCommunicationPipe");
    EXPECT_STREQ (PipeFrame::codeName (kPipeGetPropertyDescription), "<unknown>");
}

TEST (PipeFrameTest, ReaderReassemblesFramesAndSkipsWhatIsNoFrame)
{
    const auto frame = makeFrame (std::string (1500, 'x'), "tail");
    const auto wire = bytesOf (frame.encode());

    // Whole, with bytes before the start marker, and split over three messages at every kind of boundary.
    for (const size_t cutA : { (size_t) 0, (size_t) 3, (size_t) 25, (size_t) 700 })
    {
        SCOPED_TRACE (cutA);
        PipeFrameReader reader;
        PipeFrame read;
        const auto message = "junk" + wire;
        // The message is 4 + 1530 = 1534 bytes. Cut 3 falls inside the junk, 25 inside the header
        // and 700 inside the first payload. For 700 the second cut is limited to 1533, so the last
        // read brings only the closing "]".
        const auto cutB = juce::jmin (cutA + 900, message.size() - 1);

        if (cutA > 0)
        {
            EXPECT_EQ (reader.read (message.data(), cutA, read), PipeFrameReader::Result::incomplete);
            EXPECT_EQ (reader.read (message.data() + cutA, cutB - cutA, read), PipeFrameReader::Result::incomplete);
            ASSERT_EQ (reader.read (message.data() + cutB, message.size() - cutB, read),
                       PipeFrameReader::Result::frame);
        }
        else
        {
            ASSERT_EQ (reader.read (message.data(), message.size(), read), PipeFrameReader::Result::frame);
        }

        expectSameFrame (read, frame);
    }

    // The rest of a message after a complete frame is dropped; a body not closed by "]" is dropped silently.
    PipeFrameReader reader;
    PipeFrame read;
    const auto second = bytesOf (makeFrame ("2", "").encode());
    const auto twoInOne = wire + second;
    ASSERT_EQ (reader.read (twoInOne.data(), twoInOne.size(), read), PipeFrameReader::Result::frame);
    EXPECT_EQ (read.first.getSize(), 1500u);

    auto unclosed = second;
    unclosed.back() = 'x';
    // This result also shows that the second frame in the previous message was not kept, and the
    // next read that the damaged one leaves nothing behind.
    EXPECT_EQ (reader.read (unclosed.data(), unclosed.size(), read), PipeFrameReader::Result::incomplete);
    ASSERT_EQ (reader.read (second.data(), second.size(), read), PipeFrameReader::Result::frame);
    EXPECT_EQ (bytesOf (read.first), "2");
}

TEST (PipeFrameTest, ReaderRefusesLengthsOutOfBounds)
{
    struct Case
    {
        juce::int32 first, second;
    };

    // Either negative length is refused. The third pair exceeds the limit only as a sum, and the
    // last would wrap to -2 if added in 32 bits.
    const Case cases[] = {
        { -1, 0 }, { 0, -5 }, { (juce::int32) PipeFrame::maxPayloadSize, 1 }, { 0x7fffffff, 0x7fffffff }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.first) + " " + juce::String (c.second));
        juce::MemoryBlock header ("[", 1);

        // No payload follows the 25 header bytes, so the refusal has to come from the lengths
        // alone.
        for (const auto field : { (juce::int32) kPipeCommand, 0, 0, 0, c.first, c.second })
            PipeBytes::appendInt (header, field);

        PipeFrameReader reader;
        PipeFrame read;
        EXPECT_EQ (reader.read (header.getData(), header.getSize(), read), PipeFrameReader::Result::tooLarge);

        // The reader starts afresh.
        const auto good = bytesOf (makeFrame ("ok", "").encode());
        EXPECT_EQ (reader.read (good.data(), good.size(), read), PipeFrameReader::Result::frame);
    }
}
