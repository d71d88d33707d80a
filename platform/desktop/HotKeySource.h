#pragma once

#include <functional>

/** Where the presses of the program's global hot keys come from.

    The program's one source watches the desktop (X11 key grabs); tests install one they press by hand. A source
    runs only between start and stop, and calls onPress on the message thread with the hot key's id.
*/
class HotKeySource
{
public:
    virtual ~HotKeySource() = default;

    /** Begins watching for the hot keys; where they cannot be watched the source says so once and does nothing. */
    virtual void start (std::function<void (int hotKeyId)> onPress) = 0;

    /** Ends watching and releases whatever the source holds. */
    virtual void stop() = 0;
};
