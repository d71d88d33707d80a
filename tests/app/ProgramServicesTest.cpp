#include "app/ProgramServices.h"

#include "TempHome.h"

#include "platform/prompt/ScriptedPromptService.h"
#include "ui/PluginWindow.h"
#include "ui/binding/MixerBlockComponent.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <utility>

namespace
{
/** The plug-in windows' services in use, read by swapping them out and back. */
PluginWindowServices currentWindowServices()
{
    auto current = PluginWindow::SetServices ({});
    PluginWindow::SetServices (current);
    return current;
}

/** A complete set whose parts answer what the test can tell apart. */
ProgramServices::Parts completeParts (juce::PropertiesFile& settings, juce::UndoManager& undoManager)
{
    return { std::make_unique<ApplicationServices>(),
             std::make_unique<ScriptedPromptService>(),
             [] (VexaPluginInstance&, int, int) { return static_cast<juce::AudioProcessorEditor*> (nullptr); },
             [] { return true; },
             { [&settings] { return &settings; }, [] { return nullptr; }, [] (const juce::KeyPress&) { return true; } },
             &undoManager };
}
} // namespace

TEST (ProgramServices, InstallsEveryServiceAndPutsBackWhatWasInUseBefore)
{
    const TempHome home;
    juce::PropertiesFile settings (home.getHome().getChildFile ("Tolvane.ini"), {});
    juce::UndoManager undoManager;
    auto* promptsBefore = &PromptService::get();
    auto* applicationBefore = &ApplicationServices::get();
    const ScopedInstall earlierReader (&VexaHost::setPluginBarSettingReader, [] { return false; });

    {
        auto parts = completeParts (settings, undoManager);
        auto* prompts = parts.prompts.get();
        auto* application = parts.application.get();
        const ProgramServices services (std::move (parts));

        EXPECT_EQ (&PromptService::get(), prompts);
        EXPECT_EQ (&ApplicationServices::get(), application);
        EXPECT_NE (VexaHost::getEditorMaker(), nullptr);
        EXPECT_EQ (VexaHost::readPluginBarSetting(), std::optional<bool> (true));
        ASSERT_NE (currentWindowServices().getSettings, nullptr);
        EXPECT_EQ (currentWindowServices().getSettings(), &settings);
        EXPECT_EQ (MixerBlockComponent::getUndoManager(), &undoManager);
    }

    EXPECT_EQ (&PromptService::get(), promptsBefore);
    EXPECT_EQ (&ApplicationServices::get(), applicationBefore);
    EXPECT_EQ (VexaHost::getEditorMaker(), nullptr);
    EXPECT_EQ (VexaHost::readPluginBarSetting(), std::optional<bool> (false)) << "the earlier reader is back";
    EXPECT_EQ (currentWindowServices().getSettings, nullptr);
    EXPECT_EQ (MixerBlockComponent::getUndoManager(), nullptr);
}

TEST (ProgramServices, ASetWithAnEmptyPartIsRefusedByNameAndInstallsNothing)
{
    const TempHome home;
    juce::PropertiesFile settings (home.getHome().getChildFile ("Tolvane.ini"), {});
    juce::UndoManager undoManager;
    auto* promptsBefore = &PromptService::get();
    auto* applicationBefore = &ApplicationServices::get();
    const ScopedInstall earlierReader (&VexaHost::setPluginBarSettingReader, [] { return false; });

    const std::pair<const char*, std::function<void (ProgramServices::Parts&)>> cases[] = {
        { "application", [] (auto& parts) { parts.application.reset(); } },
        { "prompts", [] (auto& parts) { parts.prompts.reset(); } },
        { "editorMaker", [] (auto& parts) { parts.editorMaker = nullptr; } },
        { "pluginBarSettingReader", [] (auto& parts) { parts.pluginBarSettingReader = nullptr; } },
        { "pluginWindows.getSettings", [] (auto& parts) { parts.pluginWindows.getSettings = nullptr; } },
        { "pluginWindows.getCommandManager", [] (auto& parts) { parts.pluginWindows.getCommandManager = nullptr; } },
        { "pluginWindows.passKeystrokeToDAW", [] (auto& parts) { parts.pluginWindows.passKeystrokeToDAW = nullptr; } },
        { "undoManager", [] (auto& parts) { parts.undoManager = nullptr; } },
    };

    for (const auto& [name, empty] : cases)
    {
        auto parts = completeParts (settings, undoManager);
        empty (parts);

        try
        {
            const ProgramServices services (std::move (parts));
            ADD_FAILURE() << name << " left empty was installed";
        }
        catch (const std::invalid_argument& refused)
        {
            EXPECT_EQ (juce::String (refused.what()), "program services without " + juce::String (name));
        }

        EXPECT_EQ (&PromptService::get(), promptsBefore) << name;
        EXPECT_EQ (&ApplicationServices::get(), applicationBefore) << name;
        EXPECT_EQ (VexaHost::getEditorMaker(), nullptr) << name;
        EXPECT_EQ (VexaHost::readPluginBarSetting(), std::optional<bool> (false)) << name;
        EXPECT_EQ (currentWindowServices().getSettings, nullptr) << name;
        EXPECT_EQ (MixerBlockComponent::getUndoManager(), nullptr) << name;
    }
}
