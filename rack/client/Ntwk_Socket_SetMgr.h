#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <utility>

class Ntwk_Client;
class Ntwk_Command;
class Ntwk_Socket;

/** Numbers the rack's sets and keeps stale echoes from pulling a control back.

    Every set carries a transaction number in its query ("trnsID"); the latest number per connection and path is
    remembered until an echo with that number or a later one arrives. Echoes of older sets are dropped. A set
    that has no echo after half a second is read back with a get, so the rack takes the server's real value.
    Sockets are only keys here: a get goes out only on a socket the client still holds. Message thread only.
*/
class Ntwk_Socket_SetMgr : private juce::Timer
{
public:
    static constexpr int readBackIntervalMs = 250; ///< how often pending sets are checked
    static constexpr int readBackAgeMs = 500;      ///< a set this old without an echo is read back

    /** A tracker of the client's sets; its timer does not run yet. */
    explicit Ntwk_Socket_SetMgr (Ntwk_Client& client);
    ~Ntwk_Socket_SetMgr() override;

    /** Numbers, remembers and sends a set of the path on the socket; the path text receives the query. A null
        socket does nothing. */
    void Send (Ntwk_Socket* socket, const juce::var& value, juce::String& path);

    /** Enters or renews the pending number of (socket, path) with the current time; starts the timer. */
    void Remember (Ntwk_Socket* socket, const juce::String& path, int number);

    /** The command's "trnsID" as an integer; 0 when it has none or it is no valid number. */
    static int GetTransactionID (const Ntwk_Command& command);

    /** The pending number of (socket, path); 0 when none. */
    int GetPending (Ntwk_Socket* socket, const juce::String& path) const;

    /** Erases the pending entry of (socket, path); stops the timer when nothing is pending. */
    void Forget (Ntwk_Socket* socket, const juce::String& path);

    /** Whether an incoming update is to be delivered: false only for the echo of an older set while a newer
        one of the same path is pending. */
    bool Accept (Ntwk_Socket* socket, const Ntwk_Command& command);

    /** Reads back every pending set that is old enough and forgets it. */
    void timerCallback() override;

private:
    static int NextAfter (int number) noexcept;
    static juce::int64 RealClock();

    struct Pending
    {
        int number;
        juce::int64 time;
    };

    Ntwk_Client& client;
    int lastNumber = 1;
    std::map<std::pair<Ntwk_Socket*, juce::String>, Pending> pending;
    std::function<juce::int64()> clock;

    JUCE_DECLARE_NON_COPYABLE (Ntwk_Socket_SetMgr)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Replaces the millisecond clock that the sets' ages are measured on (tests step one by hand); null
        restores the real one. */
    void SetClock (std::function<juce::int64()> newClock);
};
