#pragma once

#include "platform/prompt/PromptService.h"

#include <juce_core/juce_core.h>

#include <functional>

/** The "Connecting to Tolvane..." window: an endless progress bar shown through the prompt service while units
    that came back get ready.

    A thread of its own waits the given time and then tells the notice to close; what it posts holds the notice
    weakly, so it finds nothing to do once the notice has closed in another way. */
class ConnectingToHardwareMessage : private juce::Thread
{
public:
    /** The window's title. */
    static constexpr const char* kTitle = "Connecting to Tolvane...";

    /** A message that stays up for the given number of milliseconds. */
    explicit ConnectingToHardwareMessage (int waitMilliseconds);

    /** Ends the waiting thread. */
    ~ConnectingToHardwareMessage() override;

    /** Shows a message that stays up for the given number of milliseconds and returns at once; once it has
        closed connected runs, told whether the units are taken as ready: its wait ran out or its user closed it
        (false: a quit or the engine's stop closed it first). The message keeps itself until then; the reply
        cancelled closes it early. */
    static std::weak_ptr<PromptService::Reply> show (int waitMilliseconds,
                                                     std::function<void (bool settled)> connected);

private:
    void run() override;

    const int waitMilliseconds;
    std::weak_ptr<PromptService::Reply> notice;

    JUCE_DECLARE_NON_COPYABLE (ConnectingToHardwareMessage)
};
