/*
 * Turns the input word into a position in the ADAT pair table and lets the shared support class
 * set up the route in both directions.
 */
#include "mixer/factorytests/CMxConnectFromAndToSpdifTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/factorytests/FactoryTestSupport.h"

CMxConnectFromAndToSpdifTestCommand::CMxConnectFromAndToSpdifTestCommand()
    : CMxFactoryTestCommand ("connectfromandtospdiftest", "input")
{
}

int CMxConnectFromAndToSpdifTestCommand::executeOn (CMxMixer& mixer, const juce::String& input, const juce::var&)
{
    // An unknown word gives -1, which RouteDigitalAndAdat refuses before it sets anything.
    const auto pair = FactoryTestSupport::FindAdatPair (input, false);
    return FactoryTestSupport::RouteDigitalAndAdat (mixer, pair) ? kMxSuccess : kFailed;
}
