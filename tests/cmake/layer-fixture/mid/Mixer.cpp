/*
 * Shows a message box without waiting; ask() returns before any answer.
 */
#include "Mixer.h"

#include "../top/Window.h"

void ask()
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::NoIcon, "Mixer", "Go on?");
}
