/*
 * Passes on a socket's link state and failed attempts, and runs a keep-alive tick when the test
 * wants one.
 */
#pragma once

#include "remote/network/Ntwk_Socket.h"

/** What Ntwk_Socket keeps for its tests. */
struct Ntwk_Socket::TestAccess
{
    Ntwk_Socket& self;

    bool isLinked() const noexcept { return self.isLinked(); }
    int getFailedAttempts() const noexcept { return self.getFailedAttempts(); }
    void runKeepAliveTick() { self.runKeepAliveTick(); }
};
