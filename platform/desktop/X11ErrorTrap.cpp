/*
 * Swaps in an error handler that notes errors of one connection in a flag. Requests are buffered
 * and their errors arrive later, so an XSync comes before each change of handler and each reading
 * of the flag. The flag and the display are process-wide, so traps must follow one another, not
 * nest.
 */
#include "X11ErrorTrap.h"

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

namespace
{
Display* trappedDisplay = nullptr;
bool errorSeen = false;

int recordError (Display* display, XErrorEvent*)
{
    if (display == trappedDisplay)
        errorSeen = true;

    return 0;
}
} // namespace

X11ErrorTrap::X11ErrorTrap (Display* displayToUse)
    : display (displayToUse)
{
    JUCE_ASSERT_MESSAGE_THREAD
    XSync (display, False);
    trappedDisplay = display;
    errorSeen = false;
    previousHandler = reinterpret_cast<void (*)()> (XSetErrorHandler (recordError));
}

X11ErrorTrap::~X11ErrorTrap()
{
    // Brings in late errors while recordError is still in place; Xlib's default handler would end
    // the process.
    XSync (display, False);
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (previousHandler));
    trappedDisplay = nullptr;
}

bool X11ErrorTrap::succeeded()
{
    XSync (display, False);
    const auto ok = ! errorSeen;
    errorSeen = false;
    return ok;
}
