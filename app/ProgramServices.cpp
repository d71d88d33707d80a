#include "ProgramServices.h"

#include "ui/PluginWindow.h"
#include "ui/binding/MixerBlockComponent.h"

#include <stdexcept>

// The check runs while the first member is made, so a refused set installs nothing.
ProgramServices::ProgramServices (Parts parts)
    : application (&ApplicationServices::install, std::move (refuseMissing (parts).application))
    , prompts (&PromptService::install, std::move (parts.prompts))
    , editorMaker (&VexaHost::setEditorMaker, std::move (parts.editorMaker))
    , pluginBarSettingReader (&VexaHost::setPluginBarSettingReader, std::move (parts.pluginBarSettingReader))
    , pluginWindows (&PluginWindow::SetServices, std::move (parts.pluginWindows))
    , undoManager (&MixerBlockComponent::setUndoManager, parts.undoManager)
{
}

juce::StringArray ProgramServices::getMissingParts (const Parts& parts)
{
    juce::StringArray missing;
    const auto note = [&missing] (const char* name, bool empty)
    {
        if (empty)
            missing.add (name);
    };

    note ("application", parts.application == nullptr);
    note ("prompts", parts.prompts == nullptr);
    note ("editorMaker", parts.editorMaker == nullptr);
    note ("pluginBarSettingReader", parts.pluginBarSettingReader == nullptr);
    note ("pluginWindows.getSettings", parts.pluginWindows.getSettings == nullptr);
    note ("pluginWindows.getCommandManager", parts.pluginWindows.getCommandManager == nullptr);
    note ("pluginWindows.passKeystrokeToDAW", parts.pluginWindows.passKeystrokeToDAW == nullptr);
    note ("undoManager", parts.undoManager == nullptr);
    return missing;
}

ProgramServices::Parts& ProgramServices::refuseMissing (Parts& parts)
{
    if (const auto missing = getMissingParts (parts); ! missing.isEmpty())
        throw std::invalid_argument ("program services without " + missing.joinIntoString (", ").toStdString());

    return parts;
}
