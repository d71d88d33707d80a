#include "tests/mixer/MixerTestFixture.h"

#include "mixer/commands/CMxIdentify.h"
#include "mixer/commands/CMxLEDTestCommand.h"

namespace
{
class CMxPostCommandTest : public MixerTest
{
protected:
    int post (const juce::String& json) { return root().PostCommand (json); }
};
} // namespace

TEST_F (CMxPostCommandTest, MalformedOrUnknownCommandsFailAndChangeNothing)
{
    addMixer (32768, 0);
    takeCalls();

    for (const auto* text : { "[]", "42", "not json", "{}", "{\"path\": \"/mixer_0\"}", "{\"command\": \"blink\"}",
                              "{\"command\": \"Identify\", \"path\": \"/mixer_0\"}" })
        EXPECT_EQ (post (text), kMxErrCommand) << text;

    EXPECT_FALSE (MixerServer::GetIdentifySequencer().IsRunning());
    EXPECT_TRUE (takeCalls().isEmpty());
}

TEST_F (CMxPostCommandTest, IdentifyBlinksOnlyAnOnlineMixersUnit)
{
    auto& offline = addMixer (0, 0, false);
    addChannel (offline, kInput);
    addMixer (32768, 0);
    const auto offlinePath = "/mixer_" + juce::String (offline.GetIntValue (kPropMultiUnitOrder));
    takeCalls();

    for (const auto& path : { offlinePath, juce::String ("/"), offlinePath + "/input_0", juce::String ("/mixer_9") })
        EXPECT_EQ (post ("{\"command\": \"identify\", \"path\": \"" + path + "\"}"), kMxErrCommand) << path;

    EXPECT_FALSE (MixerServer::GetIdentifySequencer().IsRunning());

    const auto online = root().FindMixerByHwID (32768);
    const auto onlinePath = "/mixer_" + juce::String (online->GetIntValue (kPropMultiUnitOrder));
    EXPECT_EQ (post ("{\"command\": \"identify\", \"path\": \"" + onlinePath + "\"}"), kMxSuccess);
    EXPECT_EQ (MixerServer::GetIdentifySequencer().GetUnit(), 32768u);

    milliseconds += 20;
    root().UpdateTree (&root(), 0);
    EXPECT_EQ (takeCalls(), juce::StringArray ("SetDeviceParam(32768, 29, 3)"));
}

TEST_F (CMxPostCommandTest, LedTestSendsOneModeToAMixersUnit)
{
    auto& mixer = addMixer (32768, 0, false);
    addChannel (mixer, kInput);
    takeCalls();

    EXPECT_EQ (post (R"({"command": "ledtest", "path": "/mixer_0", "mode": 2})"), kMxSuccess);
    EXPECT_EQ (post (R"({"command": "ledtest", "path": "/mixer_0", "mode": "1"})"), kMxSuccess);
    EXPECT_EQ (post (R"({"command": "ledtest", "path": "/mixer_0/input_0", "mode": 3})"), kMxSuccess);
    EXPECT_EQ (post (R"({"command": "ledtest", "path": "/mixer_4", "mode": 3})"), kMxErrProperty);
    EXPECT_EQ (takeCalls(), juce::StringArray ({ "SetDeviceParam(32768, 29, 2)", "SetDeviceParam(32768, 29, 1)" }));

    CMxLEDTestCommand ledTest;
    CMxIdentify identify;
    EXPECT_EQ (ledTest.execute ("text"), kMxErrProperty);
    EXPECT_EQ (identify.execute ("text"), kMxErrCommand);
}

TEST_F (CMxPostCommandTest, CommandsDescribeTheirParameters)
{
    char* text = nullptr;
    ASSERT_EQ (root().GetPropertyDescription (kPropCommands, &text), kMxSuccess);
    const auto description = juce::JSON::parse (juce::String::fromUTF8 (text));
    std::free (text);

    EXPECT_EQ (description["type"].toString(), "string");
    EXPECT_TRUE ((bool) description["writeonly"]);
    const auto* commands = description["commands"].getArray();
    ASSERT_NE (commands, nullptr);

    std::map<juce::String, juce::String> paths;

    for (const auto& usage : *commands)
        paths[usage["command"].toString()] = usage["path"].toString();

    EXPECT_EQ (paths["identify"], "<path>");
    EXPECT_EQ (paths["ledtest"], "<path>");
}
