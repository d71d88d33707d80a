/*
 * Stops the update timers on construction and starts them on destruction only if this object
 * stopped them, so an inner pause leaves the restart to the outer one.
 */
#include "engine/StPauseMixerServerTimer.h"

#include "engine/MixerServer.h"
#include "engine/MixerServerUpdateTimer.h"

StPauseMixerServerTimer::StPauseMixerServerTimer (bool pause)
    : pauseRequested (pause)
{
    auto* timer = MixerServer::GetUpdateTimer();

    if (! pauseRequested || timer == nullptr)
        return;

    timersWereRunning = timer->areTimersRunning();

    if (timersWereRunning)
        timer->stopTimers();
}

StPauseMixerServerTimer::~StPauseMixerServerTimer()
{
    if (! pauseRequested || ! timersWereRunning)
        return;

    if (auto* timer = MixerServer::GetUpdateTimer())
        timer->startTimers();
}
