#pragma once

#include <juce_core/juce_core.h>

/** Makes the message loop look at its quit flag again.

    JUCE 7's Linux run loop can miss a quit request: when a nested pass of the loop empties the list of callbacks
    that the outer pass is running, the outer pass reports that it ran nothing, and the loop goes back to sleep
    until the next event. Once the quit is requested no message can be posted, so the waker writes a byte into a
    pipe the loop watches. Message thread only.
*/
class MessageLoopWaker
{
public:
    /** Starts watching its pipe. */
    MessageLoopWaker();

    /** Stops watching and closes the pipe. */
    ~MessageLoopWaker();

    /** Wakes the loop once. */
    void wake();

private:
    int pipeEnds[2] = { -1, -1 };

    JUCE_DECLARE_NON_COPYABLE (MessageLoopWaker)
};
