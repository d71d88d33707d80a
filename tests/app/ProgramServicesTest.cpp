/*
 * Tests that a ProgramServices object installs a whole set of parts while it lives, restores the
 * earlier ones when it goes, and refuses an incomplete set without installing anything. The
 * services are process-wide, so the tests note what is in use beforehand and compare afterwards.
 * The refusal test empties the parts one after another through ForEachPart, and so covers only
 * what that walk reaches; the last test closes this gap by measuring the walk against the object's
 * size.
 */
#include "app/ProgramServices.h"

#include "TempHome.h"

#include "platform/prompt/ScriptedPromptService.h"
#include "platform/services/ScopedInstall.h"
#include "ui/PluginWindow.h"
#include "ui/binding/MixerBlockComponent.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

namespace
{
/** The plug-in windows' services in use, read by swapping them out and back. */
PluginWindowServices currentWindowServices()
{
    // SetServices hands back the set it replaces, so an empty set is in use until the next line
    // puts the old one back.
    auto current = PluginWindow::SetServices ({});
    PluginWindow::SetServices (current);
    return current;
}

/** A complete set whose parts answer what the test can tell apart. */
ProgramServices::Parts completeParts (juce::PropertiesFile& settings, juce::UndoManager& undoManager)
{
    // The plug-in bar reader answers true, the opposite of the earlier reader the tests install.
    // Settings and undo manager are only pointed to, so both must outlive the parts.
    return { std::make_unique<ApplicationServices>(),
             std::make_unique<ScriptedPromptService>(),
             [] (VexaPluginInstance&, int, int) { return static_cast<juce::AudioProcessorEditor*> (nullptr); },
             [] { return true; },
             { [&settings] { return &settings; }, [] { return nullptr; }, [] (const juce::KeyPress&) { return true; } },
             &undoManager };
}

/** Holds a walk over an object's members to the members: it visits each once, and every byte of the object. The
    members are smart pointers, functions, plain pointers and sets of those, so they lie without padding between
    them, and a member the walk misses leaves bytes unvisited. */
class MemberWalk
{
public:
    template <typename Object>
    explicit MemberWalk (const Object& object)
        : first (reinterpret_cast<const char*> (&object))
        , size (sizeof (Object))
    {
    }

    template <typename Member>
    void visit (const char* name, const Member& member)
    {
        const auto* at = reinterpret_cast<const char*> (&member);
        // The member must lie wholly inside the object; a visitor handed a copy would fail here.
        EXPECT_TRUE (at >= first && at + sizeof (member) <= first + size) << name;
        EXPECT_TRUE (visitedAt.insert (at).second) << name << " visited twice";
        // Two 8-byte members visited in a 24-byte object give 16, and expectEveryByteVisited()
        // fails on 16 against 24.
        visitedBytes += sizeof (member);
    }

    void expectEveryByteVisited() const { EXPECT_EQ (visitedBytes, size); }

private:
    const char* first;
    size_t size, visitedBytes = 0;
    std::set<const char*> visitedAt;
};

} // namespace

TEST (ProgramServices, InstallsEveryServiceAndPutsBackWhatWasInUseBefore)
{
    const TempHome home;
    juce::PropertiesFile settings (home.getHome().getChildFile ("Tolvane.ini"), {});
    juce::UndoManager undoManager;
    auto* promptsBefore = &PromptService::get();
    auto* applicationBefore = &ApplicationServices::get();
    // Restoring has to bring this reader back, not just clear the slot: false afterwards tells it
    // from the installed true.
    const ScopedInstall earlierReader (&VexaHost::setPluginBarSettingReader, [] { return false; });

    {
        auto parts = completeParts (settings, undoManager);
        // Taken before the move, which leaves the smart pointers in parts empty.
        auto* prompts = parts.prompts.get();
        auto* application = parts.application.get();
        const ProgramServices services (std::move (parts));

        EXPECT_EQ (&PromptService::get(), prompts);
        EXPECT_EQ (&ApplicationServices::get(), application);
        EXPECT_NE (VexaHost::getEditorMaker(), nullptr);
        EXPECT_EQ (VexaHost::readPluginBarSetting(), std::optional<bool> (true));
        // An assertion rather than an expectation, because the next line calls the function.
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

    // Takes the set by value, since the constructor consumes it. An exception of another type is
    // not caught here and fails the test.
    const auto expectRefused = [&] (ProgramServices::Parts parts, const juce::String& names)
    {
        try
        {
            const ProgramServices services (std::move (parts));
            ADD_FAILURE() << names << " left empty was installed";
        }
        catch (const std::invalid_argument& refused)
        {
            EXPECT_EQ (juce::String (refused.what()), "program services without " + names);
        }

        // A constructor that throws normally gets no destructor call, so anything installed before
        // the throw would still be in place here.
        EXPECT_EQ (&PromptService::get(), promptsBefore) << names;
        EXPECT_EQ (&ApplicationServices::get(), applicationBefore) << names;
        EXPECT_EQ (VexaHost::getEditorMaker(), nullptr) << names;
        EXPECT_EQ (VexaHost::readPluginBarSetting(), std::optional<bool> (false)) << names;
        EXPECT_EQ (currentWindowServices().getSettings, nullptr) << names;
        EXPECT_EQ (MixerBlockComponent::getUndoManager(), nullptr) << names;
    };

    // Each part the walk visits, emptied in turn (the walk is held to the members below).
    for (int index = 0;; ++index)
    {
        // A fresh set each round, as expectRefused has moved the last one away.
        auto parts = completeParts (settings, undoManager);
        juce::String name;
        int visited = 0;
        parts.ForEachPart (
            [&] (const char* partName, auto& part, auto)
            {
                // With index 2 the first two parts are passed over and the third is emptied; the
                // count goes on, so no later part matches.
                if (visited++ == index)
                {
                    name = partName;
                    part = {};
                }
            });

        // No name was noted, so index has passed the last part and all have had their turn.
        if (name.isEmpty())
            break;

        // Emptying pluginWindows clears all its functions at once, so the message lists each by
        // its dotted name, in this order.
        expectRefused (
            std::move (parts),
            name == "pluginWindows"
                ? "pluginWindows.getSettings, pluginWindows.getCommandManager, pluginWindows.passKeystrokeToDAW"
                : name);
    }

    // A plug-in window service alone is named alone.
    auto parts = completeParts (settings, undoManager);
    parts.pluginWindows.passKeystrokeToDAW = nullptr;
    expectRefused (std::move (parts), "pluginWindows.passKeystrokeToDAW");
}

TEST (ProgramServices, TheWalksVisitEveryPartAndEveryPluginWindowServiceOnce)
{
    // Left default-constructed, because the walks are judged by addresses and sizes, not by
    // values.
    const ProgramServices::Parts parts;

    MemberWalk partsWalk (parts);
    parts.ForEachPart ([&] (const char* name, const auto& part, auto) { partsWalk.visit (name, part); });
    partsWalk.expectEveryByteVisited();

    // The first walk counts pluginWindows as one block, so a function missed inside it would show
    // only here.
    MemberWalk windowsWalk (parts.pluginWindows);
    parts.pluginWindows.ForEachService ([&] (const char* name, const auto& service)
                                        { windowsWalk.visit (name, service); });
    windowsWalk.expectEveryByteVisited();
}
