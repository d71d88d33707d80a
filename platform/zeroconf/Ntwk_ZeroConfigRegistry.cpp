/*
 * Connects publishers and browsers of one process through a shared list of entries. Publishing
 * adds an entry and withdrawing erases it; both are announced to the searching browsers of the
 * same type, and a browser that starts later first hears of the entries already there.
 * Announcements are queued on the message loop and addressed by browser ID, so they reach a
 * browser only if that search is still registered when they run.
 */
#include "Ntwk_ZeroConfigRegistry.h"

#include <juce_events/juce_events.h>

class Ntwk_ZeroConfigRegistry::Publisher : public Ntwk_Server_ZeroConfig
{
public:
    explicit Publisher (Ntwk_ZeroConfigRegistry& owner)
        : registry (owner)
    {
    }

    // The entries refer to the publisher by its address, so they must be gone before it is.
    ~Publisher() override { registry.withdraw (*this); }

    void publish (const juce::String& type, const juce::String& name, int port, const juce::String&) override
    {
        // Publishing again replaces the earlier entry. Withdrawing first also frees its name,
        // which would otherwise count as taken and gain a number.
        registry.withdraw (*this);
        registry.publish (*this, type, name, port);
    }

private:
    Ntwk_ZeroConfigRegistry& registry;
};

class Ntwk_ZeroConfigRegistry::Browser : public Ntwk_Client_ZeroConfig
{
public:
    Browser (Ntwk_ZeroConfigRegistry& owner, const juce::String& type, Client& client)
        : Ntwk_Client_ZeroConfig (type, client)
        , registry (owner)
    {
    }

    // The registry holds a plain pointer to this browser, which has to be removed before the
    // object goes.
    ~Browser() override { stopSearch(); }

    void startSearch() override
    {
        // Each search gets a new ID, so events still queued for the previous search find no
        // browser and are dropped.
        stopSearch();
        browserID = registry.addBrowser (*this);
    }

    void stopSearch() override
    {
        // 0 means no search is running; the registry hands out IDs from 1.
        if (browserID != 0)
            registry.removeBrowser (browserID);

        browserID = 0;
    }

    void deliver (const Ntwk_ServerInfo& record, bool added)
    {
        if (added)
            addService (record);
        else
            removeService (record.name);
    }

private:
    Ntwk_ZeroConfigRegistry& registry;
    int browserID = 0;
};

//==============================================================================
Ntwk_ZeroConfigRegistry& Ntwk_ZeroConfigRegistry::getInstance()
{
    static Ntwk_ZeroConfigRegistry registry;
    return registry;
}

std::unique_ptr<Ntwk_Server_ZeroConfig> Ntwk_ZeroConfigRegistry::createPublisher()
{
    return std::make_unique<Publisher> (*this);
}

std::unique_ptr<Ntwk_Client_ZeroConfig> Ntwk_ZeroConfigRegistry::createBrowser (const juce::String& serviceType,
                                                                                Ntwk_Client_ZeroConfig::Client& client)
{
    return std::make_unique<Browser> (*this, serviceType, client);
}

std::vector<Ntwk_ServerInfo> Ntwk_ZeroConfigRegistry::getPublishedServices() const
{
    std::vector<Ntwk_ServerInfo> records;

    for (const auto& entry : entries)
        records.push_back (entry.record);

    return records;
}

void Ntwk_ZeroConfigRegistry::publish (const Publisher& publisher, const juce::String& type, const juce::String& name,
                                       int port)
{
    // A name is taken only within its own service type; two types may use the same name.
    auto isTaken = [this, &type] (const juce::String& candidate)
    {
        for (const auto& entry : entries)
            if (entry.record.type == type && entry.record.name == candidate)
                return true;

        return false;
    };

    auto unique = name;

    // Numbers are added to the original name, not to the last candidate: with "Rack" and "Rack #2"
    // taken, the result is "Rack #3".
    for (int number = 2; isTaken (unique); ++number)
        unique = name + " #" + juce::String (number);

    entries.push_back ({ &publisher, Ntwk_ServerInfo ("local.", type, unique, "localhost", {}, port) });
    announceToAll (entries.back().record, true);
}

void Ntwk_ZeroConfigRegistry::withdraw (const Publisher& publisher)
{
    // A publisher without entries passes through unchanged, which the first publish relies on.
    for (auto entry = entries.begin(); entry != entries.end();)
    {
        if (entry->publisher != &publisher)
        {
            ++entry;
            continue;
        }

        // Copied because the announcement follows the erase, when the entry no longer exists.
        const auto record = entry->record;
        entry = entries.erase (entry);
        announceToAll (record, false);
    }
}

int Ntwk_ZeroConfigRegistry::addBrowser (Browser& browser)
{
    const int browserID = nextBrowserID++;
    browsers[browserID] = &browser;

    // These go to the new browser alone; the others heard of the entries when they were published.
    for (const auto& entry : entries)
        if (entry.record.type == browser.getServiceType())
            announce (browserID, entry.record, true);

    return browserID;
}

void Ntwk_ZeroConfigRegistry::removeBrowser (int browserID)
{
    browsers.erase (browserID);
}

void Ntwk_ZeroConfigRegistry::announceToAll (const Ntwk_ServerInfo& record, bool added)
{
    // Announcing only queues a message, so no client code runs here that could change the map
    // during the loop.
    for (const auto& [browserID, browser] : browsers)
        if (browser->getServiceType() == record.type)
            announce (browserID, record, added);
}

// Delivered later, through the message loop, to the browser only while it still searches.
void Ntwk_ZeroConfigRegistry::announce (int browserID, const Ntwk_ServerInfo& record, bool added)
{
    // The record is captured by value, since its entry may be erased before the message runs. The
    // ID is looked up only then, so a browser deleted in the meantime is never touched.
    juce::MessageManager::callAsync (
        [this, browserID, record, added]
        {
            const auto found = browsers.find (browserID);

            if (found != browsers.end())
                found->second->deliver (record, added);
        });
}
