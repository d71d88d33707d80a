/*
 * Wakes the message loop through a pipe to itself: wake writes a byte, which makes the read end
 * ready, and the callback registered in the constructor empties the pipe again.
 */
#include "MessageLoopWaker.h"

#include "platform/events/MessageLoopDescriptors.h"

#include <juce_events/juce_events.h>

#include <fcntl.h>
#include <unistd.h>

MessageLoopWaker::MessageLoopWaker()
{
    // Without O_NONBLOCK the draining loop below would hang on the emptied pipe, and wake could
    // block on a full one.
    if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    MessageLoopDescriptors::add (pipeEnds[0],
                                 [] (int fd)
                                 {
                                     char bytes[16];

                                     while (::read (fd, bytes, sizeof (bytes)) > 0)
                                     {
                                     }
                                 });
}

MessageLoopWaker::~MessageLoopWaker()
{
    if (pipeEnds[0] < 0)
        return;

    // Unregistered before it is closed, so the loop never watches a closed descriptor.
    MessageLoopDescriptors::remove (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
}

void MessageLoopWaker::wake()
{
    if (pipeEnds[1] >= 0)
    {
        const char byte = 1;
        // The result can be ignored: if the pipe is full, the bytes waiting in it already wake the
        // loop.
        [[maybe_unused]] const auto written = ::write (pipeEnds[1], &byte, 1);
    }
}
