/*
 * Answers the engine's requests by passing them to the application's static accessors and to the
 * channel-naming function.
 */
#include "VexaKorvalaAppServices.h"

#include "VexaKorvalaApp.h"
#include "ui/names/ChannelNames.h"

SessionFileManager* VexaKorvalaAppServices::getSessionFileManager()
{
    return VexaKorvalaApp::getSessionFileManager();
}

juce::PropertiesFile* VexaKorvalaAppServices::getSettings()
{
    return VexaKorvalaApp::getSettings();
}

bool VexaKorvalaAppServices::invokeCommandAsync (int commandId)
{
    auto* manager = VexaKorvalaApp::getCommandManager();
    // The true posts the command instead of running it here, so the result does not tell how it
    // went.
    return manager != nullptr && manager->invokeDirectly (commandId, true);
}

juce::String VexaKorvalaAppServices::getOutputDestinationName (int mixerTypeId, bool stereo, int code)
{
    // Without the leading :: the name would find this three-argument method instead of the free
    // function.
    return ::getOutputDestinationName (mixerTypeId, stereo, code, false);
}
