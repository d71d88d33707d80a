/*
 * Gives each outgoing set a transaction number and remembers the latest one per socket and path.
 * Incoming values pass through Accept, which drops echoes older than the pending set and clears
 * the entry once a recent enough echo arrives. A timer handles sets whose echo stays away: it asks
 * for the value with a get and forgets them.
 */
#include "Ntwk_Socket_SetMgr.h"

#include "rack/client/Rack_Values.h"

#include "remote/client/Ntwk_Client.h"
#include "remote/network/Ntwk_Command.h"
#include "remote/network/Ntwk_Socket.h"

#include <algorithm>
#include <cstdint>

Ntwk_Socket_SetMgr::Ntwk_Socket_SetMgr (Ntwk_Client& owner)
    : client (owner)
    , clock (&RealClock)
{
}

Ntwk_Socket_SetMgr::~Ntwk_Socket_SetMgr()
{
    stopTimer();
}

juce::int64 Ntwk_Socket_SetMgr::RealClock()
{
    return (juce::int64) juce::Time::getMillisecondCounterHiRes();
}

void Ntwk_Socket_SetMgr::SetClock (std::function<juce::int64()> newClock)
{
    clock = newClock != nullptr ? std::move (newClock) : std::function<juce::int64()> (&RealClock);
}

int Ntwk_Socket_SetMgr::NextAfter (int number) noexcept
{
    // 32-bit wrap-around, skipping 0, which means "none".
    const auto next = (int) (std::uint32_t) ((std::uint32_t) number + 1u);
    // Stepping from -1 would give 0, so it gives 1 instead.
    return next == 0 ? 1 : next;
}

void Ntwk_Socket_SetMgr::Send (Ntwk_Socket* socket, const juce::var& value, juce::String& path)
{
    if (socket == nullptr)
        return;

    lastNumber = NextAfter (lastNumber);
    // Remembered before the transaction query is appended, so the key does not contain the number
    // and a later set of the same path replaces this entry.
    Remember (socket, path, lastNumber);

    // "/a" and "/a/" both become "/a/?trnsID=2", while "/a/?x=1" becomes "/a/?x=1&trnsID=2".
    if (path.contains ("/?"))
        path << "&";
    else
        path << (path.endsWithChar ('/') ? "?" : "/?");

    path << "trnsID=" << lastNumber;

    Ntwk_Command_Set set (path, value);
    socket->send (set);
}

void Ntwk_Socket_SetMgr::Remember (Ntwk_Socket* socket, const juce::String& path, int number)
{
    // A newer set overwrites the number and restarts the age, so only the latest set of a path is
    // waited for.
    pending[{ socket, path }] = { number, clock() };

    // A running timer is left alone: starting it again resets its countdown, and sets arriving
    // faster than the interval would keep putting off the check.
    if (! isTimerRunning())
        startTimer (readBackIntervalMs);
}

int Ntwk_Socket_SetMgr::GetTransactionID (const Ntwk_Command& command)
{
    return Rack_Values::ReadIntParameter (command, "trnsID");
}

int Ntwk_Socket_SetMgr::GetPending (Ntwk_Socket* socket, const juce::String& path) const
{
    const auto found = pending.find ({ socket, path });
    return found != pending.end() ? found->second.number : 0;
}

void Ntwk_Socket_SetMgr::Forget (Ntwk_Socket* socket, const juce::String& path)
{
    pending.erase ({ socket, path });

    if (pending.empty() && isTimerRunning())
        stopTimer();
}

bool Ntwk_Socket_SetMgr::Accept (Ntwk_Socket* socket, const Ntwk_Command& command)
{
    JUCE_ASSERT_MESSAGE_THREAD

    // Most values are no echo of a set, or nothing is pending: those need no path.
    if (pending.empty())
        return true;

    const int echoed = GetTransactionID (command);

    // A value without a transaction number is no echo of a numbered set, so it is delivered even
    // while a set is pending.
    if (echoed == 0)
        return true;

    auto path = command.getAddress();
    Ntwk_RemoveTrailingSlash (path);
    const int waiting = GetPending (socket, path);

    if (waiting == 0)
        return true;

    // With sets 5, 6 and 7 sent, 7 is pending: echoes 5 and 6 are dropped, and echo 7 clears the
    // entry and is delivered.
    if (echoed >= waiting)
    {
        Forget (socket, path);
        return true;
    }

    return false;
}

void Ntwk_Socket_SetMgr::timerCallback()
{
    const auto now = clock();
    const auto sockets = client.getSockets();

    for (auto it = pending.begin(); it != pending.end();)
    {
        // A set made at 1000 ms is kept by a check at 1250 and read back by one at 1500.
        if (now - it->second.time < readBackAgeMs)
        {
            ++it;
            continue;
        }

        auto* socket = it->first.first;

        // The stored pointer may belong to a socket that is gone, so it is only compared until the
        // client's list confirms it.
        if (std::find (sockets.begin(), sockets.end(), socket) != sockets.end())
        {
            Ntwk_Command_Get get (it->first.second);
            socket->send (get);
        }

        // Erased whether or not a get went out, so each set is read back at most once.
        it = pending.erase (it);
    }
}
