#include "tests/remote/NetworkTestSupport.h"

#include "tests/mixer/EngineTestFixture.h"

#include "model/AppCommandIDs.h"
#include "remote/servers/CMxNtwk_Server.h"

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
          refusal ("Networking", "a peer on another host may read Networking but not switch it") },
        { setAppCommand (AppCommandIDs::quit),
          refusal ("AppCommand", "AppCommand 0x1001 acts on this machine, which a peer on another host may not do") },
        { setAppCommand (AppCommandIDs::addLoginItem),
          refusal ("AppCommand", "AppCommand 0x7000 acts on this machine, which a peer on another host may not do") },
        { setAppCommand (AppCommandIDs::openSession),
          refusal ("AppCommand", "AppCommand 0x2100 acts on this machine, which a peer on another host may not do") },
    };

    for (const auto& [command, log] : refused)
    {
        client.send (command);
        EXPECT_EQ (client.nextLog(), log) << command;
    }

    const auto sessionFileRefusal =
        refusal ("SessionFile", "a peer on another host names a SessionFile by its name in the sessions folder, not "
                                "by a path");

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
