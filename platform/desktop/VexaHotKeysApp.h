#pragma once

#include "HotKeySource.h"

#include <memory>

/** A base of the application object that receives the program's global hot keys.

    Ctrl+F10 has id 0, Ctrl+F12 id 1 and Ctrl+F11 id 2 (Ctrl is the Command key here). The keys are watched from
    the first install to the last uninstall of any object in the process; every installed object hears every
    press, so one does not keep the key from another.
*/
class VexaHotKeysApp
{
public:
    /** One hot key: its id, the X key symbol of its key and its name for messages. */
    struct HotKey
    {
        int id;
        unsigned long keySymbol;
        const char* name;
    };

    /** The three hot keys, all with Ctrl. */
    static const HotKey hotKeys[3];

    virtual ~VexaHotKeysApp();

    /** Called on the message thread when a hot key is pressed. */
    virtual void hotKeyPressed (int hotKeyId) = 0;

    /** Starts hearing the hot keys. */
    void installHotKeys();

    /** Stops hearing them. Also done on destruction. */
    void uninstallHotKeys();

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** Replaces the process's source of hot-key presses (null restores the desktop's); only while none is
        installed. */
    static void setSource (std::unique_ptr<HotKeySource> source);
};
