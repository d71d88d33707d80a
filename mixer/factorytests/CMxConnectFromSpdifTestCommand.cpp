/*
 * Looks up the output word and routes the digital input there, over the first aux bus for line
 * pairs.
 */
#include "mixer/factorytests/CMxConnectFromSpdifTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/factorytests/FactoryTestSupport.h"

CMxConnectFromSpdifTestCommand::CMxConnectFromSpdifTestCommand()
    : CMxFactoryTestCommand ("connectfromspdiftest", "output")
{
}

int CMxConnectFromSpdifTestCommand::executeOn (CMxMixer& mixer, const juce::String& output, const juce::var&)
{
    using Support = FactoryTestSupport;
    // The first false leaves out the line pairs from "out9" on, so "out9" gives kNoOutput and
    // fails.
    const auto choice = Support::FindOutputChoice (output, false, false);
    return Support::RouteDigitalInput (mixer, choice, Support::LinePairRoute::auxBusAndCues) ? kMxSuccess : kFailed;
}
