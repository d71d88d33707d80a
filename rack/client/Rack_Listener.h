#pragma once

class Rack_Broadcaster;

/** The base of every rack listener interface (session, selection, preferences and the like).

    A listener belongs to at most one broadcaster at a time and knows which; it leaves that broadcaster when it
    is destroyed or moved to another one. Message thread only.
*/
class Rack_Listener
{
public:
    Rack_Listener() = default;
    /** Leaves the broadcaster the listener belongs to. */
    virtual ~Rack_Listener();

    /** Moves the listener to another broadcaster (null: to none); the same one changes nothing. */
    void SetBroadcaster (Rack_Broadcaster* newBroadcaster);

private:
    Rack_Broadcaster* broadcaster = nullptr;

    Rack_Listener (const Rack_Listener&) = delete;
    Rack_Listener& operator= (const Rack_Listener&) = delete;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The broadcaster the listener belongs to, or null. */
    Rack_Broadcaster* GetBroadcaster() const noexcept { return broadcaster; }
};
