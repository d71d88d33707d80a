/*
 * Sets one hardware control named by a word in the posted "param". executeOn picks one of three
 * setters by the text the word contains; the setter finds the property and the channel, checks the
 * value and makes a single set. A failure before that set leaves the mixer unchanged. readNumber
 * reports a bad number itself, so the base class adds no second reason; the other failures get the
 * base's general one.
 */
#include "mixer/factorytests/CMxSetParamTestCommand.h"

#include "mixer/objects/CMxMixer.h"
#include "mixer/factorytests/FactoryTestSupport.h"
#include "model/CMxFailureLog.h"
#include "platform/text/NumberText.h"

using Support = FactoryTestSupport;

namespace
{
// Folds the codes of a refused set into kFailed, the one result for which the base class reports a
// reason.
int resultOf (int setResult)
{
    return setResult == kMxSuccess ? kMxSuccess : CMxFactoryTestCommand::kFailed;
}

// The number of a value; a value that is no number is reported, for the client that posted it.
bool readNumber (const juce::String& value, double& number)
{
    if (Support::ParseNumber (value, number))
        return true;

    CMxFailureLog::Report ("setparamtest: " + NumberText::refusal (value));
    return false;
}
} // namespace

CMxSetParamTestCommand::CMxSetParamTestCommand()
    : CMxFactoryTestCommand ("setparamtest", "value")
{
}

int CMxSetParamTestCommand::executeOn (CMxMixer& mixer, const juce::String& value, const juce::var& command)
{
    // A missing "param" reads as empty text, matches no control and fails in SetInputControl.
    juce::String param;

    if (! ReadText (command, "param", param))
        return kFailed;

    // "outref" has to be tested before "out", which it contains; otherwise the reference words
    // would end in SetOutputControl and fail.
    if (param.containsIgnoreCase ("outref"))
        return SetOutputReference (mixer, param, value);

    if (param.containsIgnoreCase ("out"))
        return SetOutputControl (mixer, param, value);

    return SetInputControl (mixer, param, value);
}

int CMxSetParamTestCommand::SetOutputReference (CMxBase& mixer, const juce::String& param, const juce::String& value)
{
    // Two neighbouring numbers share a code, as the level is set per stereo pair: "outref3" and
    // "outref4" both give 10. A word without a listed number gives -1 and goes to the monitor
    // output.
    const auto code = Support::MatchWord (param,
                                          { { "outref1", 8 },
                                            { "outref2", 8 },
                                            { "outref3", 10 },
                                            { "outref4", 10 },
                                            { "outref5", 12 },
                                            { "outref6", 12 },
                                            { "outref7", 14 },
                                            { "outref8", 14 },
                                            { "outref9", 16 },
                                            { "outref10", 16 },
                                            { "outref11", 18 },
                                            { "outref12", 18 },
                                            { "outref13", 20 },
                                            { "outref14", 20 },
                                            { "outref15", 22 },
                                            { "outref16", 22 } },
                                          -1);
    CMxBase* target = nullptr;

    if (code < 0)
    {
        target = Support::FindMonitorOutput (mixer);
    }
    else
    {
        // A headphone output counts by half the code: the unit numbers its stereo outputs by pairs.
        for (auto* output : Support::GetChildren (mixer, kOutput))
        {
            const auto ioType = output->GetIntValue (kPropIOType);
            const auto hardwareOutput = output->GetIntValue (kPropSynchOut);

            // Code 10 takes a line output on hardware output 10 or a headphone output on 5,
            // whichever comes first among the children.
            if ((ioType == kLineIOType && hardwareOutput == code)
                || (ioType == kHeadphoneIOType && hardwareOutput == code / 2))
            {
                target = output;
                break;
            }
        }
    }

    if (target == nullptr)
        return kFailed;

    // The pad stands for the -10 setting, so "+4" turns it off. The plus sign is needed: a value
    // of "4" selects -10.
    return resultOf (target->SetBoolValue (kPropPad, ! Support::WordMatches (value, "+4"), 0));
}

int CMxSetParamTestCommand::SetOutputControl (CMxBase& mixer, const juce::String& param, const juce::String& value)
{
    if (Support::WordMatches (param, "outlevel"))
    {
        auto* monitor = Support::FindMonitorOutput (mixer);
        double level = 0.0;

        if (monitor == nullptr || ! readNumber (value, level))
            return kFailed;

        return resultOf (monitor->SetFloatValue (kPropCRMonitorLevel, (float) level, 0));
    }

    if (Support::WordMatches (param, "outmute"))
        return resultOf (mixer.SetBoolValue (kPropOutputsAttenuate, Support::WordMatches (value, "on"), 0));

    return kFailed;
}

int CMxSetParamTestCommand::SetInputControl (CMxBase& mixer, const juce::String& param, const juce::String& value)
{
    // "gain2" gives kPropGain on hardware input 1.
    const auto [propertyId, hardwareInput] = Support::FindInputControl (param, false);

    if (propertyId == kNoProperty)
        return kFailed;

    // The setting is checked before the target is looked up, so a bad value changes nothing either way.
    double number = 0.0;

    // Gain and impedance take a number; the other controls leave it at 0 and compare words
    // instead.
    if ((propertyId == kPropGain || propertyId == kPropImpedance) && ! readNumber (value, number))
        return kFailed;

    // Worked out for every control but used only for impedance: 600 gives code 2, while 500 gives
    // -1 and is refused.
    const auto impedanceCode = Support::GetImpedanceCode (number);

    if (propertyId == kPropImpedance && impedanceCode < 0)
        return kFailed;

    auto* input = Support::FindInputOnHardwareInput (mixer, hardwareInput);

    if (input == nullptr)
        return kFailed;

    switch (propertyId)
    {
        case kPropGain: return resultOf (input->SetFloatValue (kPropGain, (float) number, 0));
        case kPropImpedance: return resultOf (input->SetIntValue (kPropImpedance, impedanceCode, 0));
        case kPropIOType:
            return resultOf (
                input->SetIntValue (kPropIOType, Support::WordMatches (value, "line") ? kLineIOType : kMicIOType, 0));
        // Pad, low cut and phantom power end here; a word other than "on" switches them off.
        default: return resultOf (input->SetBoolValue (propertyId, Support::WordMatches (value, "on"), 0));
    }
}
