/*
 * Checks how mixer objects describe themselves in text: a JSON description per property, the
 * sorted list of exported property ids, and the commands that a root accepts. Two helpers fetch a
 * C string from the object, copy and free it, and return the parsed JSON, so the tests can look up
 * single keys or compare the rewritten text as a whole. The command tests hand RecordingCommand
 * handlers to a root and post JSON to it; the handlers append what they received to a vector owned
 * by the test, which shows both whether a handler ran and what reached it.
 */
#include "TestMixerObjects.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// The description of a property, parsed; a void var when the object gives none.
juce::var describe (CMxBase& object, int propertyId, int expectedResult = kMxSuccess)
{
    // Starting from null lets a refused call, which leaves the pointer alone, be told apart from a
    // description. The expectation below does not stop the function, so the null check also covers
    // a call that fails unexpectedly.
    char* text = nullptr;
    EXPECT_EQ (object.GetPropertyDescription (propertyId, &text), expectedResult);

    if (text == nullptr)
        return {};

    const auto json = juce::String::fromUTF8 (text);
    // The caller owns the returned text and has to release it with free, not delete[]. The
    // juce::String above is already a copy, so it stays valid afterwards.
    std::free (text);
    EXPECT_FALSE (json.containsChar ('\n')) << "descriptions are one line";
    return juce::JSON::parse (json);
}

juce::var describeCommands (CMxBase& object)
{
    char* text = nullptr;
    EXPECT_EQ (object.DescribeCommands (&text), kMxSuccess);
    const auto json = juce::String::fromUTF8 (text);
    std::free (text);
    return juce::JSON::parse (json);
}

// A command that records what it ran with and answers a fixed result.
class RecordingCommand : public CMxPostCommand
{
public:
    RecordingCommand (const juce::String& word, int answer, std::vector<juce::var>* runs)
        : CMxPostCommand (word)
        , result (answer)
        , log (runs)
    {
    }

    void usage (juce::var& description) override
    {
        // The base call comes first, so that "path" is appended behind the command word. The var
        // must hold a dynamic object by then, because getDynamicObject() gives null for other
        // kinds of var.
        CMxPostCommand::usage (description);
        description.getDynamicObject()->setProperty ("path", "<path>");
    }

    int execute (const juce::var& command) override
    {
        log->push_back (command);
        return result;
    }

private:
    int result;
    std::vector<juce::var>* log;
};
} // namespace

TEST (CMxBaseDescriptionTest, DescribesPropertiesByValueType)
{
    TestObject object (kInput, { kPropFaderLevel });

    const auto fader = describe (object, kPropFaderLevel);
    EXPECT_EQ (fader["type"].toString(), "float");
    EXPECT_EQ ((double) fader["min"], -144.0);
    EXPECT_EQ ((double) fader["max"], 12.0);
    // Keys that do not apply are left out rather than written as false or null, and no default has
    // been set at this point.
    EXPECT_FALSE (fader.hasProperty ("default"));
    EXPECT_FALSE (fader.hasProperty ("readonly"));
    EXPECT_FALSE (fader.hasProperty ("noremote"));

    CMxValueBuffer fallback;
    CMxValueBuffer::PutFloat (fallback.data(), -0.1f);
    object.SetDefault (kPropFaderLevel, fallback.data());
    // The float nearest to -0.1 is about -0.10000000149. Nine significant digits give
    // -0.100000001, which is enough to read the same float back; a shorter "-0.1" would hide that
    // the value is stored as a float.
    EXPECT_EQ (describe (object, kPropFaderLevel)["default"].toString(), "-0.100000001");

    const auto soloCount = describe (object, kPropSoloCount);
    EXPECT_EQ (soloCount["type"].toString(), "int");
    EXPECT_EQ ((int) soloCount["min"], 0);
    EXPECT_EQ ((int) soloCount["max"], 65535);
    EXPECT_TRUE ((bool) soloCount["readonly"]);

    const auto effect = describe (object, kPropEffect1);
    EXPECT_EQ (effect["type"].toString(), "pointer");
    EXPECT_TRUE ((bool) effect["readonly"]);

    const auto hardwareId = describe (object, kPropDeviceHwID);
    EXPECT_EQ (hardwareId["type"].toString(), "int");
    // The upper bound does not fit a signed 64-bit integer, so it is read as a double and compared
    // as a ratio to 2^64, which tolerates rounding in the JSON number.
    EXPECT_NEAR ((double) hardwareId["max"] / 18446744073709551616.0, 1.0, 1e-12) << "2^64";

    // Comparing the whole text also proves that no further key, such as a range or a default, is
    // present.
    EXPECT_EQ (juce::JSON::toString (describe (object, kPropMute), true), R"({"type": "bool"})");
    EXPECT_EQ (juce::JSON::toString (describe (object, kPropName), true), R"({"type": "string"})");
    EXPECT_EQ (juce::JSON::toString (describe (object, kPropType), true),
               R"({"type": "int", "min": 0, "max": 8, "readonly": true})");

    // Object ids and name lists have no description; nor has an id out of range.
    EXPECT_TRUE (describe (object, kPropObjectID, kMxErrProperty).isVoid());
    EXPECT_TRUE (describe (object, kPropSampleRateListGetNames, kMxErrProperty).isVoid());
    EXPECT_TRUE (describe (object, kNumProperties, kMxErrProperty).isVoid());
    // kPropName does have a description, so the error here comes from the missing output pointer
    // alone.
    EXPECT_EQ (object.GetPropertyDescription (kPropName, nullptr), kMxErrNotFound);
}

TEST (CMxBaseDescriptionTest, ExportedPropertiesReadAsSortedIds)
{
    TestObject plain;
    EXPECT_EQ (plain.GetStringValue (kPropExportedProperties), "0,2,5");

    class EffectLike : public TestObject
    {
    public:
        EffectLike()
            : TestObject (kEffect)
        {
        }

        void GetExportedProperties (std::set<int>& ids) override
        {
            // The base adds its own ids, 0, 2 and 5, to the same set; without this call they would
            // be missing from the list below.
            CMxBase::GetExportedProperties (ids);

            // kPropPreset is listed twice on purpose: the set keeps one copy, so six distinct ids
            // join the three of the base and the text has nine entries.
            for (const auto id : { kPropDirty, kPropPreset, kPropEffectName, kPropEffectInstance, kPropPower,
                                   kPropLatency, kPropPreset })
                ids.insert (id);
        }
    } effect;

    EXPECT_EQ (effect.GetStringValue (kPropExportedProperties), "0,2,5,186,192,193,195,196,209");
}

TEST (CMxBaseCommandTest, PostedCommandsRunByNameAndAreDescribedInNameOrder)
{
    TestRoot root;
    std::vector<juce::var> runs;

    // The pointers have the base type because AddCommand empties the caller's own unique_ptr when
    // it accepts a handler.
    std::unique_ptr<CMxPostCommand> zeta = std::make_unique<RecordingCommand> ("zeta", 0, &runs);
    std::unique_ptr<CMxPostCommand> alpha = std::make_unique<RecordingCommand> ("alpha", -4, &runs);
    std::unique_ptr<CMxPostCommand> again = std::make_unique<RecordingCommand> ("zeta", 7, &runs);
    std::unique_ptr<CMxPostCommand> none;

    EXPECT_TRUE (root.AddCommand (zeta));
    EXPECT_EQ (zeta, nullptr) << "the map took the handler";
    EXPECT_TRUE (root.AddCommand (alpha));
    // The refused handler would answer 7. The later post of "zeta" returns 0, so the first handler
    // is still the one in place.
    EXPECT_FALSE (root.AddCommand (again)) << "a word already present";
    EXPECT_NE (again, nullptr) << "the caller keeps a refused handler";
    EXPECT_FALSE (root.AddCommand (none));

    // Posting as text: the whole object reaches the handler, and its result is the result of the write.
    EXPECT_EQ (root.PostCommand (R"({"command": "zeta", "path": "/mixer_0"})"), 0);
    ASSERT_EQ (runs.size(), 1u);
    EXPECT_EQ (runs[0]["path"].toString(), "/mixer_0");
    EXPECT_EQ (runs[0]["command"].toString(), "zeta");
    EXPECT_EQ (root.PostCommand (R"({"command": "alpha"})"), -4);
    EXPECT_EQ (runs.size(), 2u);

    // Words match by exact case, and text that is not an object with a known command gives the
    // same error as an unknown word. None of these may reach a handler, so the run count stays at
    // two.
    for (const auto* text : { R"({"command": "Zeta"})", R"({"path": "/"})", "[]", "42", "not json", "" })
        EXPECT_EQ (root.PostCommand (text), kMxErrCommand) << text;

    EXPECT_EQ (runs.size(), 2u);
    EXPECT_EQ (root.ExecuteCommand (juce::var()), kMxErrCommand);

    // Only an object that takes posted commands runs them.
    TestObject plain;
    EXPECT_EQ (plain.PostCommand (R"({"command": "zeta"})"), kMxErrProperty);

    const auto description = describeCommands (root);
    EXPECT_EQ (description["type"].toString(), "string");
    EXPECT_TRUE ((bool) description["writeonly"]);
    ASSERT_EQ (description["commands"].size(), 2);
    EXPECT_EQ (juce::JSON::toString (description["commands"][0], true), R"({"command": "alpha", "path": "<path>"})");
    EXPECT_EQ (description["commands"][1]["command"].toString(), "zeta");
}

TEST (CMxBaseCommandTest, ListenersOfPostedCommandsReadTheTextInProcess)
{
    TestRoot root;
    std::vector<juce::var> runs;
    std::unique_ptr<CMxPostCommand> command = std::make_unique<RecordingCommand> ("identify", 0, &runs);
    root.AddCommand (command);

    // The callback is a plain function pointer, so the lambda captures nothing and reaches the
    // string through userData.
    juce::String seen;
    auto listener = [] (int, const void* value, void* userData, DMixer::CMxObject*)
    {
        *static_cast<juce::String*> (userData) = CMxValueBuffer::GetCommandText (value);
        // The cast makes the lambda's deduced return type int, as the callback signature needs.
        return (int) kMxSuccess;
    };
    root.AddPropertyChangeCallback (kPropCommands, listener, &seen, nullptr);

    // A text is never dropped as unchanged: the same command posted twice runs twice.
    const juce::String text (R"({"command": "identify"})");
    EXPECT_EQ (root.PostCommand (text), 0);
    EXPECT_EQ (root.PostCommand (text), 0);
    EXPECT_EQ (runs.size(), 2u);
    // The listener sees the text exactly as posted, not a rewritten form of the parsed JSON.
    EXPECT_EQ (seen, text);
}
