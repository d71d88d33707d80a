/*
 * Plays the digital input through the aux bus to one output pair while an ADAT input pair goes to
 * the monitor and on to S/PDIF. The input word picks both ends, and RouteDigitalAndAdat sets the
 * channels.
 */
#include "mixer/CMxConnectFromAndToSpdifTest.h"

#include "mixer/CMxMixer.h"
#include "mixer/FactoryTestSupport.h"

using Support = FactoryTestSupport;

CMxConnectFromAndToSpdifTest::CMxConnectFromAndToSpdifTest()
    : CMxFactoryTest ("connectfromandtospdiftest")
{
}

int CMxConnectFromAndToSpdifTest::execute (const juce::var& command)
{
    juce::String input;

    if (! command.isObject() || ! ReadText (command, "input", input))
        return kFailed;

    auto* mixer = FindMixer (command);

    if (mixer == nullptr)
        return kMxSuccess;

    // Each ADAT input pair and the output pair it is tested against share one choice: hardware input, code.
    const auto pair =
        Support::MatchWord (input, { { "adat1", 0 }, { "adat3", 1 }, { "adat5", 2 }, { "adat7", 3 } }, -1);
    auto* auxBus = Support::FindFirstAuxBus (*mixer);
    auto* monitor = Support::FindMonitorOutput (*mixer);

    // The test of pair must come before the arrays below, which -1 would index out of range.
    if (pair < 0 || auxBus == nullptr || monitor == nullptr)
        return kFailed;

    // The arrays run in step: "adat5" gives pair 2, so hardware input 20 and output code 20.
    constexpr int adatInputs[] = { 12, 14, 20, 22 };
    constexpr int outputCodes[] = { 16, 18, 20, 22 };
    Support::RouteDigitalAndAdat (*mixer, *auxBus, *monitor, adatInputs[pair], outputCodes[pair]);
    return kMxSuccess;
}
