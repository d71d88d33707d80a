/*
 * Drives the commands that add a mixer, remove one and start a new session, then reads back the
 * mixer list, the unsaved-changes mark and the session file. Each test starts from one unit, whose
 * mixer has type 0 and stands at position 0; mixers added later have no unit behind them. Most
 * commands are posted to the root as named fields, and a few are executed directly with a bare
 * value. The last test compares the usage texts the root publishes for its commands.
 */
#include "tests/mixer/EngineTestFixture.h"
#include "tests/mixer/PostedCommand.h"

#include "mixer/commands/CMxAddMixer.h"
#include "mixer/commands/CMxNewSession.h"
#include "mixer/objects/CMxPath.h"
#include "mixer/commands/CMxRemoveMixer.h"

namespace
{
using Rows = std::vector<std::tuple<uint64_t, int, bool>>;

class MixerCommandsTest : public EngineTest
{
protected:
    void SetUp() override
    {
        // The order matters: the base fixture comes first, and the unit is set before start() so
        // that its mixer is already in the session when a test begins.
        EngineTest::SetUp();
        setUnits ({ makeUnit (32768, kTalvern) });
        start();
    }

    // The type is a var, so numbers, text, 64-bit values and doubles all reach the command exactly
    // as given.
    static int addMixer (const juce::var& type)
    {
        return postCommand (root(), { { "command", "addMixer" }, { "type", type } });
    }

    static int removeMixer (const juce::String& path)
    {
        return postCommand (root(), { { "command", "removeMixer" }, { "path", path } });
    }

    // Takes the second element of each row; the first is the unit number and the third tells
    // whether the mixer has a unit present.
    static std::vector<int> mixerTypes()
    {
        std::vector<int> types;

        for (const auto& row : mixers())
            types.push_back (std::get<1> (row));

        return types;
    }

    // The result of the lookup is dereferenced unchecked, so a mixer must exist at the position.
    // The qualified name calls the base class's FindChild without virtual dispatch.
    static CMxBase& mixer (int position) { return *root().CMxBase::FindChild (kMixer, position); }
};
} // namespace

TEST_F (MixerCommandsTest, AddMixerAddsATypeWhileTheSessionIsBelowItsLimit)
{
    // The steps build on each other, so their order matters. From { 0 }, "1" gives two mixers;
    // type 0 is then refused at two, while type 3 goes on to a third and a fourth, and the last 3
    // is refused at four.
    const struct
    {
        juce::var type;
        std::vector<int> typesAfter;
    } steps[] = {
        { 5, { 0 } },
        { -1, { 0 } },
        { juce::int64 (0x100000000), { 0 } }, // wraps to 0 as a 32-bit number: still out of range
        { 2, { 0 } },                         // no default session for these types
        { 4, { 0 } },
        { "1", { 0, 1 } },  // text holding a number
        { 0, { 0, 1 } },    // two mixers are the limit of the other types
        { 3, { 0, 1, 3 } }, // four of type 3
        { 3.0, { 0, 1, 3, 3 } },
        { 3, { 0, 1, 3, 3 } },
    };

    for (const auto& step : steps)
    {
        // A refused type still returns success, so only the list of types shows whether a mixer
        // was added.
        EXPECT_EQ (addMixer (step.type), kMxSuccess) << step.type.toString();
        EXPECT_EQ (mixerTypes(), step.typesAfter) << step.type.toString();
    }

    EXPECT_EQ (std::get<2> (mixers()[1]), false) << "an added mixer is session-only";
    // Executed directly with a bare 3 instead of an object with a type field, the command fails.
    EXPECT_EQ (CMxAddMixer().execute (3), kMxErrCommand);
}

TEST_F (MixerCommandsTest, RemoveMixerRemovesOnlyAMixerWhoseUnitIsOffline)
{
    ASSERT_EQ (addMixer (1), kMxSuccess);
    ASSERT_EQ (mixerTypes(), (std::vector<int> { 0, 1 }));
    // The path is taken while the mixer exists and is used for both the refused and the successful
    // removal.
    const auto offline = CMxPath::GetPath (&mixer (1));
    // Saving gives a session without unsaved changes, so the later dirty() checks can tell refused
    // removals from the one that works.
    ASSERT_TRUE (manager->SaveSessionToFile (Paths::getDefaultSessionsFolder().getChildFile ("Two.vexamix")));

    // The first input of the offline mixer would name the online mixer by its index.
    for (const auto& path : { CMxPath::GetPath (&mixer (0)), CMxPath::GetPath (mixer (1).FindChild (kInput, 0)),
                              juce::String ("/mixer_7"), juce::String ("/"), juce::String() })
        EXPECT_EQ (removeMixer (path), kMxErrCommand) << path;

    // The path is right but arrives as bare text instead of in a path field, so even a removable
    // mixer stays.
    EXPECT_EQ (CMxRemoveMixer().execute (offline), kMxErrCommand);
    EXPECT_EQ (mixerTypes(), (std::vector<int> { 0, 1 }));
    EXPECT_FALSE (dirty());

    EXPECT_EQ (removeMixer (offline), kMxSuccess);
    EXPECT_EQ (mixers(), (Rows { { 32768, 0, true } }));
    EXPECT_TRUE (dirty());
}

TEST_F (MixerCommandsTest, NewSessionReplacesTheSessionAndForgetsItsFile)
{
    auto& input = *mixer (0).FindChild (kInput, 0);
    // The untouched level is kept for comparison: the test moves the fader to -30 dB and expects
    // this value back after the new session.
    const auto fader = input.GetFloatValue (kPropFaderLevel);
    ASSERT_EQ (input.SetFloatValue (kPropFaderLevel, -30.0f, 0), kMxSuccess);
    ASSERT_EQ (addMixer (1), kMxSuccess);
    const auto file = Paths::getDefaultSessionsFolder().getChildFile ("Song.vexamix");
    ASSERT_TRUE (manager->SaveSessionToFile (file));

    // Its parameters are not looked at.
    EXPECT_EQ (CMxNewSession().execute ("anything"), kMxSuccess);

    // The default session of the first unit, with a default mixer again for the session's other unit.
    const auto rows = mixers();
    ASSERT_EQ (rows.size(), 2u);
    EXPECT_EQ (rows[0], (std::tuple<uint64_t, int, bool> { 32768, 0, true }));
    EXPECT_EQ (std::get<1> (rows[1]), 1);
    // The input is looked up again, since the reference taken at the start belongs to the session
    // that was replaced.
    EXPECT_EQ (mixer (0).FindChild (kInput, 0)->GetFloatValue (kPropFaderLevel), fader);
    EXPECT_EQ (manager->GetSessionFile(), juce::File());
    EXPECT_EQ (sessionName(), "");
    EXPECT_TRUE (file.existsAsFile());

    // A second new session, posted this time, still ends with two mixers: the default mixer for
    // the other unit does not pile up.
    EXPECT_EQ (postCommand (root(), { { "command", "newSession" } }), kMxSuccess);
    EXPECT_EQ (mixers().size(), 2u);
}

TEST_F (MixerCommandsTest, TheCommandsDescribeTheirParameters)
{
    // The description is handed over as a C string that the caller must release with std::free,
    // after it has been parsed.
    char* text = nullptr;
    ASSERT_EQ (root().GetPropertyDescription (kPropCommands, &text), kMxSuccess);
    const auto description = juce::JSON::parse (juce::String::fromUTF8 (text));
    std::free (text);

    std::map<juce::String, juce::String> usages;

    // Each usage is written back as one line of JSON, so the comparison covers the order of the
    // fields as well as their texts.
    for (const auto& usage : *description["commands"].getArray())
        usages[usage["command"].toString()] = juce::JSON::toString (usage, true);

    const std::map<juce::String, juce::String> expected {
        { "shuffleInserts", R"({"command": "shuffleInserts", "channelPath": "<path>", "srcIndex": "<source>", )"
                            R"("dstIndex": "<destination>"})" },
        { "moveInsert", R"({"command": "moveInsert", "srcPath": "<track source path>", )"
                        R"("srcIndex": "<source index>", "dstPath": "<track destination path>", )"
                        R"("dstIndex": "<destination index>"})" },
        { "moveChannel", R"({"command": "moveChannel", "srcPath": "<track source path>", )"
                         R"("dstPath": "<track destination path>"})" },
        { "copyInsert", R"({"command": "copyInsert", "effectPath": "<path>"})" },
        { "pasteInsert", R"({"command": "pasteInsert", "effectPaths": ["<path 1>", "<path 2>", "<path 3>", )"
                         R"("<path 4>"]})" },
        { "copyChannel", R"({"command": "copyChannel", "channelPath": "<path>"})" },
        { "pasteChannel", R"({"command": "pasteChannel", "channelPaths": ["<path 1>", "<path 2>", "<------>", )"
                          R"("<path N>"]})" },
        { "saveAsSnapshot", R"({"command": "saveAsSnapshot", "snapshotName": "<snapshot>", )"
                            R"("isNew": "[true|false]"})" },
        { "removeMixer", R"({"command": "removeMixer", "path": "<path>"})" },
        { "addMixer", R"({"command": "addMixer", "type": "<type>"})" },
        { "newSession", R"({"command": "newSession"})" },
    };

    // Looking up a command that was not described inserts an empty text, which then fails the
    // comparison under that command's name. Commands beyond the expected ones are not checked.
    for (const auto& [command, usage] : expected)
        EXPECT_EQ (usages[command], usage) << command;
}
