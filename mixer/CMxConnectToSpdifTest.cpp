/*
 * Turns the input word into the left input of a pair and routes that pair to the digital output; a
 * refused routing becomes kFailed.
 */
#include "mixer/CMxConnectToSpdifTest.h"

#include "mixer/CMxMixer.h"
#include "mixer/FactoryTestSupport.h"

CMxConnectToSpdifTest::CMxConnectToSpdifTest()
    : CMxFactoryTest ("connecttospdiftest", "input")
{
}

int CMxConnectToSpdifTest::executeOn (CMxMixer& mixer, const juce::String& input, const juce::var&)
{
    const auto left = FactoryTestSupport::FindInputPair (input, true, false);
    return FactoryTestSupport::RouteInputPairToDigitalOutput (mixer, left, { false, false }) ? kMxSuccess : kFailed;
}
