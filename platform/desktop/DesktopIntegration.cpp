#include "DesktopIntegration.h"

#include "DawKeystrokes.h"
#include "DesktopEntry.h"
#include "ProgramLauncher.h"
#include "TickClock.h"

#include "platform/paths/Paths.h"
#include "platform/prompt/PromptService.h"

namespace
{
const char* const meterApplicationName = "Gaugewell & Control Panel.app";
const char* const meterApplicationId = "com.brenmoor.gaugewell";

/** The meter application's desktop entry among the installed ones; an invalid File when there is none. */
juce::File findMeterApplicationEntry()
{
    for (const auto& folder : Paths::getApplicationEntryFolders())
        if (const auto entry = folder.getChildFile (juce::String (meterApplicationId) + ".desktop"); entry.existsAsFile())
            return entry;

    return {};
}
} // namespace

void DesktopIntegration::activateApplication()
{
    auto& desktop = juce::Desktop::getInstance();
    juce::Array<juce::Component*> windows;

    // Desktop components are listed back to front: raising them in that order keeps their order.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window->isVisible())
            windows.add (window);

    for (auto* window : windows)
        window->toFront (window == windows.getLast());
}

bool DesktopIntegration::passKeystrokeToDAW (const juce::KeyPress& key)
{
    return DawKeystrokes::passKeystrokeToDAW (key);
}

bool DesktopIntegration::launchMeterApplication()
{
    auto path = Paths::getToolsFolder().getChildFile (meterApplicationName);
    juce::StringArray arguments { path.getFullPathName() };

    if (! path.exists())
    {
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

void DesktopIntegration::prepareNativeWindow (void*)
{
}

int32_t DesktopIntegration::getTickMilliseconds()
{
    return TickClock::getTickMilliseconds();
}
