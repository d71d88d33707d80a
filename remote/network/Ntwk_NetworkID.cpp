#include "Ntwk_NetworkID.h"

#include "platform/files/SettingsFile.h"
#include "platform/paths/Paths.h"

#include <mutex>

namespace
{
std::mutex identityLock;
juce::String networkID;
juce::String processID;
} // namespace

std::unique_ptr<juce::PropertiesFile> Ntwk_OpenSettingsFile (const juce::String& name)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.ignoreCaseOfKeyNames = false;
    options.millisecondsBeforeSaving = 0;
    return SettingsFile::open (Paths::getSettingsFile (name), options);
}

void Ntwk_LoadNetworkID()
{
    auto file = Ntwk_OpenSettingsFile ("QX Network ID");
    auto loaded = file->getValue ("networkID");

    if (loaded.isEmpty())
    {
        loaded = juce::Uuid().toString();
        file->setValue ("networkID", loaded);
    }

    const std::lock_guard<std::mutex> lock (identityLock);
    networkID = loaded;
}

juce::String Ntwk_GetNetworkID()
{
    const std::lock_guard<std::mutex> lock (identityLock);
    return networkID;
}

juce::String Ntwk_GetProcessID()
{
    const std::lock_guard<std::mutex> lock (identityLock);

    if (processID.isEmpty())
        processID = juce::Uuid().toString();

    return processID;
}
