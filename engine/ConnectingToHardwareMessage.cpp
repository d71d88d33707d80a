#include "engine/ConnectingToHardwareMessage.h"

#include "platform/prompt/PromptService.h"
#include "platform/threads/ThreadName.h"

#include <juce_events/juce_events.h>

ConnectingToHardwareMessage::ConnectingToHardwareMessage (int milliseconds)
    : juce::Thread (linuxThreadName ("Connecting wait"))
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
    // The completion keeps the message, and with it its thread, until the notice has closed.
    auto message = std::make_shared<ConnectingToHardwareMessage> (waitMilliseconds);
    auto reply =
        PromptService::get().showProgress (kTitle, {},
                                           [message, connected = std::move (connected)] (bool closedFromOutside)
                                           {
                                               // Its wait ran out, or its user closed it early (Escape):
                                               // the units are taken as ready. A quit or the engine's
                                               // stop closing it applies nothing.
                                               if (connected)
                                                   connected (! closedFromOutside);
                                           });

    if (! reply.expired())
    {
        message->notice = reply;
        message->startThread();
    }

    return reply;
}

void ConnectingToHardwareMessage::run()
{
    wait (waitMilliseconds);

    if (threadShouldExit())
        return;

    // The notice may have closed meanwhile: the post then finds nothing to finish.
    juce::MessageManager::callAsync (
        [notice = notice]
        {
            if (const auto open = notice.lock())
                open->finish();
        });
}
