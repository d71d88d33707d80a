/*
 * Brings the program's visible windows forward together and repacks a JUCE key press into the
 * flags and character that DawKeystrokes passes on. Neither function keeps state between calls.
 */
#include "ui/window/DesktopWindows.h"

#include "platform/desktop/DawKeystrokes.h"

void DesktopWindows::activateApplication()
{
    auto& desktop = juce::Desktop::getInstance();
    // Collected before the first one is raised, because toFront changes the desktop order this
    // loop walks.
    juce::Array<juce::Component*> windows;

    // Desktop components are listed back to front: raising them in that order keeps their order.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window->isVisible())
            windows.add (window);

    for (auto* window : windows)
        window->toFront (window == windows.getLast());
}

bool DesktopWindows::passKeystrokeToDAW (const juce::KeyPress& key)
{
    const auto modifiers = key.getModifiers();
    DawKeystrokes::Keystroke keystroke;
    keystroke.character = key.getKeyCode();
    keystroke.held = key.isCurrentlyDown();

    if (modifiers.isShiftDown())
        keystroke.flags |= DawKeystrokes::shiftFlag;
    if (modifiers.isCtrlDown())
        keystroke.flags |= DawKeystrokes::controlFlag;
    if (modifiers.isAltDown())
        keystroke.flags |= DawKeystrokes::optionFlag;
    // Off macOS, JUCE treats command and Ctrl as one modifier, so a Ctrl press sets both flags
    // there.
    if (modifiers.isCommandDown())
        keystroke.flags |= DawKeystrokes::commandFlag;

    return DawKeystrokes::passKeystrokeToDAW (keystroke);
}
