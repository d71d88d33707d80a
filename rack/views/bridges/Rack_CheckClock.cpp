#include "rack/views/bridges/Rack_CheckClock.h"

#include <algorithm>
#include <cmath>

namespace
{
// Checks due this close to the one that wakes the timer run with it.
constexpr double togetherMs = 2.0;
} // namespace

Rack_CheckClock::~Rack_CheckClock()
{
    timer.stop();
}

void Rack_CheckClock::Schedule (const void* owner, double due, std::function<void()> check)
{
    Cancel (owner);
    checks.push_back ({ owner, due, std::move (check) });
    StartForEarliest();
}

void Rack_CheckClock::Cancel (const void* owner)
{
    checks.erase (std::remove_if (checks.begin(), checks.end(), [owner] (const Check& c) { return c.owner == owner; }),
                  checks.end());

    if (checks.empty())
        timer.stop();
}

bool Rack_CheckClock::IsPending (const void* owner) const
{
    return std::any_of (checks.begin(), checks.end(), [owner] (const Check& c) { return c.owner == owner; });
}

void Rack_CheckClock::StartForEarliest()
{
    if (checks.empty())
        return;

    const auto earliest =
        std::min_element (checks.begin(), checks.end(), [] (const Check& a, const Check& b) { return a.due < b.due; })
            ->due;

    // The timer is set again only when it would fire too late.
    if (timer.isRunning() && timerDue <= earliest + togetherMs)
        return;

    const auto now = juce::Time::getMillisecondCounterHiRes();
    const auto delay = juce::jmax (1, (int) std::ceil (earliest - now));
    timerDue = earliest;
    timer.start (std::max (delay, 1000), delay);
}

void Rack_CheckClock::RunDueChecks()
{
    timer.stop();
    const auto limit = juce::Time::getMillisecondCounterHiRes() + togetherMs;

    // One at a time: a check may cancel others (its bridge goes away, say), which then do not run.
    for (;;)
    {
        const auto next =
            std::find_if (checks.begin(), checks.end(), [limit] (const Check& c) { return c.due <= limit; });

        if (next == checks.end())
            break;

        const auto run = std::move (next->run);
        checks.erase (next);
        run();
    }

    StartForEarliest();
}
