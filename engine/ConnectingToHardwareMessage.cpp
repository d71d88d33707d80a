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

void ConnectingToHardwareMessage::show()
{
    startThread();
    PromptService::get().showProgressUntil (kTitle, {}, [this] { return ! isThreadRunning(); });
}

void ConnectingToHardwareMessage::run()
{
    wait (waitMilliseconds);
}
