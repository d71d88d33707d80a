/*
 * Each clock prefers the source set in the engine services and falls back to the real counter.
 */
#include "mixer/devices/MixerClock.h"

#include "model/EngineServices.h"

#include <juce_core/juce_core.h>

uint32_t MixerClock::GetTickMilliseconds()
{
    const auto& source = EngineServices::Get().tickSource;
    return source ? source() : GetRealTickMilliseconds();
}

uint32_t MixerClock::GetMillisecondCounter()
{
    const auto& source = EngineServices::Get().millisecondSource;
    return source ? source() : GetRealMillisecondCounter();
}

uint32_t MixerClock::GetRealTickMilliseconds()
{
    // Cutting to whole ticks first makes the clock move in steps of 16: 1000 ms is 60 ticks and
    // reads 960.
    const auto ticks = (uint64_t) (juce::Time::getMillisecondCounterHiRes() * 60.0 / 1000.0);
    return (uint32_t) (ticks * 16);
}

uint32_t MixerClock::GetRealMillisecondCounter()
{
    return juce::Time::getMillisecondCounter();
}
