#include "engine/MixerServerUpdateTimer.h"

#include "engine/MixerServer.h"
#include "mixer/objects/CMxMixer.h"
#include "model/CMxBase.h"
#include "model/GlobalSettings.h"
#include "platform/prompt/PromptService.h"

#include <juce_events/juce_events.h>

namespace
{
void (*afterFastTick)() = nullptr;
} // namespace

void MixerServer::SetAfterFastTick (void (*handler)())
{
    JUCE_ASSERT_MESSAGE_THREAD
    afterFastTick = handler;
}

MixerServerUpdateTimer::MixerServerUpdateTimer()
{
    JUCE_ASSERT_MESSAGE_THREAD
    startTimers();
}

MixerServerUpdateTimer::~MixerServerUpdateTimer()
{
    stopTimers();
}

void MixerServerUpdateTimer::startTimers()
{
    JUCE_ASSERT_MESSAGE_THREAD
    fastTicker.start (20);
    slowTicker.start (1000);
}

void MixerServerUpdateTimer::stopTimers()
{
    JUCE_ASSERT_MESSAGE_THREAD
    fastTicker.stop();
    slowTicker.stop();
}

bool MixerServerUpdateTimer::areTimersRunning() const
{
    return fastTicker.isRunning() && slowTicker.isRunning();
}

void MixerServerUpdateTimer::timerCallback (int timerId)
{
    JUCE_ASSERT_MESSAGE_THREAD
    auto* root = MixerServer::GetRoot();

    if (root == nullptr || PromptService::isShowingPrompt())
        return;

    {
        const StMultiUnitOrder pass;
        CMxBase::UpdateTree (root, timerId);
    }

    if (timerId == kFastTimer && afterFastTick != nullptr)
        afterFastTick();

    if (timerId == kSlowTimer)
        if (auto* settings = GlobalSettings::GetInstanceWithoutCreating())
            settings->SaveIfNeeded();
}
