/*
 * Describes one model as a table of channel runs, from which the default session text is generated
 * on the first request and kept.
 */
#include "model/MixerTypeT16.h"

#include "model/CMxTypes.h"

using Kind = MixerTemplateLayout::ChannelKind;

MixerTypeT16::MixerTypeT16()
    : MixerTypeBase ("Talvern 16", kMixerTypeT16)
{
    AddDeviceType (13);
}

juce::String MixerTypeT16::GetDefaultSession()
{
    static const juce::String text = CreateLayout().CreateSessionText();
    return text;
}

MixerTemplateLayout MixerTypeT16::CreateLayout()
{
    MixerTemplateLayout layout;
    layout.mixerTypeId = kMixerTypeT16;
    layout.rootConverterMode = true;
    layout.effectPowers = true;
    // Here the headphone outputs hold the output destination and the aux buses do not, the reverse
    // of the layout's defaults.
    layout.auxOutputDestination = false;
    layout.headphoneOutputDestination = true;
    // Inputs fill relative indexes 0 to 25 and outputs 0 to 22, each run starting where the last
    // of its type ends. The two channel lists of a stereo output pair up by position: CUE 3 takes
    // 24 and 25. The closing true adds the third and fourth headphone mixes, which VIRTUAL goes
    // without.
    layout.runs = {
        { Kind::lineInput,
          "ANALOG",
          true,
          1,
          0,
          1,
          { 0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23 },
          {},
          true },
        { Kind::digitalPairInput, "AES/EBU", true, 1, 16, 2, { 8, 9 }, {}, true },
        { Kind::plainInput, "VIRTUAL", true, 1, 18, 7, { 24, 25, 26, 27, 28, 29, 30, 31 }, {} },
        { Kind::auxBus, "AUX", true, 1, 0, 0, { 16, 18 }, {}, true },
        { Kind::analogOutput,
          "ANALOG",
          true,
          1,
          0,
          1,
          { 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23 },
          {} },
        { Kind::lineOutput, "AES/EBU", true, 1, 16, 2, { 6, 7 }, {} },
        { Kind::headphoneOutput, "CUE", true, 1, 18, 5, { 2, 4, 24, 26 }, { 3, 5, 25, 27 } },
        { Kind::monitorOutput, "CR", false, 1, 22, 6, { 0 }, { 1 } },
    };
    return layout;
}
