/*
 * Posts commands to the mixer root as JSON and checks their results, the calls that reach the
 * device and the reasons written to the failure log. Malformed text, unknown commands, paths to
 * the wrong kind of object and unreadable field values must fail without any effect. The recorded
 * calls and the failure log are emptied when read, so the tests drain them after setting up and
 * then see only what the commands under test caused.
 */
#include "tests/mixer/MixerTestAccess.h"
#include "tests/mixer/MixerTestFixture.h"
#include "tests/mixer/PostedCommand.h"
#include "MalformedNumbers.h"

#include "mixer/commands/CMxIdentify.h"
#include "mixer/commands/CMxLEDTestCommand.h"
#include "model/CMxFailureLog.h"
#include "platform/paths/Rack_Utils.h"

namespace
{
class CMxPostCommandTest : public MixerTest
{
protected:
    // Takes raw text, so that tests can post what is no valid command at all; postCommand builds
    // its command from fields instead.
    int post (const juce::String& json) { return root().PostCommand (json); }
};
} // namespace

TEST_F (CMxPostCommandTest, MalformedOrUnknownCommandsFailAndChangeNothing)
{
    addMixer (32768, 0);
    takeCalls();

    // Covers JSON that is no object, text that is no JSON, an object without a command and an
    // unknown command. The last one differs from a real command only in its capital letter, so
    // names are case-sensitive.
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
    // The number in a mixer's path is its multi-unit order, so it is read from the mixer and not
    // assumed from the order of adding.
    const auto offlinePath = "/mixer_" + juce::String (offline.GetIntValue (kPropMultiUnitOrder));
    takeCalls();

    for (const auto& path : { offlinePath, juce::String ("/"), offlinePath + "/input_0", juce::String ("/mixer_9") })
        EXPECT_EQ (post ("{\"command\": \"identify\", \"path\": \"" + path + "\"}"), kMxErrCommand) << path;

    // None of the refused paths may have started the sequencer, otherwise the success below would
    // prove nothing.
    EXPECT_FALSE (MixerServer::GetIdentifySequencer().IsRunning());

    const auto online = root().FindMixerByHwID (32768);
    const auto onlinePath = "/mixer_" + juce::String (online->GetIntValue (kPropMultiUnitOrder));
    EXPECT_EQ (post ("{\"command\": \"identify\", \"path\": \"" + onlinePath + "\"}"), kMxSuccess);
    EXPECT_EQ (testAccess (MixerServer::GetIdentifySequencer()).GetUnit(), 32768u);

    // The blink is carried out by the periodic update, so the test clock is moved on and the tree
    // updated before the calls are read.
    milliseconds += 20;
    root().UpdateTree (&root(), 0);
    EXPECT_EQ (takeCalls(), juce::StringArray ("SetDeviceParam(32768, 29, 3)"));
}

// Only a mixer's unit has LEDs to test: any other path (the root, a channel, an insert, nothing) fails with the
// reason and sends nothing.
TEST_F (CMxPostCommandTest, LedTestSendsOneModeToAMixersUnit)
{
    auto& mixer = addMixer (32768, 0, false);
    // The channels and the insert really exist, so their paths below are refused for what they
    // name and not for being absent.
    addChannel (addChannel (mixer, kInput), kEffect);
    addChannel (mixer, kOutput);
    addChannel (mixer, kAuxBus);
    takeCalls();
    CMxFailureLog::Take();

    EXPECT_EQ (post (R"({"command": "ledtest", "path": "/mixer_0", "mode": 2})"), kMxSuccess);
    EXPECT_EQ (post (R"({"command": "ledtest", "path": "/mixer_0", "mode": "1"})"), kMxSuccess);
    EXPECT_TRUE (CMxFailureLog::Take().isEmpty());

    for (const auto* path : { "/", "", "/mixer_0/input_0", "/mixer_0/input_0/effect_0", "/mixer_0/output_0",
                              "/mixer_0/auxbus_0", "/mixer_4", "mixer_0" })
    {
        SCOPED_TRACE (path);
        // The path comes last in the JSON so that it can simply be appended to the fixed part.
        EXPECT_EQ (post (juce::String (R"({"command": "ledtest", "mode": 3, "path": ")") + path + "\"}"),
                   kMxErrProperty);
        // Reading the log also empties it, so each pass sees just the reason for its own path.
        EXPECT_EQ (CMxFailureLog::Take(),
                   juce::StringArray ("ledtest: \"" + juce::String (path) + "\" names no mixer"));
    }

    EXPECT_EQ (post (R"({"command": "ledtest", "mode": 3})"), kMxErrProperty) << "no path";
    EXPECT_EQ (CMxFailureLog::Take(), juce::StringArray ("ledtest: \"\" names no mixer"));
    // The only calls are those of the two valid commands, in order, with the mode given as text
    // read as a number.
    EXPECT_EQ (takeCalls(), juce::StringArray ({ "SetDeviceParam(32768, 29, 2)", "SetDeviceParam(32768, 29, 1)" }));

    CMxLEDTestCommand ledTest;
    CMxIdentify identify;
    // Given bare text, the two commands fail with different codes.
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
    // Stops the test here if there is no list, since the loop below dereferences the pointer.
    ASSERT_NE (commands, nullptr);

    std::map<juce::String, juce::String> paths;

    // A usage without a path field is stored with an empty text, so commands that take no path do
    // no harm here.
    for (const auto& usage : *commands)
        paths[usage["command"].toString()] = usage["path"].toString();

    EXPECT_EQ (paths["identify"], "<path>");
    EXPECT_EQ (paths["ledtest"], "<path>");
}

// A number or yes-or-no field given as text is read as a whole number, never as a prefix of one: anything else
// fails the command before it does anything, and the reason names the command, the field and the text.
TEST_F (CMxPostCommandTest, FieldsThatAreNoWholeNumberFailTheCommandAndAreNamed)
{
    addMixer (32768, 0);
    takeCalls();
    CMxFailureLog::Take();

    const struct
    {
        const char* command;
        const char* field;
        const char* reason;
    } fields[] = {
        { "ledtest", "mode", "is not a whole number" },
        { "addMixer", "type", "is not a whole number" },
        { "saveAsSnapshot", "isNew", "is neither true, false nor a whole number" },
        { "moveSnapshot", "shuffle", "is neither true, false nor a whole number" },
    };

    std::vector<juce::var> values;

    for (const auto* text : malformedIntegers())
        values.push_back (text);

    // Adds text with a fraction, with a leading space and with a word, then values that are not
    // text: a fractional number and an array holding 1.
    values.insert (values.end(), { "1.5", " 1", "yes", 1.5, juce::var (juce::Array<juce::var> { 1 }) });

    for (const auto& f : fields)
    {
        for (const auto& value : values)
        {
            // The reason quotes text but shows other values as plain JSON, so the text "1.5" and
            // the number 1.5 can be told apart.
            const auto shown = value.isString() ? "\"" + value.toString() + "\"" : juce::JSON::toString (value, true);
            SCOPED_TRACE (juce::String (f.command) + " " + f.field + " " + shown);
            // The fields that the different commands use are all filled in, so the bad value is
            // what makes each one fail. The codes differ between commands, hence the check for
            // anything but success.
            EXPECT_NE (postCommand (root(), { { "command", f.command },
                                              { "path", "/mixer_0" },
                                              { "snapshotName", "001 - Set/001 - Cue" },
                                              { "origName", "001 - Set/001 - Cue" },
                                              { "newName", "001 - Set/002 - Cue" },
                                              { f.field, value } }),
                       kMxSuccess);
            EXPECT_EQ (CMxFailureLog::Take(),
                       juce::StringArray (juce::String (f.command) + ": " + f.field + " " + shown + " " + f.reason));
        }
    }

    // Every kind of effect is ruled out: no call to the device, no second mixer and no snapshot
    // folder.
    EXPECT_TRUE (takeCalls().isEmpty());
    EXPECT_EQ (root().NumChildrenOfType (kMixer), 1);
    EXPECT_FALSE (Rack_Utils::GetSnapshotsFolder (false).getChildFile ("001 - Set").exists());

    // Numbers as the program writes them, as text or not, still read.
    for (const auto& mode : { juce::var (2), juce::var ("3"), juce::var (4.0), juce::var ("-0") })
        EXPECT_EQ (postCommand (root(), { { "command", "ledtest" }, { "path", "/mixer_0" }, { "mode", mode } }),
                   kMxSuccess);

    // The number 4.0 has no fraction and is read as 4, and the text "-0" is read as 0.
    EXPECT_EQ (takeCalls(), juce::StringArray ({ "SetDeviceParam(32768, 29, 2)", "SetDeviceParam(32768, 29, 3)",
                                                 "SetDeviceParam(32768, 29, 4)", "SetDeviceParam(32768, 29, 0)" }));
}
