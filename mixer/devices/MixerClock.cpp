#include "mixer/devices/MixerClock.h"

#include <juce_core/juce_core.h>

namespace
{
MixerClock::Source& tickSource()
{
    static MixerClock::Source source;
    return source;
}

MixerClock::Source& millisecondSource()
{
    static MixerClock::Source source;
    return source;
}
} // namespace

uint32_t MixerClock::GetTickMilliseconds()
{
    if (tickSource())
        return tickSource()();

    const auto ticks = (uint64_t) (juce::Time::getMillisecondCounterHiRes() * 60.0 / 1000.0);
    return (uint32_t) (ticks * 16);
}

uint32_t MixerClock::GetMillisecondCounter()
{
    return millisecondSource() ? millisecondSource()() : juce::Time::getMillisecondCounter();
}

void MixerClock::SetTickSource (Source source)
{
    tickSource() = std::move (source);
}

void MixerClock::SetMillisecondSource (Source source)
{
    millisecondSource() = std::move (source);
}
