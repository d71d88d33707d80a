#include "tests/platform/PlatformTestAccess.h"
#include "platform/zeroconf/Ntwk_Client_Avahi.h"
#include "platform/zeroconf/Ntwk_Server_Avahi.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dbus/dbus.h>
#include <unistd.h>

namespace
{
class RecordingBrowserClient : public Ntwk_Client_ZeroConfig::Client
{
public:
    void addServerInfo (const Ntwk_ServerInfo& record) override { added.push_back (record); }
    void removeServerInfo (const Ntwk_ServerInfo& record) override { removed.push_back (record); }

    const Ntwk_ServerInfo* findAdded (const juce::String& name) const
    {
        for (const auto& record : added)
            if (record.name == name)
                return &record;

        return nullptr;
    }

    bool wasRemoved (const juce::String& name) const
    {
        for (const auto& record : removed)
            if (record.name == name)
                return true;

        return false;
    }

    std::vector<Ntwk_ServerInfo> added, removed;
};

/** Points the discovery code at one system bus for a test and restores the variable afterwards. libdbus reads
    the address once per process, so it is shut down (with no connection left open) to read it again. Make the
    discovery objects inside the scope, so they are gone when it ends. */
class ScopedSystemBus
{
public:
    explicit ScopedSystemBus (const char* address)
    {
        if (const char* value = std::getenv ("DBUS_SYSTEM_BUS_ADDRESS"))
            previous = value;

        ::setenv ("DBUS_SYSTEM_BUS_ADDRESS", address, 1);
        dbus_shutdown();
    }

    ~ScopedSystemBus()
    {
        if (previous.empty())
            ::unsetenv ("DBUS_SYSTEM_BUS_ADDRESS");
        else
            ::setenv ("DBUS_SYSTEM_BUS_ADDRESS", previous.c_str(), 1);

        dbus_shutdown();
    }

private:
    std::string previous;
};

const char* const testType = "_korvalatest._tcp.";
} // namespace

TEST (ZeroConfigAvahiTest, WithoutADaemonNothingIsPublishedOrFound)
{
    const ScopedSystemBus nowhere ("unix:path=/nonexistent/korvala-test-bus");

    RecordingBrowserClient client;
    Ntwk_Client_Avahi browser (testType, client);
    browser.startSearch();

    {
        Ntwk_Server_Avahi publisher;
        publisher.publish (testType, "Korvala Nowhere", 4711, {});
        pumpMessagesToSeeNothingHappens (300);
        browser.stopSearch();
        browser.startSearch();
        pumpMessagesToSeeNothingHappens (100);
    }

    EXPECT_TRUE (client.added.empty());
    EXPECT_TRUE (client.removed.empty());
}

// Runs against the private avahi-daemon that ./test starts on the loopback interface (tests/platform/loopback-avahi).
TEST (ZeroConfigAvahiTest, PublishesAndBrowsesThroughTheLoopbackDaemon)
{
    const char* bus = std::getenv ("KORVALA_TEST_AVAHI_BUS");

    if (bus == nullptr || *bus == 0)
    {
        const char* reason = std::getenv ("KORVALA_TEST_AVAHI_SKIP");
        GTEST_SKIP() << "no loopback avahi-daemon: "
                     << (reason != nullptr ? reason : "run the tests through ./test, which starts one");
    }

    const ScopedSystemBus privateBus (bus);
    const auto name = "Korvala Test " + juce::String (::getpid());

    RecordingBrowserClient client;
    Ntwk_Client_Avahi browser (testType, client);
    browser.startSearch();

    auto publisher = std::make_unique<Ntwk_Server_Avahi>();
    publisher->publish (testType, name, 4711, "the description is not published");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.findAdded (name) != nullptr; }));

    const auto found = *client.findAdded (name);
    EXPECT_EQ (found.type, testType);
    EXPECT_EQ (found.domain, "local.");
    EXPECT_EQ (found.port, 4711);
    EXPECT_EQ (found.hostName, "korvala-test.local");
    EXPECT_EQ (found.ipAddress, "127.0.0.1");

    // A second service of the same name takes the alternative name and is found as well.
    Ntwk_Server_Avahi twin;
    twin.publish (testType, name, 4712, {});
    ASSERT_TRUE (pumpMessagesUntil ([&] { return testAccess (twin).getPublishedName() != name; }));
    const auto alternative = testAccess (twin).getPublishedName();
    EXPECT_EQ (alternative, name + " #2");
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.findAdded (alternative) != nullptr; }));
    EXPECT_EQ (client.findAdded (alternative)->port, 4712);

    // Withdrawing the first service is reported; the twin stays.
    publisher.reset();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return client.wasRemoved (name); }));
    EXPECT_FALSE (client.wasRemoved (alternative));
    EXPECT_EQ (testAccess (browser).getServices().count (name), 0u);
    EXPECT_EQ (testAccess (browser).getServices().count (alternative), 1u);
}
