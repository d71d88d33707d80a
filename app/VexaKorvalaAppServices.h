#pragma once

#include "engine/SessionFileManager.h"
#include "model/ApplicationServices.h"

/** What the application offers the engine: its session file manager, its settings file and its command manager.
    The modified-session question stays the engine's default until the application's own dialog exists. */
class VexaKorvalaAppServices : public ApplicationServices
{
public:
    SessionFileManager* getSessionFileManager() override;
    juce::PropertiesFile* getSettings() override;

    /** Hands the command to the application's command manager; false while there is none. */
    bool invokeCommandAsync (int commandId) override;
};
