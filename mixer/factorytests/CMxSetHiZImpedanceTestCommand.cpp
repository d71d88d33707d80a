/*
 * Translates an impedance word to ohms and sets it on the mixer's first input.
 */
#include "mixer/factorytests/CMxSetHiZImpedanceTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/factorytests/FactoryTestSupport.h"

CMxSetHiZImpedanceTestCommand::CMxSetHiZImpedanceTestCommand()
    : CMxFactoryTestCommand ("sethizimpedancetest", "value")
{
}

int CMxSetHiZImpedanceTestCommand::executeOn (CMxMixer& mixer, const juce::String& value, const juce::var&)
{
    // The qualified call picks CMxBase's FindChild, whatever CMxMixer declares under that name.
    auto* input = mixer.CMxBase::FindChild (kInput, 0);

    if (input == nullptr)
        return kFailed;

    // Whole words count, ignoring case: "453K" gives 453000, while "10k" is in no row and falls
    // back to 22100. No value is refused here.
    const auto ohms = FactoryTestSupport::MatchWord (value,
                                                     { { "2.2m", 2200000 },
                                                       { "1m", 1000000 },
                                                       { "453k", 453000 },
                                                       { "232k", 232000 },
                                                       { "100k", 100000 },
                                                       { "70k", 70000 },
                                                       { "47k", 47000 } },
                                                     22100);
    return input->SetIntValue (kPropHiZImpedance, ohms, 0);
}
