/*
 * Warns the user when a setting returns a non-zero result, and looks up the page's look-and-feel
 * with a checked cast, so callers must be ready for null.
 */
#include "ui/settings/VexaSettingsPanelBase.h"

#include "platform/prompt/PromptService.h"
#include "ui/look/VexaLookAndFeel.h"

bool VexaSettingsPanelBase::reportRefusal (int result, const juce::String& settingName)
{
    if (result == 0)
        return false;

    PromptService::get().showMessage (PromptService::Icon::warning, "Korvala",
                                      "The " + settingName
                                          + " could not be changed. The setting in force is shown again.");
    return true;
}

VexaLookAndFeel* VexaSettingsPanelBase::getVexaLookAndFeel()
{
    return dynamic_cast<VexaLookAndFeel*> (&getLookAndFeel());
}
