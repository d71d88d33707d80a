#pragma once

#include "KeyTable.h"
#include "KeystrokeTarget.h"

/** Keystrokes to another program's window on the X display, typed with XTest.

    The DAW's window is found among the managed windows (_NET_CLIENT_LIST, or the root's children where no window
    manager lists them) by its WM_CLASS. To type into that window only, the input focus moves to it for the
    keystroke and goes back afterwards; when the window does not take the focus, nothing is typed. A key-down
    event is typed as a whole keystroke (press and release, with the modifiers around it), so no key stays
    down on the display.
*/
class X11KeystrokeTarget : public KeystrokeTarget
{
public:
    ~X11KeystrokeTarget() override;

    uint64_t findWindowOfClass (const juce::StringArray& windowClasses) override;
    uint16_t getKeyCodeForCharacter (int character) override;
    bool postKeyEvent (uint64_t window, uint16_t keyCode, bool keyDown, uint32_t flags) override;

private:
    bool connect();

    struct _XDisplay* display = nullptr;
    KeyTable keyTable;
};
