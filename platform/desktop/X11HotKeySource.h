#pragma once

#include "HotKeySource.h"
#include "X11EventConnection.h"

#include <juce_core/juce_core.h>

#include <set>
#include <string>

/** Global hot keys through X11 key grabs on the root window.

    The source opens its own connection to the display and grabs each hot key with Ctrl, also with Caps Lock and
    Num Lock on. The connection's events are read on the message thread when its socket has data. Without a
    display, or for a key another program has grabbed, it says so once in its life (the program keeps one source)
    and goes on without it.
    Holding a key down reports one press, not one per repeat.
*/
class X11HotKeySource : public HotKeySource
{
public:
    ~X11HotKeySource() override;

    void start (std::function<void (int hotKeyId)> onPress) override;
    void stop() override;

private:
    void handleEvent (union _XEvent& event);
    void sayOnce (const std::string& text);

    X11EventConnection connection;
    std::function<void (int)> onPress;
    int keyCodes[3] = {};
    bool grabbed[3] = {};
    bool held[3] = {};
    std::set<std::string> said;

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** True while the hot key with that id is grabbed. */
    bool isGrabbed (int hotKeyId) const;
};
