/*
 * Maps the posted input word to the left hardware input of a pair and routes that pair.
 */
#include "mixer/factorytests/CMxConnectToSpdifTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/factorytests/FactoryTestSupport.h"

CMxConnectToSpdifTestCommand::CMxConnectToSpdifTestCommand()
    : CMxFactoryTestCommand ("connecttospdiftest", "input")
{
}

int CMxConnectToSpdifTestCommand::executeOn (CMxMixer& mixer, const juce::String& input, const juce::var&)
{
    const auto left = FactoryTestSupport::FindInputPair (input, true, false);
    // With both options off, the HP3 and HP4 sends keep their levels and only hardware inputs 0 to
    // 3 have their preamp switches cleared.
    return FactoryTestSupport::RouteInputPairToDigitalOutput (mixer, left, { false, false }) ? kMxSuccess : kFailed;
}
