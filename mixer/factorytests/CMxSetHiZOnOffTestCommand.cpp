/*
 * Applies one on/off choice to the microphone and line inputs of the mixer and passes over inputs
 * of other I/O types.
 */
#include "mixer/factorytests/CMxSetHiZOnOffTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/factorytests/FactoryTestSupport.h"

CMxSetHiZOnOffTestCommand::CMxSetHiZOnOffTestCommand()
    : CMxFactoryTestCommand ("sethizonofftest", "value")
{
}

int CMxSetHiZOnOffTestCommand::executeOn (CMxMixer& mixer, const juce::String& value, const juce::var&)
{
    const auto inputs = FactoryTestSupport::GetChildren (mixer, kInput);

    if (inputs.empty())
        return kFailed;

    // An empty or unknown word means off; a posted boolean true arrives here as the text "true".
    const bool on = FactoryTestSupport::WordMatches (value, "true");

    for (auto* input : inputs)
        if (const auto ioType = input->GetIntValue (kPropIOType); ioType == kMicIOType || ioType == kLineIOType)
            FactoryTestSupport::SetBool (*input, kPropHiZ, on);

    return kMxSuccess;
}
