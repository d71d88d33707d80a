#pragma once

#include <functional>

/** Runs the message loop until the condition holds or the time-out passes; true when the condition held.
    Tests use it in place of sleeping, so work posted to the message thread gets done. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

/** Runs the message loop until the messages posted so far have been delivered, and those they post in turn (a
    few rounds deep). A timer that falls due later is not waited for. */
void pumpPendingMessages();

/** Runs the message loop for a short while before a test checks that nothing more happened, where no event
    tells when it would have. Waits for something to happen use pumpMessagesUntil instead. */
void pumpMessagesToSeeNothingHappens (int milliseconds);
