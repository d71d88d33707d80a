/*
 * Sends a named input pair to the digital output by way of the monitor mix.
 */
#include "mixer/factorytests/CMxConnectToSpdifTest.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/factorytests/FactoryTestSupport.h"

CMxConnectToSpdifTest::CMxConnectToSpdifTest()
    : CMxFactoryTest ("connecttospdiftest", "input")
{
}

int CMxConnectToSpdifTest::executeOn (CMxMixer& mixer, const juce::String& input, const juce::var&)
{
    // "in9" gives hardware input 12; an unknown word gives -1, which the route refuses.
    const auto left = FactoryTestSupport::FindInputPair (input, true, false);
    return FactoryTestSupport::RouteInputPairToDigitalOutput (mixer, left, { false, false }) ? kMxSuccess : kFailed;
}
