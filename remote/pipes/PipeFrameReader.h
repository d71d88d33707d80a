#pragma once

#include "remote/pipes/PipeFrame.h"

/** Cuts pipe frames out of the messages of a pipe connection.

    Bytes before a "[" are skipped; a frame may be spread over several messages; once a frame is complete the
    rest of that message is dropped. A frame whose last byte is not "]" is dropped silently. Lengths below 0 or
    adding up to more than PipeFrame::maxPayloadSize are a protocol violation: the peer is to be disconnected.
*/
class PipeFrameReader
{
public:
    /** What reading one message gave. */
    enum class Result
    {
        incomplete, ///< no frame completed (more messages needed, or a frame was dropped)
        frame,      ///< a frame completed (it was written to the out argument)
        tooLarge    ///< the header announced lengths out of bounds; the reader has been reset
    };

    /** Reads one message's bytes. */
    Result read (const void* bytes, size_t size, PipeFrame& frame);

    /** Forgets any partly read frame. */
    void reset();

private:
    int state = 0;
    size_t count = 0;
    unsigned char header[PipeFrame::headerSize] = {};
    juce::MemoryBlock body;
    size_t bodySize = 0;
};
