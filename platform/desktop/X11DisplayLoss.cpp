#include "X11DisplayLoss.h"

#include "platform/events/MessageLoopDescriptors.h"
#include "platform/log/ProgramLog.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
// How long a thread that found the loss waits for the message thread to end the process.
constexpr auto messageThreadGrace = std::chrono::seconds (30);

std::function<int()> lostWork;
XIOErrorHandler previousHandler = nullptr;
int wakeEnds[2] = { -1, -1 };
std::atomic<bool> lost { false };
bool working = false; // message thread only

// Never destroyed: connections held by other static objects are forgotten when those go, at the process's end.
std::mutex& watchedLock = *new std::mutex;
std::vector<Display*>& watched = *new std::vector<Display*>;

bool isWatched (Display* display)
{
    const std::lock_guard<std::mutex> lock (watchedLock);
    return std::find (watched.begin(), watched.end(), display) != watched.end();
}

[[noreturn]] void endProcess (int status)
{
    std::cout.flush();
    std::fflush (nullptr);
    ::_exit (status);
}

// Message thread: the work, then the end.
void runLostWork()
{
    if (working)
        return;

    working = true;
    endProcess (lostWork ? lostWork() : 0);
}

// Xlib calls this on the thread whose call found the connection broken, with the display locked for that thread.
// Xlib ends the process when it returns, except for watched connections; and whatever called it goes on with
// answers a dead connection cannot give (the software renderer, given no window size, clears memory for ever).
// So the thread goes no further.
int onConnectionBroken (Display* display)
{
    if (! lost.exchange (true) && wakeEnds[1] >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (wakeEnds[1], &byte, 1);
    }

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        runLostWork();

        // Another connection broke during the work: a watched one only fails its calls from now on.
        if (isWatched (display))
            return 0;

        endProcess (1);
    }

    // Another thread (the OpenGL renderer): it gives back the display's lock, Xlib's and the one it held around
    // its call, so the message thread's calls fail instead of waiting, and waits for the message thread's end.
    XUnlockDisplay (display);
    XUnlockDisplay (display);
    std::this_thread::sleep_for (messageThreadGrace);
    ProgramLog::error ("ERROR: the X display went away and the message thread did not end the program");
    endProcess (1);
}

// Called after the handler returned for a watched connection: the lock Xlib took for the broken call is given
// back, so later calls on it fail at once.
void releaseBrokenConnection (Display* display, void*)
{
    XUnlockDisplay (display);
}
} // namespace

void X11DisplayLoss::install (std::function<int()> onLost)
{
    uninstall();

    if (::pipe2 (wakeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;

    lostWork = std::move (onLost);
    MessageLoopDescriptors::add (wakeEnds[0], [] (int) { runLostWork(); });
    previousHandler = XSetIOErrorHandler (onConnectionBroken);
}

void X11DisplayLoss::uninstall()
{
    if (wakeEnds[0] < 0)
        return;

    XSetIOErrorHandler (previousHandler);
    previousHandler = nullptr;
    MessageLoopDescriptors::remove (wakeEnds[0]);
    ::close (wakeEnds[0]);
    ::close (wakeEnds[1]);
    wakeEnds[0] = wakeEnds[1] = -1;
    lostWork = nullptr;
    lost = false;

    const std::lock_guard<std::mutex> lock (watchedLock);
    watched.clear();
}

void X11DisplayLoss::watch (Display* display)
{
    if (display == nullptr || isWatched (display))
        return;

    XSetIOErrorExitHandler (display, releaseBrokenConnection, nullptr);
    const std::lock_guard<std::mutex> lock (watchedLock);
    watched.push_back (display);
}

void X11DisplayLoss::cutFromAnotherThread()
{
    bool cut = false;

    {
        const std::lock_guard<std::mutex> lock (watchedLock);

        for (auto* display : watched)
            cut = ::shutdown (ConnectionNumber (display), SHUT_RDWR) == 0 || cut;
    }

    if (cut)
        std::this_thread::sleep_for (messageThreadGrace);

    ProgramLog::error ("ERROR: the message thread does not answer: Korvala ends without saving");
    endProcess (1);
}

void X11DisplayLoss::forget (Display* display)
{
    const std::lock_guard<std::mutex> lock (watchedLock);
    watched.erase (std::remove (watched.begin(), watched.end(), display), watched.end());
}
