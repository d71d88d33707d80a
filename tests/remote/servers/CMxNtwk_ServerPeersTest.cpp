#include "tests/remote/NetworkTestSupport.h"

#include "tests/mixer/EngineTestFixture.h"

#include "model/AppCommandIDs.h"
#include "remote/network/Ntwk_NetworkID.h"
#include "remote/servers/CMxNtwk_Server.h"
#include "platform/prompt/PromptService.h"

namespace
{
/** The mixer's server as a peer on another host finds it: every connection counts as one from elsewhere. */
class FarPeersServer : public CMxNtwk_Server
{
public:
    using CMxNtwk_Server::CMxNtwk_Server;

protected:
    bool isPeerOnThisMachine (const Ntwk_Socket&) const override { return false; }
};

/** Records the values the root announces for kPropAppCommand. */
struct AppCommands
{
    std::vector<juce::int64> values;

    static int callback (int, const void* value, void* userData, DMixer::CMxObject*)
    {
        static_cast<AppCommands*> (userData)->values.push_back (CMxValueBuffer::GetInt64 (value));
        return kMxSuccess;
    }
};

/** The whole engine with two servers of the mixer: one whose peers are on this machine, one whose peers are on
    other hosts. A session with the tempo 66 lies inside the sessions folder ("Show") and outside it. */
class CMxNtwk_ServerPeersTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        setUnits ({ makeUnit (32768, kTalvern) });
        start();

        ASSERT_EQ (root().SetFloatValue (kPropTempo, 66.0f, 0), kMxSuccess);
        ASSERT_TRUE (outside.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (manager->WriteAutoSaveFile (outside));
        ASSERT_TRUE (outside.copyFileTo (Paths::getDefaultSessionsFolder().getChildFile ("Show.vexamix")));
        ASSERT_EQ (root().SetFloatValue (kPropTempo, 100.0f, 0), kMxSuccess);
        ASSERT_EQ (root().SetBoolValue (kPropDirty, false, 0), kMxSuccess);
        ASSERT_EQ (root().AddPropertyChangeCallback (kPropAppCommand, &AppCommands::callback, &appCommands, nullptr),
                   kMxSuccess);

        local = std::make_unique<CMxNtwk_Server> (0);
        far = std::make_unique<FarPeersServer> (0);

        for (auto* server : { local.get(), static_cast<CMxNtwk_Server*> (far.get()) })
        {
            server->setListenAddress ("127.0.0.1");
            ASSERT_TRUE (server->start());
            ASSERT_TRUE (server->isListening());
        }
    }

    void TearDown() override
    {
        local.reset();
        far.reset();
        EngineTest::TearDown();
    }

    static std::string setAppCommand (int command)
    {
        return "set /AppCommand/value " + std::to_string ((2LL << 48) | command);
    }

    const juce::File outside = home.getHome().getChildFile ("Elsewhere/Other.vexamix");
    AppCommands appCommands;
    std::unique_ptr<CMxNtwk_Server> local;
    std::unique_ptr<FarPeersServer> far;
};
} // namespace

// A peer on another host reads the properties that act on the machine, but its sets of them are refused by name,
// change nothing and name no path of the machine; a peer on this machine may make them.
TEST_F (CMxNtwk_ServerPeersTest, APeerOnAnotherHostActsOnTheMixNotOnTheMachine)
{
    JsonTextClient client (far->getPort());
    EXPECT_TRUE ((bool) client.get ("/Networking/value"));
    EXPECT_TRUE (client.get ("/AppCommand").isObject());
    EXPECT_TRUE (client.get ("/SessionFile").isObject());

    const auto refusal = [] (const juce::String& property, const juce::String& reason)
    { return "ERROR: Unable to set value for /" + property + "/value: " + reason; };

    const std::pair<std::string, juce::String> refused[] = {
        { "set /Networking/value false",
          refusal ("Networking", "a peer on another host or a web page may read Networking but not switch it") },
        { setAppCommand (AppCommandIDs::quit),
          refusal ("AppCommand",
                   "AppCommand 0x1001 acts on this machine, which a peer on another host or a web page may not do") },
        { setAppCommand (AppCommandIDs::addLoginItem),
          refusal ("AppCommand",
                   "AppCommand 0x7000 acts on this machine, which a peer on another host or a web page may not do") },
        { setAppCommand (AppCommandIDs::openSession),
          refusal ("AppCommand",
                   "AppCommand 0x2100 acts on this machine, which a peer on another host or a web page may not do") },
    };

    for (const auto& [command, log] : refused)
    {
        client.send (command);
        EXPECT_EQ (client.nextLog(), log) << command;
    }

    const auto sessionFileRefusal =
        refusal ("SessionFile", "a peer on another host or a web page names a SessionFile by its name in the "
                                "sessions folder, not by a path");

    for (const auto& name :
         { outside.getFullPathName(), juce::String ("../Elsewhere/Other"), juce::String ("/dev/zero"),
           juce::String ("~/.bashrc"), juce::String ("~/Elsewhere/Other.vexamix"), juce::String ("Show/../../x") })
    {
        client.send ("set /SessionFile/value \"" + name.toStdString() + "\"");
        EXPECT_EQ (client.nextLog(), sessionFileRefusal) << name;
    }

    EXPECT_TRUE (client.staysQuiet());
    EXPECT_TRUE (far->isListening());
    EXPECT_TRUE (GlobalSettings::getInstance()->GetNetworkingEnabled());
    EXPECT_TRUE (appCommands.values.empty());
    EXPECT_EQ (root().GetFloatValue (kPropTempo), 100.0f);

    // What acts on the windows, a unit's identify light and a session in the sessions folder stay open to it.
    for (const auto command :
         { (juce::int64) (2LL << 48) | AppCommandIDs::showMixerWindow,
           (juce::int64) (2LL << 48) | AppCommandIDs::firstViewFilter,
           (juce::int64) (2LL << 48) | AppCommandIDs::postFaderMetering, (juce::int64) (6 << 16) | (1 << 8) | 3 })
    {
        client.send ("set /AppCommand/value " + std::to_string (command));
        EXPECT_EQ ((juce::int64) client.nextData ("/AppCommand/value"), 0) << "a command run reads as none";
        ASSERT_FALSE (appCommands.values.empty());
        EXPECT_EQ (appCommands.values.back(), command);
    }

    EXPECT_EQ (appCommands.values.size(), 4u);

    // A peer on this machine runs any command, opens a session by its full path and switches networking off.
    JsonTextClient here (local->getPort());
    here.send (setAppCommand (AppCommandIDs::addLoginItem));
    EXPECT_EQ ((juce::int64) here.nextData ("/AppCommand/value"), 0);
    ASSERT_FALSE (appCommands.values.empty());
    EXPECT_EQ (appCommands.values.back(), (2LL << 48) | AppCommandIDs::addLoginItem);

    client.send ("set /SessionFile/value \"Show\"");
    EXPECT_EQ (client.next()["path"].toString(), "/SessionFile/value");
    EXPECT_TRUE (pumpMessagesUntil ([] { return root().GetFloatValue (kPropTempo) == 66.0f; }));

    ASSERT_EQ (root().SetFloatValue (kPropTempo, 100.0f, 0), kMxSuccess);
    ASSERT_EQ (root().SetBoolValue (kPropDirty, false, 0), kMxSuccess);
    here.send ("set /SessionFile/value \"" + outside.getFullPathName().toStdString() + "\"");
    EXPECT_EQ (here.next()["path"].toString(), "/SessionFile/value");
    EXPECT_TRUE (pumpMessagesUntil ([] { return root().GetFloatValue (kPropTempo) == 66.0f; }));

    here.send ("set /Networking/value false");
    EXPECT_FALSE ((bool) here.nextData ("/Networking/value"));
    EXPECT_FALSE (GlobalSettings::getInstance()->GetNetworkingEnabled());
    EXPECT_TRUE (here.peer.waitForClose());
}

// A page in a browser of this machine connects from the loopback interface, but it is a web page: whatever its
// Origin (a page of localhost, or "null" where the settings let it in), it gets no more than a peer on another host.
// A WebSocket client that presents no Origin is none: it is a peer on this machine.
TEST_F (CMxNtwk_ServerPeersTest, AWebPageOnThisMachineGetsNoMoreThanAPeerOnAnotherHost)
{
    // Every opaque origin (a sandboxed frame, a data: page) sends "null": it is refused unless the settings list it.
    EXPECT_EQ (JsonTextClient::webPage (local->getPort(), "null").upgradeReply.substr (0, 22),
               "HTTP/1.1 403 Forbidden");
    Ntwk_OpenSettingsFile ("QX Network")->setValue ("allowedWebSocketOrigins", "null");

    const auto refusal = [] (const juce::String& property, const juce::String& reason)
    { return "ERROR: Unable to set value for /" + property + "/value: " + reason; };

    for (const auto* origin : { "null", "http://localhost:8080" })
    {
        SCOPED_TRACE (origin);
        auto page = JsonTextClient::webPage (local->getPort(), origin);
        ASSERT_EQ (page.upgradeReply.substr (0, 12), "HTTP/1.1 101");

        page.send (setAppCommand (AppCommandIDs::quit));
        EXPECT_EQ (page.nextLog(), refusal ("AppCommand", "AppCommand 0x1001 acts on this machine, which a peer on "
                                                          "another host or a web page may not do"));
        page.send ("set /Networking/value false");
        EXPECT_EQ (
            page.nextLog(),
            refusal ("Networking", "a peer on another host or a web page may read Networking but not switch it"));
        page.send ("set /SessionFile/value \"" + outside.getFullPathName().toStdString() + "\"");
        EXPECT_EQ (page.nextLog(), refusal ("SessionFile", "a peer on another host or a web page names a SessionFile "
                                                           "by its name in the sessions folder, not by a path"));

        // The mix is the page's to change.
        page.send ("set /Tempo/value 90");
        EXPECT_EQ ((double) page.nextData ("/Tempo/value"), 90.0);
        ASSERT_EQ (root().SetFloatValue (kPropTempo, 100.0f, 0), kMxSuccess);
    }

    EXPECT_TRUE (appCommands.values.empty());
    EXPECT_TRUE (local->isListening());
    EXPECT_TRUE (GlobalSettings::getInstance()->GetNetworkingEnabled());
    EXPECT_EQ (root().GetFloatValue (kPropTempo), 100.0f);

    auto script = JsonTextClient::webPage (local->getPort(), "");
    ASSERT_EQ (script.upgradeReply.substr (0, 12), "HTTP/1.1 101");
    script.send (setAppCommand (AppCommandIDs::addLoginItem));
    EXPECT_EQ ((juce::int64) script.nextData ("/AppCommand/value"), 0) << "a command that ran reads 0 again";
    EXPECT_EQ (appCommands.values, std::vector<juce::int64> { AppCommandIDs::valueOf (AppCommandIDs::addLoginItem) });
}

// Replacing the session is a session command, whichever way it is asked: a peer on another host may neither run
// AppCommand 0x2104 nor post "newSession"; a peer on this machine may do both.
TEST_F (CMxNtwk_ServerPeersTest, ANewSessionIsForPeersOnThisMachineByEveryRoute)
{
    JsonTextClient client (far->getPort());
    client.send (setAppCommand (AppCommandIDs::newSession));
    EXPECT_EQ (client.nextLog(), "ERROR: Unable to set value for /AppCommand/value: AppCommand 0x2104 acts on this "
                                 "machine, which a peer on another host or a web page may not do");

    const auto reason = "newSession replaces the session on this machine, which a peer on another host or a web page "
                        "may not do";
    client.send (R"(post / {"command": "newSession"})");
    const auto answer = client.nextData ("/");
    EXPECT_EQ ((int) answer["result"], kMxErrCommand);
    EXPECT_EQ (answer["reason"].toString(), reason);
    EXPECT_EQ (client.nextLog(), "ERROR: " + juce::String (reason));
    EXPECT_TRUE (client.staysQuiet());
    EXPECT_EQ (root().GetFloatValue (kPropTempo), 100.0f);
    EXPECT_TRUE (appCommands.values.empty());

    JsonTextClient here (local->getPort());
    here.send (R"(post / {"command": "newSession"})");
    EXPECT_EQ ((int) here.nextData ("/")["result"], kMxSuccess);
    EXPECT_NE (root().GetFloatValue (kPropTempo), 100.0f);
}

// What the program keeps for itself no peer sets, on this machine or elsewhere: a mixer's type, the modified flag, the
// engine's state, an input's kind, the session's name and what the units report. Each set is refused naming the
// property and why, and changes nothing.
TEST_F (CMxNtwk_ServerPeersTest, WhatTheProgramKeepsForItselfIsSetByNoPeer)
{
    ASSERT_EQ (root().SetBoolValue (kPropDirty, true, 0), kMxSuccess);
    auto& mixer = *root().GetMixer (0);
    auto& input = *mixer.FindChild (kInput, 0);
    const auto typeBefore = mixer.GetIntValue (kPropMixerTypeId);
    const auto ioTypeBefore = input.GetIntValue (kPropIOType);
    const auto nameBefore = root().GetStringValue (kPropSessionGetName);
    const auto loadBefore = root().GetFloatValue (kPropTotalDSPLoad);

    struct Case
    {
        std::string set;
        juce::String path, refusal;
    };

    const juce::String layout = "the program sets it from the units and the session's layout";
    const Case cases[] = {
        { "set /mixer_0/MixerTypeId/value 3", "/mixer_0/MixerTypeId/value",
          "MixerTypeId cannot be set from outside: " + layout },
        { "set /Dirty/value false", "/Dirty/value",
          "Dirty cannot be set from outside: the program keeps it for itself" },
        { "set /MixerState/value 2", "/MixerState/value",
          "MixerState cannot be set from outside: the program keeps it for itself" },
        { "set /MixerState/value 3", "/MixerState/value",
          "MixerState cannot be set from outside: the program keeps it for itself" },
        { "set /mixer_0/input_0/IOType/value 1", "/mixer_0/input_0/IOType/value",
          "IOType cannot be set from outside: " + layout },
        { "set /SessionName/value \"Elsewhere\"", "/SessionName/value",
          "SessionName cannot be set from outside: the program keeps it for itself" },
        { "set /TotalDSPLoad/value 50", "/TotalDSPLoad/value",
          "TotalDSPLoad cannot be set from outside: the units report it" },
    };

    JsonTextClient here (local->getPort());
    JsonTextClient client (far->getPort());

    for (auto* peer : { &here, &client })
    {
        for (const auto& c : cases)
        {
            peer->send (c.set);
            EXPECT_EQ (peer->nextLog(), "ERROR: Unable to set value for " + c.path + ": " + c.refusal) << c.set;
        }
    }

    EXPECT_TRUE (here.staysQuiet());
    EXPECT_EQ (mixer.GetIntValue (kPropMixerTypeId), typeBefore);
    EXPECT_TRUE (root().GetBoolValue (kPropDirty));
    EXPECT_EQ (root().GetIntValue (kPropMixerState), kMixerStateRunning);
    EXPECT_EQ (input.GetIntValue (kPropIOType), ioTypeBefore);
    EXPECT_EQ (root().GetStringValue (kPropSessionGetName), nameBefore);
    EXPECT_EQ (root().GetFloatValue (kPropTotalDSPLoad), loadBefore);
}

// An application command is a value of its documented form. A bare command id, a value for another target and a
// command the program does not have are refused, here and from elsewhere, saying how the value is formed; nothing
// runs. The identify light's form stays open to every peer.
TEST_F (CMxNtwk_ServerPeersTest, AnApplicationCommandIsAValueOfItsForm)
{
    JsonTextClient here (local->getPort());
    JsonTextClient client (far->getPort());
    const juce::String form =
        " names no command: an application command is 2 << 48 plus the command's id (quit, "
        "0x1001, is 562949953425409), a unit's identify light is 0x0601NN with the light's mode NN";

    for (auto* peer : { &here, &client })
    {
        for (const juce::int64 value : { (juce::int64) AppCommandIDs::newSession, (juce::int64) 8452,
                                         (juce::int64) ((1LL << 48) | AppCommandIDs::showMixerWindow),
                                         (juce::int64) ((2LL << 48) | (1LL << 40) | AppCommandIDs::showMixerWindow),
                                         (juce::int64) AppCommandIDs::valueOf (0x9999) })
        {
            peer->send ("set /AppCommand/value " + std::to_string (value));
            EXPECT_EQ (peer->nextLog(),
                       "ERROR: Unable to set value for /AppCommand/value: AppCommand " + juce::String (value) + form);
        }

        peer->send ("set /AppCommand/value " + std::to_string ((6 << 16) | (1 << 8) | 2));
        EXPECT_EQ ((int) peer->nextData ("/AppCommand/value"), 0) << "a command that ran reads 0 again";
    }

    EXPECT_EQ (appCommands.values, (std::vector<juce::int64> { (6 << 16) | (1 << 8) | 2, (6 << 16) | (1 << 8) | 2 }));
}

// Every rule keyed on a path judges the object the path names, however the path is spelled: another host's
// "//AppCommand" is refused as "/AppCommand" is, and on this machine a set of it waits behind an open question as a
// post does, instead of drawing a second question over the first.
TEST_F (CMxNtwk_ServerPeersTest, ARuleOnAPathJudgesTheObjectThePathNames)
{
    JsonTextClient client (far->getPort());

    for (const std::string path : { "//AppCommand", "///AppCommand" })
    {
        client.send ("set " + path + "/value " + std::to_string (AppCommandIDs::valueOf (AppCommandIDs::quit)));
        EXPECT_EQ (client.nextLog(), "ERROR: Unable to set value for " + juce::String (path)
                                         + "/value: AppCommand 0x1001 acts on this machine, which a peer on another "
                                           "host or a web page may not do");
    }

    JsonTextClient here (local->getPort());
    const auto closed = std::make_shared<bool> (false);
    const auto notice =
        PromptService::get().showProgress ("Connecting to Tolvane...", {}, [closed] (bool) { *closed = true; });
    here.send ("set //AppCommand/value " + std::to_string (AppCommandIDs::valueOf (AppCommandIDs::showMixerWindow)));
    ASSERT_TRUE (pumpMessagesUntil ([] { return MixerServer::GetNumQueuedWork() == 1; }));
    EXPECT_TRUE (appCommands.values.empty());

    ASSERT_NE (notice.lock(), nullptr);
    notice.lock()->finish();
    ASSERT_TRUE (pumpMessagesUntil ([closed] { return *closed; }));
    EXPECT_EQ ((juce::int64) here.nextData ("//AppCommand/value"), 0) << "a command that ran reads 0 again";
    EXPECT_EQ (appCommands.values,
               std::vector<juce::int64> { AppCommandIDs::valueOf (AppCommandIDs::showMixerWindow) });
}
