#pragma once

#include <functional>

/** Runs the message loop from inside a message, as prompts and progress windows do, until a condition holds.

    The framework's own nested loop on Linux refills the list of ready callbacks that the dispatch it was called
    from is still walking: once the prompt closes, that dispatch calls into freed memory. This loop polls the
    registered descriptors itself and runs each ready one's callback on its own, leaving every outer dispatch as
    it was. Message thread only.
*/
class NestedMessageLoop
{
public:
    /** Serves messages and descriptors until isFinished answers true (asked between callbacks), the program was
        asked to quit, or timeoutMs (when not negative) has passed. True when isFinished ended it. */
    static bool runUntil (const std::function<bool()>& isFinished, int timeoutMs = -1);

    /** True while such a loop runs: the dispatch it was called from is still in progress further up the stack. */
    static bool isRunning() noexcept;
};
