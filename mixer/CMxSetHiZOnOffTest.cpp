/*
 * Switches Hi-Z on or off for the mixer's microphone and line inputs, leaving inputs of other
 * types as they are.
 */
#include "mixer/CMxSetHiZOnOffTest.h"

#include "mixer/CMxMixer.h"
#include "mixer/FactoryTestSupport.h"

CMxSetHiZOnOffTest::CMxSetHiZOnOffTest()
    : CMxFactoryTest ("sethizonofftest")
{
}

int CMxSetHiZOnOffTest::execute (const juce::var& command)
{
    auto* mixer = FindMixer (command);
    juce::String value;

    if (mixer == nullptr || ! ReadText (command, "value", value))
        return kFailed;

    const auto inputs = FactoryTestSupport::GetChildren (*mixer, kInput);

    if (inputs.empty())
        return kFailed;

    // Text without the whole word "true" switches Hi-Z off, and so does a missing parameter, which
    // reads as empty text.
    const bool on = FactoryTestSupport::WordMatches (value, "true");

    for (auto* input : inputs)
        if (const auto ioType = input->GetIntValue (kPropIOType); ioType == kMicIOType || ioType == kLineIOType)
            input->SetBoolValue (kPropHiZ, on, 0);

    return kMxSuccess;
}
