/*
 * Describes one model as a table of channel runs, from which the default session text is generated
 * on the first request and kept.
 */
#include "model/MixerTypePellorin.h"

#include "model/CMxTypes.h"

using Kind = MixerTemplateLayout::ChannelKind;

MixerTypePellorin::MixerTypePellorin()
    : MixerTypeBase ("Pellorin", kMixerTypePellorin)
{
    AddDeviceType (14);
    AddDeviceType (15);
}

juce::String MixerTypePellorin::GetDefaultSession()
{
    static const juce::String text = CreateLayout().CreateSessionText();
    return text;
}

MixerTemplateLayout MixerTypePellorin::CreateLayout()
{
    // Relative indexes count per object type, and each input run starts where the one before it
    // ends: ANALOG takes 0 and 1, ADAT 2 to 9, S/PDIF 10 and 11, VIRTUAL 12 to 19. Lengthening a
    // run therefore means moving the first index of the input runs after it.
    MixerTemplateLayout layout;
    layout.mixerTypeId = kMixerTypePellorin;
    layout.mixerTosLinkType = true;
    layout.effectPowers = true;

    // The outputs leave relative index 1 free, as the unit's sessions always have.
    layout.runs = {
        { Kind::preampInput, "ANALOG", true, 1, 0, 1, { 0, 1 }, {} },
        { Kind::plainInput, "ADAT", true, 1, 2, 3, { 12, 13, 14, 15, 20, 21, 22, 23 }, {} },
        { Kind::digitalPairInput, "S/PDIF", true, 1, 10, 2, { 8, 9 }, {} },
        { Kind::plainInput, "VIRTUAL", true, 1, 12, 7, { 24, 25, 26, 27, 28, 29, 30, 31 }, {} },
        { Kind::auxBus, "AUX", true, 1, 0, 0, { 16, 18 }, {} },
        { Kind::headphoneOutput, "LINE 3/4", false, 1, 0, 5, { 4 }, { 5 } },
        { Kind::headphoneOutput, "HP", false, 1, 2, 5, { 2 }, { 3 } },
        { Kind::monitorOutput, "CR", false, 1, 3, 6, { 0 }, { 1 } },
    };
    return layout;
}
