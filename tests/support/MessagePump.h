#pragma once

#include <functional>

/** How long a wait for something that must happen may take before a test gives up. It only guards against a hang:
    it is no claim about speed, and on a loaded machine a sanitized build can take many seconds for what takes
    milliseconds alone. */
constexpr int hangGuardMs = 120000;

/** Runs the message loop until the condition holds or the time-out passes; true when the condition held.
    Tests use it in place of sleeping, so work posted to the message thread gets done. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs = hangGuardMs);

/** Runs the message loop until the messages posted so far have been delivered, and those they post in turn (a
    few rounds deep). A timer that falls due later is not waited for. */
void pumpPendingMessages();

/** Runs the message loop for a short while before a test checks that nothing more happened, where no event
    tells when it would have. Waits for something to happen use pumpMessagesUntil instead. */
void pumpMessagesToSeeNothingHappens (int milliseconds);
