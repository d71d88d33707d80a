/*
 * Turns the output word into a choice and routes the digital input there, a line pair by way of
 * the aux bus and cues; a refused routing becomes kFailed.
 */
#include "mixer/CMxConnectFromSpdifTest.h"

#include "mixer/CMxMixer.h"
#include "mixer/FactoryTestSupport.h"

CMxConnectFromSpdifTest::CMxConnectFromSpdifTest()
    : CMxFactoryTest ("connectfromspdiftest", "output")
{
}

int CMxConnectFromSpdifTest::executeOn (CMxMixer& mixer, const juce::String& output, const juce::var&)
{
    using Support = FactoryTestSupport;
    const auto choice = Support::FindOutputChoice (output, false, false);
    return Support::RouteDigitalInput (mixer, choice, Support::LinePairRoute::auxBusAndCues) ? kMxSuccess : kFailed;
}
