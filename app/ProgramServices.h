#pragma once

#include "model/ApplicationServices.h"
#include "platform/plugins/VexaHost.h"
#include "platform/prompt/PromptService.h"
#include "ui/PluginWindow.h"
#include "ui/PluginWindowServices.h"
#include "ui/binding/MixerBlockComponent.h"

#include <functional>
#include <memory>
#include <vector>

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

        /** Calls visit (name, part, install) for every part above, in declaration order, where install is the
            installer of that part's service. The one list of the parts: the check for empty parts and the
            installation both walk it, and a test holds it to the members, so a part added above must be added
            here. */
        template <typename Visitor>
        void ForEachPart (Visitor&& visit)
        {
            forEach (*this, visit);
        }

        template <typename Visitor>
        void ForEachPart (Visitor&& visit) const
        {
            forEach (*this, visit);
        }

    private:
        template <typename Self, typename Visitor>
        static void forEach (Self& parts, Visitor& visit)
        {
            visit ("application", parts.application, &ApplicationServices::install);
            visit ("prompts", parts.prompts, &PromptService::install);
            visit ("editorMaker", parts.editorMaker, &VexaHost::setEditorMaker);
            visit ("pluginBarSettingReader", parts.pluginBarSettingReader, &VexaHost::setPluginBarSettingReader);
            visit ("pluginWindows", parts.pluginWindows, &PluginWindow::SetServices);
            visit ("undoManager", parts.undoManager, &MixerBlockComponent::setUndoManager);
        }
    };

    /** Installs every part. A set with an empty part throws std::invalid_argument naming each empty one, and
        installs nothing. */
    explicit ProgramServices (Parts parts);

    /** Puts back what each installer held before, in the reverse order. */
    ~ProgramServices();

    /** The names of the parts (and plug-in window services) a set leaves empty, in declaration order. */
    static juce::StringArray getMissingParts (const Parts& parts);

private:
    /** One installed part, which puts back what its installer held before when it goes. */
    struct Installed
    {
        virtual ~Installed() = default;
    };

    template <typename Service>
    struct InstalledPart;

    std::vector<std::unique_ptr<Installed>> installed; ///< in the order installed

    JUCE_DECLARE_NON_COPYABLE (ProgramServices)
};
