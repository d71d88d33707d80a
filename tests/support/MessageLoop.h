#pragma once

/** Runs the message loop on the message thread for the given time, delivering whatever arrives meanwhile. It stands
    in for MessageManager::runDispatchLoopUntil, which JUCE declares only with its modal loops, and neither JUCE nor
    anything here compiles those. */
void runMessageLoopFor (int milliseconds);
