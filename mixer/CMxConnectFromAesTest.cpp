/*
 * Routes the digital input to the output that the command names: a line pair, the monitor or a
 * headphone cue. The word becomes a choice, the choice a target, and the channels which that
 * target needs are looked up before RouteDigitalInput changes the mixer.
 */
#include "mixer/CMxConnectFromAesTest.h"

#include "mixer/CMxMixer.h"
#include "mixer/FactoryTestSupport.h"

using Support = FactoryTestSupport;

CMxConnectFromAesTest::CMxConnectFromAesTest()
    : CMxFactoryTest ("connectfromaestest")
{
}

int CMxConnectFromAesTest::execute (const juce::var& command)
{
    auto* mixer = FindMixer (command);
    juce::String output;

    if (mixer == nullptr || ! ReadText (command, "output", output))
        return kFailed;

    // Words match whole, so "out11" gives 18 and is not taken for "out1", as a digit follows that
    // part.
    const auto choice = Support::MatchWord (output,
                                            { { "out1", 8 },
                                              { "out3", 10 },
                                              { "out5", 12 },
                                              { "out7", 14 },
                                              { "out9", 16 },
                                              { "out11", 18 },
                                              { "out13", 20 },
                                              { "out15", 22 },
                                              { "CR", Support::kMonitorChoice },
                                              { "HP1", Support::kHP1Choice },
                                              { "HP2", Support::kHP2Choice } },
                                            Support::kNoOutput);
    const auto target = Support::GetDigitalInputTarget (choice);
    // The qualified call runs CMxBase's own lookup, even if CMxMixer overrides it.
    auto* firstOutput = mixer->CMxBase::FindChild (kOutput, 0);

    // Both headphone targets need an aux bus here, although RouteDigitalInput itself would pass
    // over a missing one.
    const bool hasTarget = target == Support::DigitalInputTarget::linePair ? firstOutput != nullptr
                           : target == Support::DigitalInputTarget::monitor
                               ? Support::FindMonitorOutput (*mixer) != nullptr
                               : Support::FindFirstAuxBus (*mixer) != nullptr;

    // An unknown word needs its own test, since GetDigitalInputTarget turns a choice it does not
    // list into linePair.
    if (choice == Support::kNoOutput || ! hasTarget)
        return kFailed;

    // The step uses firstOutput without a null test: it runs only for linePair, and hasTarget has
    // then required that output.
    Support::RouteDigitalInput (*mixer, target,
                                [&] (CMxBase& digitalInput)
                                {
                                    digitalInput.SetFloatValue (kPropAux1SendLevel, Support::kOff, 0);
                                    digitalInput.SetFloatValue (kPropHP1SendLevel, Support::kUnity, 0);
                                    firstOutput->SetFloatValue (kPropFaderLevel, Support::kUnity, 0);
                                    // For "out5" the choice is 12, and that number is written as
                                    // the destination.
                                    firstOutput->SetIntValue (kPropOutputDestination, choice, 0);

                                    for (auto* each : Support::GetChildren (*mixer, kOutput))
                                        if (each->GetIntValue (kPropIOType) == kHeadphoneIOType
                                            && each->GetIntValue (kPropSynchOut) == 2)
                                            each->SetIntValue (kPropOutputDestination, choice, 0);
                                });
    return kMxSuccess;
}
