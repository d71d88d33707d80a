#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** A modal alert the root shows from inside its update: title, message, up to three buttons and an icon, shown
    through the prompt service. */
struct ModalAlertRequest
{
    juce::String title;   ///< the alert's title
    juce::String message; ///< the alert's text
    juce::String button1; ///< the first (default) button
    juce::String button2; ///< the second button, when there are two or three
    juce::String button3; ///< the third button, when there are three
    int iconType = 0;     ///< the framework's alert icon types: 0 none, 1 question, 2 warning, 3 info
    int numButtons = 1;   ///< 1, 2 or 3

    /** Shows the alert and returns; the completion hears the chosen button's value: with one button 0; with two,
        button 1 is 1 and button 2 is 0; with three, button 1 is 1, button 2 is 2 and button 3 is 0. Closing the
        alert without a button answers 0, as the Escape key does. */
    void Run (std::function<void (int value)> answered) const;
};
