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
        [message, connected = std::move (connected)]
        {
            // Closed before its wait ran out: a quit or the engine's stop closed it.
            const bool settled = ! message->isThreadRunning();

            if (connected)
                connected (settled);
        });
}

void ConnectingToHardwareMessage::run()
{
    wait (waitMilliseconds);
}
