#pragma once

#include "model/ApplicationServices.h"
#include "platform/plugins/VexaHost.h"
#include "platform/prompt/PromptService.h"
#include "platform/services/ScopedInstall.h"
#include "ui/PluginWindowServices.h"

#include <functional>
#include <memory>

/** The program's process-wide services, installed in one place: what the engine asks of the application, the
    prompt service, the plug-in host's editor maker and reader of the plug-in-bar setting, what the plug-in
    windows use of the application, and the undo manager of the window's edits.

    The lower layers cannot know the application, so each of them offers an installer; this object calls them all.
    The application makes one at start-up, before anything uses the services, and destroys it at its end, which
    puts back whatever each installer held before, in the reverse order, so no service outlives the application.
    Message thread only.
*/
class ProgramServices
{
public:
    /** One service of each kind; none may be empty. */
    struct Parts
    {
        std::unique_ptr<ApplicationServices> application;
        std::unique_ptr<PromptService> prompts;
        VexaHost::EditorMaker editorMaker;
        std::function<bool()> pluginBarSettingReader;
        PluginWindowServices pluginWindows;
        juce::UndoManager* undoManager = nullptr; ///< the window's undoable edits; outlives this object
    };

    /** Installs every part. A set with an empty part throws std::invalid_argument naming each empty one, and
        installs nothing. */
    explicit ProgramServices (Parts parts);

    /** The names of the parts (and plug-in window services) a set leaves empty, in declaration order. */
    static juce::StringArray getMissingParts (const Parts& parts);

private:
    static Parts& refuseMissing (Parts& parts);

    ScopedInstall<std::unique_ptr<ApplicationServices>> application;
    ScopedInstall<std::unique_ptr<PromptService>> prompts;
    ScopedInstall<VexaHost::EditorMaker> editorMaker;
    ScopedInstall<std::function<bool()>> pluginBarSettingReader;
    ScopedInstall<PluginWindowServices> pluginWindows;
    ScopedInstall<juce::UndoManager*> undoManager;

    JUCE_DECLARE_NON_COPYABLE (ProgramServices)
};
