#include "engine/ConnectingToHardwareMessage.h"

#include "platform/prompt/PromptService.h"

ConnectingToHardwareMessage::ConnectingToHardwareMessage (int milliseconds)
    : juce::Thread ("ConnectingToHardwareMessage thread")
    , waitMilliseconds (milliseconds)
{
}

ConnectingToHardwareMessage::~ConnectingToHardwareMessage()
{
    signalThreadShouldExit();
    notify();
    stopThread (1000);
}

std::weak_ptr<PromptService::Reply> ConnectingToHardwareMessage::show (int waitMilliseconds,
                                                                       std::function<void (bool settled)> connected)
{
    auto message = std::make_shared<ConnectingToHardwareMessage> (waitMilliseconds);
    message->startThread();
    return PromptService::get().showProgressUntil (
        kTitle, {}, [message] { return ! message->isThreadRunning(); },
        [connected = std::move (connected)] (bool closedFromOutside)
        {
            // Its wait ran out, or its user closed it early (Escape): the units are taken as ready. A quit or the
            // engine's stop closing it applies nothing.
            if (connected)
                connected (! closedFromOutside);
        });
}

void ConnectingToHardwareMessage::run()
{
    wait (waitMilliseconds);
}
