#pragma once

#include <set>

class Rack_Listener;

/** The sending side of the rack's plain observer pair.

    It holds its listeners (not owned) in a set ordered by address; each model derived from it walks the set and
    calls the callbacks of its own listener interface, in the order of the set. A listener outlives its
    broadcaster safely: the broadcaster detaches every listener when it goes. Message thread only.
*/
class Rack_Broadcaster
{
public:
    Rack_Broadcaster() = default;
    /** Detaches every listener. */
    ~Rack_Broadcaster();

    /** Adds a listener, taking it out of any other broadcaster first; null is ignored. */
    void AddListener (Rack_Listener* listener);

    /** Removes a listener from the set; the listener's own back-pointer is left alone. */
    void RemoveListener (Rack_Listener* listener);

    /** Calls a function on every listener of the interface L, in set order. The set is copied first, so a
        listener may leave during the call. */
    template <typename L, typename Function>
    void CallListeners (Function&& function) const
    {
        const auto copy = listeners;

        for (auto* listener : copy)
            if (listeners.count (listener) != 0)
                if (auto* typed = dynamic_cast<L*> (listener))
                    function (*typed);
    }

private:
    std::set<Rack_Listener*> listeners;

    Rack_Broadcaster (const Rack_Broadcaster&) = delete;
    Rack_Broadcaster& operator= (const Rack_Broadcaster&) = delete;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The listeners, ordered by address. */
    const std::set<Rack_Listener*>& GetListeners() const noexcept { return listeners; }
};
