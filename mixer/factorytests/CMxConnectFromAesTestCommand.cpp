/*
 * Turns the output argument into a choice and routes the mixer's digital input by it, using the
 * first cue mix for the line pair; the routing's answer alone decides between success and failure.
 */
#include "mixer/factorytests/CMxConnectFromAesTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/factorytests/FactoryTestSupport.h"

CMxConnectFromAesTestCommand::CMxConnectFromAesTestCommand()
    : CMxFactoryTestCommand ("connectfromaestest", "output")
{
}

int CMxConnectFromAesTestCommand::executeOn (CMxMixer& mixer, const juce::String& output, const juce::var&)
{
    using Support = FactoryTestSupport;
    const auto choice = Support::FindOutputChoice (output, true, false);
    return Support::RouteDigitalInput (mixer, choice, Support::LinePairRoute::firstCueMix) ? kMxSuccess : kFailed;
}
