/*
 * Makes each publisher and browser either from the Avahi classes or from the in-process registry.
 * The choice is one value for the whole process, read at each creation, so a change of backend
 * leaves existing objects on the one they were made with. In-process publishers are heard only by
 * in-process browsers.
 */
#include "Ntwk_ZeroConfig.h"

#include "platform/zeroconf/Ntwk_Client_Avahi.h"
#include "platform/zeroconf/Ntwk_Server_Avahi.h"
#include "platform/zeroconf/Ntwk_ZeroConfigRegistry.h"

#include <atomic>

namespace
{
// Atomic, so that one thread may choose the backend while another reads it.
std::atomic<Ntwk_ZeroConfig::Backend> backendInUse { Ntwk_ZeroConfig::Backend::avahi };
}

void Ntwk_ZeroConfig::setBackend (Backend backend)
{
    backendInUse = backend;
}

Ntwk_ZeroConfig::Backend Ntwk_ZeroConfig::getBackend()
{
    return backendInUse;
}

std::unique_ptr<Ntwk_Server_ZeroConfig> Ntwk_ZeroConfig::createPublisher()
{
    if (getBackend() == Backend::inProcess)
        return Ntwk_ZeroConfigRegistry::getInstance().createPublisher();

    return std::make_unique<Ntwk_Server_Avahi>();
}

std::unique_ptr<Ntwk_Client_ZeroConfig> Ntwk_ZeroConfig::createBrowser (const juce::String& serviceType,
                                                                        Ntwk_Client_ZeroConfig::Client& client)
{
    if (getBackend() == Backend::inProcess)
        return Ntwk_ZeroConfigRegistry::getInstance().createBrowser (serviceType, client);

    return std::make_unique<Ntwk_Client_Avahi> (serviceType, client);
}
