#pragma once

#include "MessagePump.h"
#include "ScopedScriptedPrompts.h"
#include "ScopedEngineServices.h"
#include "TempHome.h"

#include "tests/mixer/MixerObjectServices.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CMxRoot.h"
#include "mixer/plugins/MixerPluginManager.h"
#include "model/GlobalSettings.h"
#include "engine/MixerServer.h"
#include "engine/MixerSessionLoading.h"
#include "model/MixerSessionXml.h"
#include "platform/prompt/ScriptedPromptService.h"
#include "platform/vexa2/Vexa2Simulation.h"

#include <gtest/gtest.h>

#include <optional>

/** A running mixer model in a fresh home holding one session-only mixer of a type, loaded from that type's
    default session (no unit behind it), for tests of components bound to mixer objects. */
class SessionMixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = std::make_unique<TempHome>();
        Vexa2Simulation::reset();
        scriptedPrompts.emplace();
        GlobalSettings::deleteInstance();
        GlobalSettings::getInstance()->Load();
        engineServices.emplace (mixerObjectServices());
        ASSERT_TRUE (MixerServer::CreateRoot());
        EXPECT_EQ (MixerServer::GetRoot()->SetIntValue (kPropMixerState, kMixerStateRunning, 0), kMxSuccess);
    }

    void TearDown() override
    {
        MixerServer::DestroyRoot();
        MixerPluginManager::deleteInstance();
        engineServices.reset();
        GlobalSettings::deleteInstance();
        pumpPendingMessages();
        scriptedPrompts.reset();
        home.reset();
    }

    /** Loads the default session of a mixer type for a session-only unit id as the whole session; answers its
        mixer. */
    CMxBase& loadMixer (int mixerTypeId = 0, uint64_t hardwareId = 1)
    {
        // Classes not built yet would make the templates read as newer sessions.
        MixerServer::SetWarnNewerVersion (false);
        auto* mixer = MixerServer::LoadDefaultSessionForType (mixerTypeId, hardwareId, false);
        EXPECT_NE (mixer, nullptr);
        return *mixer;
    }

    /** The child of a type at an index of an object; fails the test when there is none. */
    static CMxBase& child (CMxBase& parent, int type, int index = 0)
    {
        auto* found = parent.FindChild (type, index);
        EXPECT_NE (found, nullptr) << "type " << type << " index " << index;
        return *found;
    }

    std::unique_ptr<TempHome> home;
    std::optional<ScopedScriptedPrompts> scriptedPrompts;
    std::optional<ScopedEngineServices> engineServices;
};
