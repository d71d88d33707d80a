#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** A mirror that takes the values of the server paths it subscribed. */
class Rack_PathStore
{
public:
    virtual ~Rack_PathStore() = default;

    /** Takes a value of one of the store's paths; false for a path it does not know. */
    virtual bool Accept (const juce::String& path, const juce::var& value) = 0;

    /** What takes the values of one of the store's paths as Accept would, without looking the path up again;
        empty for a path it does not know. Good until the next route change (NoteRouteChange). */
    virtual std::function<void (const juce::var&)> TakerFor (const juce::String& /*path*/) { return {}; }

    /** Counts the changes of the ways values reach the stores (paths subscribed or dropped, listeners, keys): a
        reader that saw the same count before knows that every taker it was handed still takes the same path.
        Message thread only. */
    static uint32_t GetRouteChanges() noexcept { return routeChanges; }
    static void NoteRouteChange() noexcept { ++routeChanges; }

private:
    static inline uint32_t routeChanges = 0;
};
