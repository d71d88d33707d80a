#pragma once

#include "engine/SessionFileManager.h"
#include "model/ApplicationServices.h"

/** What the application offers the engine: its session file manager, its settings file, its command manager and
    the names of the output destinations.
    The modified-session question stays the engine's default until the application's own dialog exists. */
class VexaKorvalaAppServices : public ApplicationServices
{
public:
    SessionFileManager* getSessionFileManager() override;
    juce::PropertiesFile* getSettings() override;

    /** Hands the command to the application's command manager; false while there is none. */
    bool invokeCommandAsync (int commandId) override;

    /** The long names the mixer window shows for the destinations. */
    juce::String getOutputDestinationName (int mixerTypeId, bool stereo, int code) override;
};
