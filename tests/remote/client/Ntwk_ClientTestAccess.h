#pragma once

#include "remote/client/Ntwk_Client.h"

/** What Ntwk_Client keeps for its tests. */
struct Ntwk_Client::TestAccess
{
    const Ntwk_Client& self;

    Ntwk_Socket* getSocket (const juce::String& serviceName) const { return self.getSocket (serviceName); }
};
