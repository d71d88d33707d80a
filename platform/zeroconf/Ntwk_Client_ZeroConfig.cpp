/*
 * Keeps the resolved records by service name and passes every change on to the client. A
 * withdrawal names only the service, so the stored record supplies the rest of what the client is
 * told. The map is updated before the client is called.
 */
#include "Ntwk_Client_ZeroConfig.h"

Ntwk_Client_ZeroConfig::Ntwk_Client_ZeroConfig (const juce::String& type, Client& owner)
    : serviceType (type)
    , client (owner)
{
}

void Ntwk_Client_ZeroConfig::addService (const Ntwk_ServerInfo& record)
{
    services[record.name] = record;
    client.addServerInfo (record);
}

void Ntwk_Client_ZeroConfig::removeService (const juce::String& name)
{
    const auto found = services.find (name);

    if (found == services.end())
        return;

    // Copied because the erase destroys the map's own record, which the client must still be
    // given.
    const auto record = found->second;
    services.erase (found);
    client.removeServerInfo (record);
}

void Ntwk_Client_ZeroConfig::removeAllServices()
{
    const auto known = std::move (services);
    services.clear();

    for (const auto& [name, record] : known)
        client.removeServerInfo (record);
}

void Ntwk_Client_ZeroConfig::restartSearch()
{
    stopSearch();
    startSearch();
}
