/*
 * Holds the one process-wide slot for the engine's application services, plus the fallback
 * behaviour used while that slot is empty. The slot is read afresh on each lookup, so an install
 * takes effect for the next caller, and the replaced services are handed back so that they can be
 * reinstalled later. The default save question travels through the prompt service and, if the user
 * wants to save, on to the session file manager, whose result ends up in the caller's completion.
 */
#include "model/ApplicationServices.h"

#include "model/CMxFileMgr.h"
#include "platform/prompt/PromptService.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
std::unique_ptr<ApplicationServices>& installedServices()
{
    static std::unique_ptr<ApplicationServices> services;
    return services;
}
} // namespace

ApplicationServices& ApplicationServices::get()
{
    static ApplicationServices defaults;
    auto& installed = installedServices();
    // The reference does not own anything: it dangles once the services are replaced and the owner
    // returned by install is dropped.
    return installed != nullptr ? *installed : defaults;
}

std::unique_ptr<ApplicationServices> ApplicationServices::install (std::unique_ptr<ApplicationServices> services)
{
    auto previous = std::move (installedServices());
    installedServices() = std::move (services);
    return previous;
}

bool ApplicationServices::invokeCommandAsync (int commandId)
{
    std::cout << "[ApplicationServices::invokeCommandAsync] no command table for command 0x"
              << juce::String::toHexString (commandId) << std::endl;
    return false;
}

juce::String ApplicationServices::getModifiedSessionMessage (const juce::String& sessionName)
{
    if (sessionName.isEmpty())
        return "The Korvala session has been modified.";

    return "Korvala session \"" + sessionName + "\" has been modified.";
}

void ApplicationServices::askToSaveModifiedSession (std::function<void (int)> answered)
{
    auto* manager = getSessionFileManager();
    const auto file = manager != nullptr ? manager->GetSessionFile() : juce::File();
    const auto name = file != juce::File() ? file.getFileNameWithoutExtension() : juce::String();

    // Without a file the save goes through Save As, which the button says.
    const juce::StringArray buttons { name.isEmpty() ? "Save..." : "Save", "Don't Save", "Cancel" };
    PromptService::get().askToSaveModifiedSession (
        name, getModifiedSessionMessage (name), buttons,
        [answered = std::move (answered)] (int answer)
        {
            // The manager is asked again: it may have gone while the question was open.
            auto* saver = answer == 0 ? ApplicationServices::get().getSessionFileManager() : nullptr;

            // Answer 0 without a manager takes the else branch and gives kCancelled, so an unsaved
            // session is not reported as saved. An answer other than 0 or 1 also counts as a
            // cancel.
            if (saver != nullptr)
                saver->SaveSession ([answered] (bool saved) { answered (saved ? kSaved : kCancelled); });
            else
                answered (answer == 1 ? kDontSave : kCancelled);
        });
}
