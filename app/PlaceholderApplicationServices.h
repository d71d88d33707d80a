#pragma once

#include "engine/SessionFileManager.h"
#include "model/ApplicationServices.h"

/** What the placeholder application offers the engine: its session file manager and settings file. It has no
    command table yet (commands are traced and refused) and asks to save a modified session through the prompt
    service; the real application replaces both with its command manager and dialog. */
class PlaceholderApplicationServices : public ApplicationServices
{
public:
    /** Services over the application's manager and settings (neither owned; both outlive the services). */
    PlaceholderApplicationServices (SessionFileManager& manager, juce::PropertiesFile& settings);

    SessionFileManager* getSessionFileManager() override { return &sessionFileManager; }
    juce::PropertiesFile* getSettings() override { return &settingsFile; }

private:
    SessionFileManager& sessionFileManager;
    juce::PropertiesFile& settingsFile;
};
