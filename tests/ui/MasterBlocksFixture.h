#pragma once

#include "tests/platform/PlatformTestAccess.h"
#include "platform/services/ScopedInstall.h"
#include "SessionMixerFixture.h"
#include "SessionLoads.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "model/MixerFactory.h"
#include "ui/binding/MixerBlockComponent.h"
#include "ui/look/VexaLookAndFeel.h"
#include "ui/names/ChannelNames.h"

#include <optional>

/** A session-only mixer with the program's look as the default look-and-feel and an undo manager for the
    blocks' undoable edits. */
class MasterBlocksTest : public SessionMixerTest
{
protected:
    void SetUp() override
    {
        SessionMixerTest::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        blockUndo.emplace (&MixerBlockComponent::setUndoManager, &undoManager);
        ScopedEngineServices::change (
            [] (EngineServices& services)
            {
                services.destinationNamer = [] (int mixerTypeId, bool stereo, int destination)
                { return getOutputDestinationName (mixerTypeId, stereo, destination, false); };
            });
    }

    void TearDown() override
    {
        MixerPluginManager::deleteInstance();
        undoManager.clearUndoHistory();
        blockUndo.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        SessionMixerTest::TearDown();
    }

    /** Loads the default session of a mixer type as the whole session (or adds it as a further mixer) and answers
        the new mixer, which gets the hardware id. */
    CMxBase& loadSessionMixer (int mixerTypeId, uint64_t hardwareId = 1, bool add = false)
    {
        MixerServer::SetWarnNewerVersion (false);
        auto& root = *MixerServer::GetRoot();
        const auto before = add ? root.NumChildrenOfType (kMixer) : 0;
        EXPECT_EQ (SessionLoads::text (MixerFactory::getInstance()->GetDefaultSession (mixerTypeId), hardwareId, add),
                   kMxSuccess);
        auto& mixer = child (root, kMixer, before);
        EXPECT_EQ (mixer.SetInt64Value (kPropDeviceHwID, (int64_t) hardwareId, 0), kMxSuccess);
        return mixer;
    }

    /** The first output of a mixer with an IO type (6 the monitor, 5 a cue output); fails the test when none. */
    static CMxBase& outputOfType (CMxBase& mixer, int ioType, int occurrence = 0)
    {
        for (int i = 0; i < mixer.NumChildrenOfType (kOutput); ++i)
            if (auto* output = mixer.FindChild (kOutput, i); output->GetIntValue (kPropIOType) == ioType)
                if (occurrence-- == 0)
                    return *output;

        ADD_FAILURE() << "no output of IO type " << ioType;
        return mixer;
    }

    /** The scripted prompts with a title answered so far. */
    static std::vector<ScriptedPromptService::Record> prompts (const juce::String& title = "Source Routing Error")
    {
        std::vector<ScriptedPromptService::Record> found;

        for (const auto& record : testAccess (static_cast<ScriptedPromptService&> (PromptService::get())).getRecords())
            if (record.title == title)
                found.push_back (record);

        return found;
    }

    /** Clicks a button as the framework does for a mouse click (toggling, radio groups) and waits until its
        listeners have heard it. */
    static void click (juce::Button& button)
    {
        struct Heard : juce::Button::Listener
        {
            void buttonClicked (juce::Button*) override { heard = true; }
            bool heard = false;
        } heard;

        button.addListener (&heard);
        button.triggerClick();
        EXPECT_TRUE (pumpMessagesUntil ([&] { return heard.heard; })) << button.getName();
        button.removeListener (&heard);
    }

    VexaLookAndFeel look;
    juce::UndoManager undoManager;
    std::optional<ScopedInstall<juce::UndoManager*>> blockUndo;
};
