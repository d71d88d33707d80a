/*
 * Drives blinking from one timer started at construction: each tick calls the listeners, then
 * flips the phase.
 */
#include "Rack_BlinkManager.h"

#include "rack/views/widgets/Rack_Blink_Listener.h"

Rack_BlinkManager::Rack_BlinkManager()
{
    startTimer (intervalMs);
}

Rack_BlinkManager::~Rack_BlinkManager()
{
    stopTimer();
}

void Rack_BlinkManager::Tick()
{
    CallListeners<Rack_Blink_Listener> ([] (Rack_Blink_Listener& listener) { listener.blinkTick(); });
    phase = ! phase;
}
