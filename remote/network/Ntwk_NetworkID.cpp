#include "Ntwk_NetworkID.h"

#include "platform/files/SettingsFile.h"
#include "platform/paths/Paths.h"

#include <mutex>

namespace
{
std::mutex identityLock;
juce::String networkID;
juce::String processID;

// The stored network ID; empty when there is none. Without the settings folder there is no file to read, and opening
// one would make the folder.
juce::String storedNetworkID()
{
    return Paths::getConfigFolderLocation().isDirectory()
               ? Ntwk_OpenSettingsFile ("QX Network ID")->getValue ("networkID")
               : juce::String();
}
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
    const auto loaded = storedNetworkID();
    const std::lock_guard<std::mutex> lock (identityLock);
    networkID = loaded;
}

juce::String Ntwk_GetNetworkID()
{
    const std::lock_guard<std::mutex> lock (identityLock);

    // Made when first asked for, so a run that never uses it (a first launch that only quits) writes nothing; one
    // that another process of this user stored meanwhile is taken, so both keep sharing it.
    if (networkID.isEmpty())
        networkID = storedNetworkID();

    if (networkID.isEmpty())
    {
        networkID = juce::Uuid().toString();
        Ntwk_OpenSettingsFile ("QX Network ID")->setValue ("networkID", networkID);
    }

    return networkID;
}

juce::String Ntwk_GetProcessID()
{
    const std::lock_guard<std::mutex> lock (identityLock);

    if (processID.isEmpty())
        processID = juce::Uuid().toString();

    return processID;
}
