/*
 * Tests how a plug-in's JSON manifest becomes a VexaPluginManifest, and how its parameters convert
 * between values, positions and texts. The refusal cases start from one valid manifest,
 * testManifest, and have withReplaced swap a piece of its text, so a refusal can be traced to that
 * piece. Positions run from 0 to 1 and are checked on a linear parameter, a logarithmic one and a
 * list of choices. The last test goes through loadFromBundle, which reads the manifest from a
 * bundle folder on disk and adds refusals of its own before any JSON is parsed.
 */
#include "VexaPluginFixtures.h"

#include "TempHome.h"

#include "MalformedNumbers.h"

#include <gtest/gtest.h>

TEST (VexaPluginManifest, ReadsEveryField)
{
    const auto manifest = parseManifest (testManifest);

    EXPECT_EQ (manifest.name, "Vexa Test");
    EXPECT_EQ ((uint32_t) manifest.uniqueId, 0x73745851u); // "QXts", the first character in the lowest byte
    EXPECT_EQ (manifest.category, "Dynamics");
    EXPECT_EQ (manifest.manufacturer, "Brenmoor");
    // Each part of the version after the first takes two decimal digits: 1.2.3 gives 1 * 10000 + 2
    // * 100 + 3 = 10203.
    EXPECT_EQ (manifest.getVersionNumber(), 10203);
    EXPECT_EQ (manifest.numChannels, 2);
    EXPECT_EQ (manifest.latencySamples, 100);
    EXPECT_TRUE (manifest.hasEditor());
    EXPECT_EQ (manifest.editorWidth, 300);
    EXPECT_EQ (manifest.editorHeight, 200);
    EXPECT_FALSE (manifest.usesChunks);
    EXPECT_EQ (manifest.vendor.channelQuery, 7);
    EXPECT_EQ (manifest.vendor.delayCompExceeded, 0);
    EXPECT_EQ (manifest.vendor.preampSupport, 2);

    // The size is asserted, not just expected, because the lines below index into the list.
    ASSERT_EQ (manifest.parameters.size(), 3u);
    EXPECT_EQ (manifest.parameters[1].id, "freq");
    EXPECT_TRUE (manifest.parameters[1].logarithmic);
    EXPECT_EQ (manifest.parameters[2].texts, juce::StringArray ({ "Soft", "Medium", "Hard" }));
    EXPECT_EQ (manifest.parameters[2].defaultValue, 1.0);

    // Programs hold normalized values; what a program leaves out stays at its default.
    ASSERT_EQ (manifest.programs.size(), 2u);
    EXPECT_EQ (manifest.programs[1].name, "Loud");
    // The level runs from -60 to 12, a span of 72, so the program's 6 lies at (6 + 60) / 72.
    EXPECT_FLOAT_EQ (manifest.programs[1].normalizedValues[0], 66.0f / 72.0f);
    EXPECT_FLOAT_EQ (manifest.programs[1].normalizedValues[1], manifest.parameters[1].toNormalized (1000.0));
    // Three choices sit at 0, 0.5 and 1, so the last of them, index 2, is at 2 / 2.
    EXPECT_FLOAT_EQ (manifest.programs[1].normalizedValues[2], 1.0f);
    // Program 0 gives just its name, so this parameter keeps its default, choice 1, at 1 / 2.
    EXPECT_FLOAT_EQ (manifest.programs[0].normalizedValues[2], 0.5f);
}

TEST (VexaPluginManifest, SpellsUniqueIdsLowestByteFirst)
{
    // The characters of "QX9F" are 0x51, 0x58, 0x39 and 0x46; with the first in the lowest byte
    // they read 0x46395851. Each pair is checked in both directions, so the two conversions must
    // stay inverse to each other.
    const struct
    {
        const char* text;
        uint32_t id;
    } cases[] = { { "QX9F", 0x46395851u }, { "QX9T", 0x54395851u }, { "QXA1", 0x31415851u }, { "QXAT", 0x54415851u } };

    for (const auto& c : cases)
    {
        EXPECT_EQ ((uint32_t) VexaPluginManifest::uniqueIdFromText (c.text), c.id) << c.text;
        EXPECT_EQ (VexaPluginManifest::uniqueIdToText ((int32_t) c.id), c.text);
    }
}

TEST (VexaPluginManifest, MinimalManifestGetsDefaults)
{
    const auto manifest = parseManifest (R"({ "name": "Vexa Bare", "uniqueId": "QXbr" })");

    EXPECT_EQ (manifest.numChannels, 2);
    EXPECT_EQ (manifest.latencySamples, 0);
    EXPECT_FALSE (manifest.hasEditor());
    // An answer the manifest leaves out stays unset, which differs from an answer of 0 such as
    // delayCompExceeded has in the full manifest.
    EXPECT_FALSE (manifest.vendor.channelQuery.has_value());
    EXPECT_FALSE (manifest.vendor.preampSupport.has_value());
    // A manifest without programs still yields one, so a plug-in built from it has a program to
    // select.
    ASSERT_EQ (manifest.programs.size(), 1u);
    EXPECT_EQ (manifest.programs[0].name, "Default");
}

TEST (VexaPluginManifest, RefusesBadManifestsWithTheirReason)
{
    const juce::String good (testManifest);
    // Each reason is a fragment of the expected message, enough to tell which rule refused the
    // text. Some values sit right at a limit: 64 characters where 63 are allowed, "min" equal to
    // "max", and choice 3 where the choices end at 2. Optional members such as "channels" and
    // "usesChunks" are put in the place of "latency", which a manifest may leave out. Parameters
    // and programs are numbered from 0 in the messages, so "program 1" is the second one.
    const struct
    {
        juce::String json;
        const char* reason;
    } cases[] = {
        { "{ \"name\": ", "not valid JSON" },
        { "[ 1, 2 ]", "must be a JSON object" },
        { withReplaced (good, "\"name\": \"Vexa Test\",", ""), "\"name\" is missing" },
        { withReplaced (good, "\"Vexa Test\"", "\"Vexa/Test\""), "\"name\" must not" },
        { withReplaced (good, "\"Vexa Test\"", "\"..\""), "\"name\" must not" },
        { withReplaced (good, "\"Vexa Test\"", "\"Vexa\\u0007Test\""), "control characters" },
        { withReplaced (good, "\"Vexa Test\"", "\"" + juce::String::repeatedString ("x", 64) + "\""), "1 to 63" },
        { withReplaced (good, "\"QXts\"", "\"QXt\""), "four printable ASCII" },
        { withReplaced (good, "\"QXts\"", "\"QX\\u00e9s\""), "four printable ASCII" },
        { withReplaced (good, "\"QXts\"", "1234"), "\"uniqueId\" must be text" },
        { withReplaced (good, "\"1.2.3\"", "\"1.2.3.4\""), "\"version\"" },
        { withReplaced (good, "\"latency\": 100", "\"latency\": -1"), "\"latency\" must lie between" },
        { withReplaced (good, "\"latency\": 100", "\"latency\": 1e999"),
          "\"1e999\" is beyond the numbers a document may hold" },
        { withReplaced (good, "\"latency\": 100", "\"latency\": 1.5"), "whole number" },
        { withReplaced (good, "\"latency\": 100", "\"channels\": 3"), "\"channels\" must lie between" },
        { withReplaced (good, "\"width\": 300", "\"width\": 0"), "\"width\" must lie between" },
        { withReplaced (good, "{ \"width\": 300, \"height\": 200 }", "true"), "\"editor\" must be an object" },
        { withReplaced (good, "\"channelQuery\": 7", "\"channelQuery\": \"yes\""),
          "\"channelQuery\" must be a number" },
        { withReplaced (good, "\"latency\": 100", "\"usesChunks\": 1"), "\"usesChunks\" must be true or false" },
        { withReplaced (good, "\"id\": \"level\", ", ""), "parameter 0: \"id\" is missing" },
        { withReplaced (good, "\"id\": \"level\"", "\"id\": \"le vel\""), "may hold only letters" },
        { withReplaced (good, "\"id\": \"freq\"", "\"id\": \"level\""), "the id is used twice" },
        { withReplaced (good, "\"min\": -60, \"max\": 12", "\"min\": 12, \"max\": 12"), "must be below \"max\"" },
        { withReplaced (good, "\"max\": 12, \"default\": 0", "\"max\": 12, \"default\": 13"), "\"default\" must lie" },
        { withReplaced (good, "\"min\": 20, \"max\": 20000", "\"min\": 0, \"max\": 20000"), "needs a \"min\" above 0" },
        { withReplaced (good, "\"scale\": \"log\"", "\"scale\": \"cubic\""), "\"scale\" must be" },
        { withReplaced (good, "[ \"Soft\", \"Medium\", \"Hard\" ]", "[ \"Soft\" ]"), "must be a list of 2 to" },
        { withReplaced (good, "\"Hard\" ], \"default\": 1", "\"Hard\" ], \"default\": 3"), "\"default\" must lie" },
        { withReplaced (good, "\"Hard\" ],", "\"Hard\" ], \"min\": 0,"), "takes no \"min\"" },
        { withReplaced (good, "\"level\": 6,", "\"gain\": 6,"), "program 1: names no parameter \"gain\"" },
        { withReplaced (good, "\"level\": 6,", "\"level\": 60,"), "program 1: \"level\" must lie between" },
        { withReplaced (good, "{ \"name\": \"Start\" },", "{ },"), "program 0: \"name\" is missing" },
    };

    for (const auto& c : cases)
    {
        // A fresh manifest for each case keeps one parse from leaving anything behind for the
        // next.
        VexaPluginManifest manifest;
        const auto result = VexaPluginManifest::parse (c.json, manifest);

        // An edit that left the manifest valid would be caught here, before its message is looked
        // at.
        ASSERT_TRUE (result.failed()) << c.reason;
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason))
            << "expected \"" << c.reason << "\" in \"" << result.getErrorMessage() << "\"";
    }
}

TEST (VexaPluginManifest, ParameterTextsAndPositions)
{
    const auto manifest = parseManifest (testManifest);
    const auto& level = manifest.parameters[0];
    const auto& frequency = manifest.parameters[1];
    const auto& mode = manifest.parameters[2];

    // The positions cover rounding and limits as well as plain values. A level of -0.04 rounds to
    // "0.0 dB" without a minus sign, and position 2 is held to the top, 12 dB. Halfway on the
    // logarithmic scale is the geometric mean, sqrt (20 * 20000) = 632.46, written "632 Hz". For
    // the three choices, 0.4 * 2 = 0.8 rounds to step 1, "Medium".
    const struct
    {
        const VexaPluginManifest::Parameter& parameter;
        float normalized;
        const char* text;
    } texts[] = {
        { level, 0.0f, "-60.0 dB" },     { level, 1.0f, "12.0 dB" },   { level, level.toNormalized (-0.04), "0.0 dB" },
        { level, 2.0f, "12.0 dB" },      { frequency, 0.0f, "20 Hz" }, { frequency, 0.5f, "632 Hz" },
        { frequency, 1.0f, "20000 Hz" }, { mode, 0.0f, "Soft" },       { mode, 0.4f, "Medium" },
        { mode, 1.0f, "Hard" },
    };

    for (const auto& t : texts)
        EXPECT_EQ (t.parameter.getText (t.normalized), t.text) << t.parameter.id << " " << t.normalized;

    // A parsed text gives a position, not the value itself: 6 dB is (6 + 60) / 72. The unit may be
    // left out, as the next line does with -6, which is (-6 + 60) / 72.
    EXPECT_FLOAT_EQ (*level.parseText ("6.0 dB"), 66.0f / 72.0f);
    EXPECT_FLOAT_EQ (*level.parseText ("-6"), 54.0f / 72.0f);
    // The text was rounded from 632.46 to 632, so the position comes back close to 0.5 but not
    // equal to it.
    EXPECT_NEAR (*frequency.parseText ("632 Hz"), 0.5f, 0.001f);
    // A choice is found by its name whatever the case of its letters, or by its index, so "1"
    // below is the middle of three.
    EXPECT_FLOAT_EQ (*mode.parseText ("hard"), 1.0f);
    EXPECT_FLOAT_EQ (*mode.parseText ("1"), 0.5f);

    // Every text a parameter writes reads back to its position.
    for (const auto& t : texts)
        EXPECT_EQ (t.parameter.getText (*t.parameter.parseText (t.text)), t.text) << t.text;

    // No prefix of a number, no unit alone, no step beyond the last.
    for (const auto* text : kMalformedNumbers)
    {
        EXPECT_FALSE (level.parseText (text)) << text;
        // A correct unit must not rescue a malformed number.
        EXPECT_FALSE (level.parseText (juce::String (text) + " dB")) << text;
        EXPECT_FALSE (mode.parseText (text)) << text;
    }

    // The second text carries another parameter's unit; the third still has a unit left after its
    // number once one is taken off.
    for (const auto* text : { "dB", "6 Hz", "6dB dB" })
        EXPECT_FALSE (level.parseText (text)) << text;

    // A choice takes a whole index from 0 to 2, so "1.0" is refused here although a level may be
    // written with decimals.
    for (const auto* text : { "3", "-1", "1.0", kIntegerBeyond64Bits })
        EXPECT_FALSE (mode.parseText (text)) << text;
    // The position is held in single precision, so a value passed through the logarithmic scale
    // returns with a small error.
    EXPECT_NEAR (frequency.fromNormalized (frequency.toNormalized (440.0)), 440.0, 0.01);
}

TEST (VexaPluginManifest, LoadsOnlyReadableBundles)
{
    const TempHome temp;
    const auto folder = temp.getHome().getChildFile ("plug-ins");
    VexaPluginManifest manifest;

    const auto good = writeBundle (folder, "Vexa Test", testManifest);
    EXPECT_TRUE (VexaPluginManifest::loadFromBundle (good, manifest).wasOk());
    EXPECT_EQ (manifest.name, "Vexa Test");

    // The file holds a valid manifest and has the bundle's extension, so what gets it refused is
    // that it is not a folder.
    const auto plainFile = folder.getChildFile ("Vexa File.vst");
    ASSERT_TRUE (plainFile.replaceWithText (testManifest));
    EXPECT_TRUE (
        VexaPluginManifest::loadFromBundle (plainFile, manifest).getErrorMessage().contains ("not a plug-in bundle"));

    const auto empty = folder.getChildFile ("Vexa Empty.vst");
    ASSERT_TRUE (empty.createDirectory().wasOk());
    EXPECT_TRUE (
        VexaPluginManifest::loadFromBundle (empty, manifest).getErrorMessage().contains ("holds no manifest.json"));

    // JSON allows leading spaces, so this manifest would parse; its size alone, a little over 300
    // KiB, makes it fail.
    const auto huge = writeBundle (folder, "Vexa Huge", juce::String::repeatedString (" ", 300 * 1024) + testManifest);
    EXPECT_TRUE (VexaPluginManifest::loadFromBundle (huge, manifest).getErrorMessage().contains ("larger than"));

    // Writing the bundle with an empty manifest first creates the folder; the raw bytes then
    // replace the file's content.
    const auto binary = writeBundle (folder, "Vexa Binary", {});
    // The bytes 0xff and 0xfe occur nowhere in UTF-8, so the quoted part cannot be read as text.
    const char notText[] = { '{', '"', (char) 0xff, (char) 0xfe, '"', '}' };
    ASSERT_TRUE (VexaPluginManifest::getManifestFile (binary).replaceWithData (notText, sizeof (notText)));
    EXPECT_TRUE (VexaPluginManifest::loadFromBundle (binary, manifest).getErrorMessage().contains ("not UTF-8"));
}
