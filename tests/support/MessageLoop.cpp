#include "MessageLoop.h"

#include <juce_events/juce_events.h>

// Every unit sharing JUCE's headers sees one value of the switch; the program's code must not find a synchronous
// modal call to make.
static_assert (! JUCE_MODAL_LOOPS_PERMITTED, "JUCE's modal loops are compiled out everywhere");

namespace juce
{
// JUCE's message loops on Linux run this function of juce_events; runDispatchLoopUntil is one such loop.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

void runMessageLoopFor (int milliseconds)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto end = juce::Time::currentTimeMillis() + milliseconds;

    do
    {
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    } while (juce::Time::currentTimeMillis() < end);
}
