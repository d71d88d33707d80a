/*
 * Reassembles frames from messages with a three-step state machine: 0 looks for "[", 1 collects
 * the header, 2 collects both payload parts and the end marker. State, count and the buffers
 * persist between calls to read, so a frame can continue in the next message.
 */
#include "PipeFrameReader.h"

void PipeFrameReader::reset()
{
    state = 0;
    count = 0;
    body.reset();
    bodySize = 0;
}

PipeFrameReader::Result PipeFrameReader::read (const void* bytes, size_t size, PipeFrame& frame)
{
    const auto* p = static_cast<const char*> (bytes);
    const auto* end = p + size;

    while (p < end)
    {
        if (state == 0)
        {
            while (p < end && *p != '[')
                ++p;

            if (p == end)
                break;

            // The marker is not stored, so header offset 0 is the kind.
            ++p;
            count = 0;
            state = 1;
        }
        else if (state == 1)
        {
            const auto take = juce::jmin ((size_t) (end - p), PipeFrame::headerSize - count);
            std::memcpy (header + count, p, take);
            count += take;
            p += take;

            if (count < PipeFrame::headerSize)
                break;

            // Sign extension turns 0xFFFFFFFF into -1, which is refused below, and the 64-bit sum
            // of two large lengths cannot overflow.
            const auto first = (juce::int64) (juce::int32) juce::ByteOrder::littleEndianInt (header + 16);
            const auto second = (juce::int64) (juce::int32) juce::ByteOrder::littleEndianInt (header + 20);

            if (first < 0 || second < 0 || first + second > (juce::int64) PipeFrame::maxPayloadSize)
            {
                reset();
                return Result::tooLarge;
            }

            // The extra byte is the "]": lengths 3 and 5 give 9, and an empty payload still needs
            // 1.
            bodySize = (size_t) (first + second + 1);
            // The block may be larger than the body, so completeness is judged by bodySize, never
            // by the block's size.
            body.setSize (juce::jmax (bodySize, (size_t) 1032));
            count = 0;
            state = 2;
        }
        else
        {
            const auto take = juce::jmin ((size_t) (end - p), bodySize - count);
            body.copyFrom (p, (int) count, take);
            count += take;
            p += take;

            if (count < bodySize)
                break;

            const auto* data = static_cast<const char*> (body.getData());
            const bool closed = data[bodySize - 1] == ']';
            // Reset before the marker is judged, so a dropped frame also leaves the reader looking
            // for the next "[".
            state = 0;
            count = 0;

            // The rest of this message belongs to no frame.
            if (! closed)
                return Result::incomplete;

            // The header step already bounded this length. With a bodySize of 9 and a first part
            // of 3, the second gets 9 - 1 - 3 = 5 bytes.
            const auto firstSize = (size_t) juce::ByteOrder::littleEndianInt (header + 16);
            frame.kind = (juce::int32) juce::ByteOrder::littleEndianInt (header);
            frame.sequence = (juce::int32) juce::ByteOrder::littleEndianInt (header + 4);
            frame.code = (juce::int32) juce::ByteOrder::littleEndianInt (header + 8);
            frame.status = (juce::int32) juce::ByteOrder::littleEndianInt (header + 12);
            frame.first = juce::MemoryBlock (data, firstSize);
            frame.second = juce::MemoryBlock (data + firstSize, bodySize - 1 - firstSize);
            return Result::frame;
        }
    }

    return Result::incomplete;
}
