/*
 * Loads the rack's models from the settings file, starts the client on a given local port and
 * pumps messages until a mixer tree arrives.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "tests/rack/RackTestAccess.h"
#include "RackHarness.h"

#include "MessagePump.h"

#include "platform/paths/Paths.h"
#include "platform/zeroconf/Ntwk_ZeroConfig.h"

namespace
{
juce::PropertiesFile::Options rackFileOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "QX Rack";
    options.filenameSuffix = "ini";
    options.folderName = "Brenmoor";
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    // Zero makes JUCE save each change at once, without a timer.
    options.millisecondsBeforeSaving = 0;
    options.ignoreCaseOfKeyNames = false;
    return options;
}
} // namespace

RackHarness::RackHarness()
{
    Ntwk_ZeroConfig::TestAccess::setBackend (Ntwk_ZeroConfig::Backend::inProcess);
    properties = std::make_unique<juce::PropertiesFile> (Paths::getSettingsFile ("QX Rack"), rackFileOptions());

    if (properties->isValidFile())
        preferences.Load (*properties);

    session.LoadFromProperties (*properties);
}

RackHarness::~RackHarness()
{
    // The session is destroyed before the client that points to it, so the client stops while both
    // exist.
    client.Stop();
}

void RackHarness::start (int localServerPort)
{
    testAccess (client).SetLocalServerPort (localServerPort);
    client.Start (this);
}

bool RackHarness::waitUntilConnected (int timeoutMs)
{
    // The tree count is not reset, so after a reconnection an earlier tree already meets this
    // half.
    return pumpMessagesUntil ([&] { return session.IsConnected() && treesRead > 0; }, timeoutMs);
}
