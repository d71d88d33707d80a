/*
 * Starts a companion application and shows warnings through the prompt service. The copy in the
 * tools folder comes first; only when it does not exist are the installed desktop entries
 * searched, and the Exec arguments of the one found are launched in its place. A failed launch
 * ends in an alert naming the path that was chosen.
 */
#include "DesktopIntegration.h"

#include "DesktopEntry.h"
#include "ProgramLauncher.h"

#include "platform/paths/Paths.h"
#include "platform/prompt/PromptService.h"

namespace
{
const char* const meterApplicationName = "Gaugewell & Control Panel.app";
const char* const meterApplicationId = "com.brenmoor.gaugewell";

/** The meter application's desktop entry among the installed ones; an invalid File when there is none. */
juce::File findMeterApplicationEntry()
{
    // The first folder that holds the entry wins, so the order of the folder list matters.
    for (const auto& folder : Paths::getApplicationEntryFolders())
        if (const auto entry = folder.getChildFile (juce::String (meterApplicationId) + ".desktop");
            entry.existsAsFile())
            return entry;

    return {};
}
} // namespace

bool DesktopIntegration::launchMeterApplication()
{
    auto path = Paths::getToolsFolder().getChildFile (meterApplicationName);
    juce::StringArray arguments { path.getFullPathName() };

    if (! path.exists())
    {
        // When no entry is found either, the tools path stays in place: it is still passed to the
        // launcher, and the alert names it.
        if (const auto entry = findMeterApplicationEntry(); entry != juce::File())
        {
            path = entry;
            arguments = DesktopEntry::read (entry).getExecArguments();
        }
    }

    if (ProgramLauncher::launch (arguments))
        return true;

    showNativeAlert ("Unable to launch Gaugewell",
                     "There was an error when attempting to launch the Gaugewell (" + path.getFullPathName() + ").");
    return false;
}

bool DesktopIntegration::showNativeAlert (const juce::String& title, const juce::String& message)
{
    PromptService::get().showMessage (PromptService::Icon::warning, title, message);
    return true;
}
