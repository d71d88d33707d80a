#include "engine/MixerServerUpdateTimer.h"

#include "engine/MixerServer.h"
#include "engine/MixerSessionLoading.h"
#include "mixer/objects/CMxMixer.h"
#include "model/CMxBase.h"
#include "model/GlobalSettings.h"

#include <juce_events/juce_events.h>

namespace
{
void (*afterFastTick)() = nullptr;

// True while a tick walks the tree: a prompt the walk opens serves messages, and the ticks that come meanwhile
// wait for the walk.
bool ticking = false;
} // namespace

void MixerServer::SetAfterFastTick (void (*handler)())
{
    afterFastTick = handler;
}

MixerServerUpdateTimer::MixerServerUpdateTimer()
{
    startTimers();
}

MixerServerUpdateTimer::~MixerServerUpdateTimer()
{
    stopTimers();
}

void MixerServerUpdateTimer::startTimers()
{
    fastTicker.start (20);
    slowTicker.start (1000);
}

void MixerServerUpdateTimer::stopTimers()
{
    fastTicker.stop();
    slowTicker.stop();
}

bool MixerServerUpdateTimer::areTimersRunning() const
{
    return fastTicker.isRunning() && slowTicker.isRunning();
}

void MixerServerUpdateTimer::timerCallback (int timerId)
{
    auto* root = MixerServer::GetRoot();

    // A prompt opened elsewhere leaves the units followed and the meters moving; a session being cleared or
    // loaded has a tree half made, and a unit behind the connecting notice is settling.
    if (root == nullptr || ticking || MixerServer::IsReloading() || MixerServer::AreTicksHeld())
        return;

    if (const auto state = root->GetIntValue (kPropMixerState);
        state == kMixerStateLoading || state == kMixerStateClearing)
        return;

    const juce::ScopedValueSetter<bool> walking (ticking, true);

    {
        const StMultiUnitOrder pass;
        CMxBase::UpdateTree (root, timerId);
    }

    if (timerId == kFastTimer && afterFastTick != nullptr)
        afterFastTick();

    if (timerId == kSlowTimer)
        if (auto* settings = GlobalSettings::getInstanceWithoutCreating())
            settings->SaveIfNeeded();
}
