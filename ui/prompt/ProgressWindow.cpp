/*
 * Keeps an alert window with a moving bar on screen and answers input it cannot pass on. Blocked
 * clicks, unused keys and blocked wheel moves all end in refuse(). The wheel listener is
 * registered with the desktop for exactly the window's lifetime.
 */
#include "ProgressWindow.h"

namespace
{
// Every progress bar shows this value, which never changes: the bar moves without end.
double endlessProgress = -1.0;
} // namespace

ProgressWindow::ProgressWindow (const juce::String& title, const juce::String& message)
    : juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon)
    , ownMessage (message)
    , shownMessage (message)
{
    // The bar keeps a reference to this variable, so it must outlive the window.
    addProgressBarComponent (endlessProgress);
    centreAroundComponent (nullptr, getWidth(), getHeight());
    juce::Desktop::getInstance().addGlobalMouseListener (&wheelWatcher);
}

ProgressWindow::~ProgressWindow()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (&wheelWatcher);
}

void ProgressWindow::inputAttemptWhenModal()
{
    refuse();
}

bool ProgressWindow::keyPressed (const juce::KeyPress& key)
{
    if (! juce::AlertWindow::keyPressed (key))
        refuse();

    return true;
}

void ProgressWindow::WheelWatcher::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails&)
{
    if (event.eventComponent != nullptr && event.eventComponent->isCurrentlyBlockedByAnotherModalComponent())
        window.refuse();
}

void ProgressWindow::refuse()
{
    // Equal texts mean nothing was refused yet; later refusals only raise the window, so the
    // sentence is added once.
    if (shownMessage == ownMessage)
    {
        shownMessage = ownMessage.isEmpty() ? juce::String (kRefusedText) : ownMessage + "\n" + kRefusedText;
        setMessage (shownMessage);
        centreAroundComponent (nullptr, getWidth(), getHeight());
    }

    toFront (true);
}
