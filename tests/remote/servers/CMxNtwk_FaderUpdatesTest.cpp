#include "tests/remote/NetworkTestSupport.h"

#include "remote/servers/CMxNtwk_Server.h"

#include "tests/mixer/InputTestFixture.h"

namespace
{
/** A Talvern's default mixer served on a free port, and two clients that follow the fader of its first input: one
    moves the fader, the other only watches. */
class CMxNtwk_FaderUpdatesTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        fader = &input (loadTemplate (kMixerTypeTalvern), 0);
        ASSERT_EQ (fader->SetFloatValue (kPropFaderLevel, -20.0f, 0), kMxSuccess);

        server = std::make_unique<CMxNtwk_Server> (0);
        server->setListenAddress ("127.0.0.1");
        ASSERT_TRUE (server->start());
        ASSERT_TRUE (server->isListening());

        setter = std::make_unique<JsonTextClient> (server->getPort());
        watcher = std::make_unique<JsonTextClient> (server->getPort());

        for (auto* client : { setter.get(), watcher.get() })
        {
            client->send ("subscribe " + levelPath);
            EXPECT_EQ ((double) client->nextData (levelPath + "/value"), -20.0);
            client->send ("subscribe " + positionPath);
            EXPECT_FLOAT_EQ ((float) (double) client->nextData (positionPath + "/value"), 3.0f / 7.0f);
        }
    }

    void TearDown() override
    {
        setter.reset();
        watcher.reset();
        server.reset();
        InputTest::TearDown();
    }

    /** The next count messages a client receives, as the bytes on the wire; then nothing more may come. */
    static std::string receive (JsonTextClient& client, int count)
    {
        std::string bytes;

        for (int i = 0; i < count; ++i)
            bytes += client.peer.receiveUntil ("\0"s);

        EXPECT_TRUE (client.staysQuiet());
        return bytes;
    }

    const std::string levelPath = "/mixer_0/input_0/FaderLevel";
    const std::string positionPath = "/mixer_0/input_0/FaderLevelTapered";
    CMxInput* fader = nullptr;
    std::unique_ptr<CMxNtwk_Server> server;
    std::unique_ptr<JsonTextClient> setter, watcher;
};
} // namespace

// A fader moved by its level or by its position reaches each follower as one update of each of the two values, in
// one flush. A client's own set comes back to it as its echo, with its query; a move made in the program (the
// mixer window's fader) reaches every client as plain updates.
TEST_F (CMxNtwk_FaderUpdatesTest, AFaderEditSendsTheLevelAndThePositionOnceEach)
{
    const auto level = [] (const char* parameters, const char* data)
    { return R"({"path": "/mixer_0/input_0/FaderLevel/value", )"s + parameters + R"("data": )" + data + "}\0"s; };
    const auto position = [] (const char* parameters, const char* data) {
        return R"({"path": "/mixer_0/input_0/FaderLevelTapered/value", )"s + parameters + R"("data": )" + data + "}\0"s;
    };

    struct Case
    {
        const char* edit;
        std::function<void()> move;
        std::string setterBytes, watcherBytes;
    };

    const Case cases[] = {
        { "by level from a client", [&] { setter->send ("set " + levelPath + "/value?cmdID=3 -10"); },
          level (R"("parameters": {"cmdID": 3}, )", "-10.0") + position ("", "0.7142857313156128"),
          level ("", "-10.0") + position ("", "0.7142857313156128") },
        { "by position from a client", [&] { setter->send ("set " + positionPath + "/value?cmdID=4 0.25"); },
          level ("", "-43.5") + position (R"("parameters": {"cmdID": 4}, )", "0.25"),
          level ("", "-43.5") + position ("", "0.25") },
        { "by level in the program", [&] { EXPECT_EQ (fader->SetFloatValue (kPropFaderLevel, -5.0f, 0), kMxSuccess); },
          level ("", "-5.0") + position ("", "0.8571428656578064"),
          level ("", "-5.0") + position ("", "0.8571428656578064") },
        { "by position in the program",
          [&] { EXPECT_EQ (fader->SetFloatValue (kPropFaderLevelTapered, 0.5f, 0), kMxSuccess); },
          level ("", "-17.5") + position ("", "0.5"), level ("", "-17.5") + position ("", "0.5") },
    };

    for (const auto& c : cases)
    {
        c.move();
        EXPECT_EQ (receive (*setter, 2), c.setterBytes) << c.edit;
        EXPECT_EQ (receive (*watcher, 2), c.watcherBytes) << c.edit;
    }
}
