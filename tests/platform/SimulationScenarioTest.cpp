/*
 * Checks the parser that turns scenario JSON into a struct, and the built-in default scenario. One
 * test gives a value for each field it reads back, one leaves fields out to see the defaults, and
 * one runs a table of bad inputs through the parser. A failed parse must return a message naming
 * the offending field by its path, such as units[0].online, and leave the caller's scenario as it
 * was. Defaults for missing fields differ from the built-in default scenario: an empty object
 * gives no units, the built-in one has a single unit.
 */
#include "platform/simulation/SimulationScenario.h"

#include <gtest/gtest.h>

namespace
{
// A failure is recorded with the parser's message but does not stop the test, so the caller then
// goes on with a default-built scenario. The text is decoded as UTF-8 because the JSON below holds
// a non-ASCII nickname.
SimulationScenario parseOrFail (const char* json)
{
    SimulationScenario scenario;
    const auto result = SimulationScenario::parse (juce::String::fromUTF8 (json), scenario);
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    return scenario;
}
} // namespace

TEST (SimulationScenarioTest, ReadsEveryField)
{
    // Whole numbers may be JSON numbers or strings, and strings may be decimal or hexadecimal. The
    // unit's hardwareId has to be a string: 0xFFFFFFFFFFFFFFFE is larger than a signed 64-bit
    // integer can hold.
    const auto scenario = parseOrFail (R"({
        "driverAvailable": false,
        "system": { "figure": -5, "secondFigure": 7 },
        "clients": [ { "sampleRate": 96000, "blockSize": 64, "state": 2 } ],
        "bandwidth": { "percent": 33, "records": [ { "busId": -1, "capacity": 98240, "counters": [1, 2, 3, "0x4"] } ] },
        "bus": { "errors": [1, 2, 3, 4, 5], "busExtra": "kept" },
        "units": [ {
            "hardwareId": "0xFFFFFFFFFFFFFFFE",
            "deviceKind": 8,
            "dsps": [ { "resourceA": [10, 1], "resourceB": [20, 2], "resourceC": [30, 3], "memory": [40, 4],
                        "load": 5000, "secondLoad": 6000 }, {} ],
            "idWord": "0x3000000F",
            "firmwareVersion": 83886080,
            "thirdVersion": "17",
            "secondVersion": "0x01020003",
            "variant": "5",
            "flagWord": 1,
            "controllerFlags": 4,
            "online": false,
            "liveMeters": false,
            "refusedBusInputs": [ 0, "12" ],
            "refusedChannelParams": [ [ 0, 1 ], [ "3", 19 ] ],
            "refusedDeviceParams": [ 31, "0x0B" ],
            "refusesSampleRate": true,
            "status": [ "0xFFFFFFFF", 2, 3 ],
            "dice": { "guid": "0x0001F2FFFE000001", "nickname": "Bühne", "master": true, "clock": -3,
                      "rateReadOnly": true, "diceExtra": 9 }
        } ]
    })");

    EXPECT_FALSE (scenario.driverAvailable);
    EXPECT_EQ (scenario.systemFigure, -5);
    EXPECT_EQ (scenario.secondSystemFigure, 7);
    ASSERT_EQ (scenario.clients.size(), 1u);
    EXPECT_EQ (scenario.clients[0].sampleRate, 96000u);
    EXPECT_EQ (scenario.clients[0].blockSize, 64u);
    EXPECT_EQ (scenario.clients[0].state, 2u);
    EXPECT_EQ (scenario.bandwidthPercent, 33u);
    ASSERT_EQ (scenario.bandwidthRecords.size(), 1u);
    EXPECT_EQ (scenario.bandwidthRecords[0].busId, -1);
    EXPECT_EQ (scenario.bandwidthRecords[0].capacity, 98240u);
    // The last counter was given as the string "0x4" among plain numbers, so the forms may be
    // mixed within one array.
    EXPECT_EQ (scenario.bandwidthRecords[0].counters, (std::array<std::uint32_t, 4> { 1, 2, 3, 4 }));
    ASSERT_TRUE (scenario.bus.has_value());
    EXPECT_EQ (scenario.bus->errors, (std::array<std::uint32_t, 5> { 1, 2, 3, 4, 5 }));
    // Unknown fields are refused elsewhere, but inside "bus" they are allowed and the object's
    // JSON text is kept, so the extra field can be read back from it.
    EXPECT_EQ (juce::JSON::parse (scenario.bus->json)["busExtra"].toString(), "kept");

    ASSERT_EQ (scenario.units.size(), 1u);
    const auto& unit = scenario.units[0];
    EXPECT_EQ (unit.hardwareId, 0xFFFFFFFFFFFFFFFEull);
    EXPECT_EQ (unit.deviceKind, 8u);
    ASSERT_EQ (unit.dsps.size(), 2u);
    const auto& dsp = unit.dsps[0];
    // Each pair in the JSON is total first, then used: "resourceA": [10, 1] gives a total of 10
    // with 1 used. Collecting the fields in one vector lets a swapped pair show up in a single
    // comparison.
    EXPECT_EQ ((std::vector<std::uint32_t> { dsp.resourceATotal, dsp.resourceAUsed, dsp.resourceBTotal,
                                             dsp.resourceBUsed, dsp.resourceCTotal, dsp.resourceCUsed, dsp.memoryTotal,
                                             dsp.memoryUsed, dsp.load, dsp.secondLoad }),
               (std::vector<std::uint32_t> { 10, 1, 20, 2, 30, 3, 40, 4, 5000, 6000 }));
    // The second entry was an empty object: it still counts as a DSP and takes the default values.
    EXPECT_EQ (unit.dsps[1].memoryTotal, SimulationScenario::Dsp().memoryTotal);
    EXPECT_EQ (unit.idWord, 0x3000000Fu);
    // 83886080 is 5 * 16777216, that is 5 in the top byte.
    EXPECT_EQ (unit.firmwareVersion, 0x05000000u);
    EXPECT_EQ (unit.thirdVersion, 17u);
    EXPECT_EQ (unit.secondVersion, 0x01020003u);
    // The character '5' is stored, not the number 5.
    EXPECT_EQ (unit.variant, '5');
    EXPECT_EQ (unit.flagWord, 1u);
    EXPECT_EQ (unit.controllerFlags, 4u);
    EXPECT_FALSE (unit.online);
    EXPECT_FALSE (unit.liveMeters);
    EXPECT_EQ (unit.refusedBusInputs, (std::vector<std::uint32_t> { 0, 12 }));
    // The second pair was written [ "3", 19 ], so strings are converted inside nested arrays too.
    EXPECT_EQ (unit.refusedChannelParams,
               (std::vector<std::pair<std::uint32_t, std::uint32_t>> { { 0, 1 }, { 3, 19 } }));
    EXPECT_EQ (unit.refusedDeviceParams, (std::vector<std::uint32_t> { 31, 11 }));
    EXPECT_TRUE (unit.refusesSampleRate);
    EXPECT_EQ (unit.status[0], 0xFFFFFFFFu);
    EXPECT_EQ (unit.status[2], 3u);
    EXPECT_EQ (unit.status[3], 0u); // words not written are 0, not the default block

    ASSERT_TRUE (unit.dice.has_value());
    EXPECT_EQ (unit.dice->guid, 0x0001F2FFFE000001ull);
    // The name is spelled as UTF-8 bytes, so the check does not depend on how the compiler reads
    // this source file. The escape \xbc ends before the h, which is no hexadecimal digit.
    EXPECT_EQ (unit.dice->nickname, juce::String (juce::CharPointer_UTF8 ("B\xc3\xbchne")));
    EXPECT_TRUE (unit.dice->master);
    EXPECT_EQ (unit.dice->clock, -3);
    EXPECT_TRUE (unit.dice->rateReadOnly);
    // As with "bus", an unknown field in "dice" is kept in the JSON text rather than refused.
    EXPECT_EQ ((int) juce::JSON::parse (unit.dice->json)["diceExtra"], 9);
}

TEST (SimulationScenarioTest, MissingFieldsTakeTheirDefaults)
{
    // Only the id is given, the one field a unit can't do without.
    const auto scenario = parseOrFail (R"({ "units": [ { "hardwareId": 40000 } ] })");

    EXPECT_TRUE (scenario.driverAvailable);
    EXPECT_EQ (scenario.clients.size(), 2u);
    // A missing "bus" or "dice" stays absent instead of being filled with defaults, so code using
    // them must test for a value first.
    EXPECT_FALSE (scenario.bus.has_value());
    ASSERT_EQ (scenario.units.size(), 1u);
    const auto& unit = scenario.units[0];
    EXPECT_EQ (unit.deviceKind, 3u);
    EXPECT_EQ (unit.dsps.size(), 2u);
    EXPECT_EQ (unit.firmwareVersion, 0x05000000u);
    EXPECT_EQ (unit.secondVersion, 0xFFFFFFFFu);
    EXPECT_TRUE (unit.online);
    EXPECT_TRUE (unit.liveMeters);
    // The default block applies only when "status" is missing altogether. An array that is given
    // but short is filled up with zeros instead.
    EXPECT_EQ (unit.status, SimulationScenario::Unit::getDefaultStatus());
    EXPECT_FALSE (unit.dice.has_value());

    // No fields at all is still valid input and means a bus without units, not the default unit.
    EXPECT_TRUE (parseOrFail ("{}").units.empty());
}

TEST (SimulationScenarioTest, RefusesBadInputNamingTheField)
{
    // Several cases sit just past a limit: 4294967296 is 2^32, one more than 32 bits hold, and
    // 3000000000 would fit unsigned but exceeds 2147483647, the largest value of the signed
    // "figure". Duplicates are compared by value, so 5 and "0x5" clash, and the later unit gets
    // the blame. Types are strict as well: 1 is not accepted for true, nor 2.5 for a whole number.
    const struct
    {
        const char* json;
        // Only a part of the message, searched for within the whole, so wording after it may
        // change. The field path belongs in it, since naming the right element is half of what is
        // tested.
        const char* error;
    } cases[] = {
        { "[1]", "must be an object" },
        { "{ \"units\": [ { \"hardwareId\": 1 } ", "not valid JSON" },
        { R"({ "unit": [] })", "unit is not a known field" },
        { R"({ "units": [ {} ] })", "units[0] needs a \"hardwareId\"" },
        { R"({ "units": [ { "hardwareId": 0 } ] })", "units[0].hardwareId must not be 0" },
        { R"({ "units": [ { "hardwareId": 5 }, { "hardwareId": "0x5" } ] })", "units[1].hardwareId 5 is used" },
        { R"({ "units": [ { "hardwareId": 5, "deviceKnd": 3 } ] })", "units[0].deviceKnd is not a known field" },
        { R"({ "units": [ { "hardwareId": "0x12G" } ] })", "units[0].hardwareId must be a whole number" },
        { R"({ "units": [ { "hardwareId": 5, "idWord": 4294967296 } ] })", "units[0].idWord must be a whole number" },
        { R"({ "units": [ { "hardwareId": 5, "deviceKind": -1 } ] })", "units[0].deviceKind must be a whole number" },
        { R"({ "units": [ { "hardwareId": 5, "deviceKind": 2.5 } ] })", "units[0].deviceKind must be a whole number" },
        { R"({ "units": [ { "hardwareId": 5, "deviceKind": 3e296 } ] })",
          "units[0].deviceKind must be a whole number" },
        { R"({ "units": [ { "hardwareId": 5, "online": 1 } ] })", "units[0].online must be true or false" },
        { R"({ "units": [ { "hardwareId": 5, "variant": "55" } ] })", "units[0].variant must be one character" },
        { R"({ "units": [ { "hardwareId": 5, "controllerFlags": 256 } ] })", "units[0].controllerFlags must be" },
        { R"({ "units": [ { "hardwareId": 5, "status": [ 1, "x" ] } ] })", "units[0].status[1] must be a whole" },
        { R"({ "units": [ { "hardwareId": 5, "refusedBusInputs": [ -1 ] } ] })",
          "units[0].refusedBusInputs[0] must be a whole number" },
        { R"({ "units": [ { "hardwareId": 5, "refusedChannelParams": [ [ 1, 2, 3 ] ] } ] })",
          "units[0].refusedChannelParams[0] must be an array of 2 elements" },
        { R"({ "units": [ { "hardwareId": 5, "refusedChannelParams": [ 1 ] } ] })",
          "units[0].refusedChannelParams[0] must be an array of 2 elements" },
        { R"({ "units": [ { "hardwareId": 5, "refusedChannelParams": [ [ 1, -2 ] ] } ] })",
          "units[0].refusedChannelParams[0][1] must be a whole number" },
        { R"({ "units": [ { "hardwareId": 5, "refusedDeviceParams": [ "x" ] } ] })",
          "units[0].refusedDeviceParams[0] must be a whole number" },
        { R"({ "units": [ { "hardwareId": 5, "refusesSampleRate": 1 } ] })",
          "units[0].refusesSampleRate must be true or false" },
        { R"({ "units": [ { "hardwareId": 5, "dsps": [ { "memory": [ 1 ] } ] } ] })",
          "units[0].dsps[0].memory must be an array of 2 elements" },
        { R"({ "units": [ { "hardwareId": 5, "dice": { "nickname": "x" } } ] })", "units[0].dice needs a \"guid\"" },
        { R"({ "units": [ { "hardwareId": 5, "dice": { "guid": 0 } } ] })", "units[0].dice.guid must not be 0" },
        { R"({ "units": [ { "hardwareId": 5, "dice": { "guid": 9 } }, { "hardwareId": 6, "dice": { "guid": 9 } } ] })",
          "units[1].dice.guid is used by another unit" },
        { R"({ "bus": { "errors": [ 1, 2, 3, 4 ] } })", "bus.errors must be an array of 5 elements" },
        { R"({ "clients": [ { "rate": 48000 } ] })", "clients[0].rate is not a known field" },
        { R"({ "system": { "figure": 3000000000 } })", "system.figure must be a whole number that fits 32 bits" },
    };

    // The expectations do not stop the loop, so one run reports every failing case; the JSON is
    // printed because all cases share the same lines.
    for (const auto& testCase : cases)
    {
        SimulationScenario scenario;
        // A marker value that no case contains. It would be lost if the parser reset or partly
        // filled the caller's scenario before finding the error.
        scenario.systemFigure = 12345;
        const auto result = SimulationScenario::parse (testCase.json, scenario);

        EXPECT_TRUE (result.failed()) << testCase.json;
        EXPECT_TRUE (result.getErrorMessage().contains (testCase.error))
            << testCase.json << "\n  gave: " << result.getErrorMessage();
        EXPECT_EQ (scenario.systemFigure, 12345) << "a failed parse must leave the scenario alone";
    }
}

TEST (SimulationScenarioTest, DefaultIsOneTalvernUnitOnTheBus)
{
    // Built without any JSON, so it can hold what the parser never fills in by itself, such as a
    // bus and a unit with dice data.
    const auto scenario = SimulationScenario::makeDefault();

    EXPECT_TRUE (scenario.driverAvailable);
    ASSERT_EQ (scenario.units.size(), 1u);
    const auto& unit = scenario.units[0];
    // The same id the source tests expect when there is no scenario file.
    EXPECT_EQ (unit.hardwareId, 32768u);
    EXPECT_EQ (unit.deviceKind, 3u);
    EXPECT_EQ (unit.dsps.size(), 2u);
    // The major number sits in the top byte: 0x05000000 >> 24 is 5.
    EXPECT_EQ (unit.firmwareVersion >> 24, 5u);
    EXPECT_TRUE (unit.online);
    ASSERT_TRUE (unit.dice.has_value());
    // The parser refuses a guid of 0, so the default must not use it either.
    EXPECT_NE (unit.dice->guid, 0u);
    EXPECT_TRUE (unit.dice->master);
    ASSERT_TRUE (scenario.bus.has_value());
    EXPECT_EQ (scenario.clients.size(), 2u);
}
