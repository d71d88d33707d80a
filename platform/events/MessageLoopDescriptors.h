#pragma once

#include <functional>

/** The program's own descriptors that the message loop reads, gathered in one epoll set which the framework's loop
    watches as a single descriptor.

    The framework's loop polls every descriptor registered with it three times per wake-up of the message thread,
    so each descriptor made every wake-up dearer; gathered, ours cost one. A callback runs on the message thread
    whenever its descriptor is readable, hung up or in error, as with juce::LinuxEventLoop::registerFdCallback,
    and once removed it is not called again (a late call from a pass that started before is dropped). A descriptor
    must be removed before it is closed. Callable from any thread.
*/
namespace MessageLoopDescriptors
{
/** Calls the function with the descriptor whenever it is readable (replacing an earlier function for it). False
    when the descriptor cannot be watched. */
bool add (int fd, std::function<void (int)> callback);

/** Stops watching the descriptor. */
void remove (int fd);
} // namespace MessageLoopDescriptors
