#include "mixer/CMxConnectFromSpdifTest.h"

#include "mixer/CMxMixer.h"
#include "mixer/FactoryTestSupport.h"

using Support = FactoryTestSupport;

CMxConnectFromSpdifTest::CMxConnectFromSpdifTest()
    : CMxFactoryTest ("connectfromspdiftest")
{
}

int CMxConnectFromSpdifTest::execute (const juce::var& command)
{
    auto* mixer = FindMixer (command);
    juce::String output;

    if (mixer == nullptr || ! ReadText (command, "output", output))
        return kFailed;

    const auto choice = Support::MatchWord (output,
                                            { { "out1", 8 },
                                              { "out3", 10 },
                                              { "out5", 12 },
                                              { "out7", 14 },
                                              { "CR", Support::kMonitorChoice },
                                              { "HP1", Support::kHP1Choice },
                                              { "HP2", Support::kHP2Choice } },
                                            Support::kNoOutput);
    const auto target = Support::GetDigitalInputTarget (choice);
    auto* auxBus = Support::FindFirstAuxBus (*mixer);

    if (choice == Support::kNoOutput
        || (target == Support::DigitalInputTarget::monitor ? Support::FindMonitorOutput (*mixer) == nullptr
                                                           : auxBus == nullptr))
        return kFailed;

    Support::RouteDigitalInput (*mixer, target,
                                [&] (CMxBase& digitalInput)
                                {
                                    digitalInput.SetFloatValue (kPropAux1SendLevel, Support::kUnity, 0);
                                    auxBus->SetFloatValue (kPropFaderLevel, Support::kUnity, 0);
                                    auxBus->SetIntValue (kPropOutputDestination, choice, 0);
                                    auxBus->SetFloatValue (kPropHP2SendLevel, Support::kUnity, 0);

                                    const auto outputs = Support::GetChildren (*mixer, kOutput);

                                    for (auto* each : outputs)
                                        if (each->GetIntValue (kPropIOType) == kHeadphoneIOType)
                                            each->SetIntValue (kPropMixInSource, 2, 0);

                                    for (auto* each : outputs)
                                        if (each->GetIntValue (kPropIOType) == kLineIOType)
                                            each->SetBoolValue (kPropPad, false, 0);
                                });
    return kMxSuccess;
}
