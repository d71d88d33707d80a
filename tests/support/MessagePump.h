#pragma once

#include <functional>

/** Runs the message loop until the condition holds or the time-out passes; true when the condition held.
    Tests use it in place of sleeping, so work posted to the message thread gets done. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Runs the message loop for the given time. */
void pumpMessagesFor (int milliseconds);
