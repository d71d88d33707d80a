/*
 * Climbs from the mixer to the root of the tree and sets the converter mode there.
 */
#include "mixer/factorytests/CMxSetMADIConverterTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/factorytests/FactoryTestSupport.h"

CMxSetMADIConverterTestCommand::CMxSetMADIConverterTestCommand()
    : CMxFactoryTestCommand ("setmadiconvertertest", "value")
{
}

int CMxSetMADIConverterTestCommand::executeOn (CMxMixer& mixer, const juce::String& value, const juce::var&)
{
    auto* root = FindAncestorOfType (&mixer, kRoot);

    if (root == nullptr)
        return kFailed;

    // Digits are matched as whole words, so "2" gives mode 2 but "12" falls back to mode 0.
    const auto mode = FactoryTestSupport::MatchWord (value, { { "0", 0 }, { "1", 1 }, { "2", 2 }, { "3", 3 } }, 0);
    return root->SetIntValue (kPropConverterMode, mode, 0);
}
