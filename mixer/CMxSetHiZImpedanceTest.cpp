/*
 * Sets the Hi-Z impedance of the mixer's first input from a word such as "47k", which becomes
 * 47000. The command's result is whatever SetIntValue returns.
 */
#include "mixer/CMxSetHiZImpedanceTest.h"

#include "mixer/CMxMixer.h"
#include "mixer/FactoryTestSupport.h"

CMxSetHiZImpedanceTest::CMxSetHiZImpedanceTest()
    : CMxFactoryTest ("sethizimpedancetest")
{
}

int CMxSetHiZImpedanceTest::execute (const juce::var& command)
{
    auto* mixer = FindMixer (command);
    juce::String value;

    if (mixer == nullptr || ! ReadText (command, "value", value))
        return kFailed;

    auto* input = mixer->CMxBase::FindChild (kInput, 0);

    if (input == nullptr)
        return kFailed;

    // Text that matches no word sets 22100 instead of failing. "470k" is such a text: "70k" occurs
    // in it, but the digit 4 before it means that it is not a whole word.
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
