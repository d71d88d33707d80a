#include "mixer/CMxConnectToSpdifTest.h"

#include "mixer/CMxMixer.h"
#include "mixer/FactoryTestSupport.h"

CMxConnectToSpdifTest::CMxConnectToSpdifTest()
    : CMxFactoryTest ("connecttospdiftest")
{
}

int CMxConnectToSpdifTest::execute (const juce::var& command)
{
    auto* mixer = FindMixer (command);
    juce::String input;

    if (mixer == nullptr || ! ReadText (command, "input", input))
        return kFailed;

    const auto left = FactoryTestSupport::MatchWord (input,
                                                     { { "in1", 0 },
                                                       { "in3", 2 },
                                                       { "in5", 4 },
                                                       { "in7", 6 },
                                                       { "in9", 12 },
                                                       { "in11", 14 },
                                                       { "in13", 20 },
                                                       { "in15", 22 } },
                                                     -1);
    auto* monitor = FactoryTestSupport::FindMonitorOutput (*mixer);

    if (left < 0 || monitor == nullptr)
        return kFailed;

    FactoryTestSupport::RouteInputPairToDigitalOutput (*mixer, *monitor, left, { false, false });
    return kMxSuccess;
}
