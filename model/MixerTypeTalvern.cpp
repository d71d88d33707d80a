/*
 * Describes one model as a table of channel runs, from which the default session text is generated
 * on the first request and kept.
 */
#include "model/MixerTypeTalvern.h"

#include "model/CMxTypes.h"

using Kind = MixerTemplateLayout::ChannelKind;

MixerTypeTalvern::MixerTypeTalvern()
    : MixerTypeBase ("Talvern", kMixerTypeTalvern)
{
    AddDeviceType (6);
    AddDeviceType (7);
}

juce::String MixerTypeTalvern::GetDefaultSession()
{
    static const juce::String text = CreateLayout().CreateSessionText();
    return text;
}

MixerTemplateLayout MixerTypeTalvern::CreateLayout()
{
    MixerTemplateLayout layout;
    layout.mixerTypeId = kMixerTypeTalvern;
    // Effects are objects of their own here, so effectPowers keeps its default of false.
    layout.insertSlots = MixerTemplateLayout::InsertSlots::powerOnly;
    // The analog inputs are split in two because a run has one kind: the preamp run names ANALOG 1
    // to 4 at indexes 0 to 3, and the line run carries on with number 5 at index 4. Outputs fill 0
    // to 20 without a gap, CR coming last.
    layout.runs = {
        { Kind::preampInput, "ANALOG", true, 1, 0, 1, { 0, 1, 2, 3 }, {} },
        { Kind::lineInput, "ANALOG", true, 5, 4, 1, { 4, 5, 6, 7 }, {} },
        { Kind::plainInput, "ADAT", true, 1, 8, 3, { 12, 13, 14, 15, 20, 21, 22, 23 }, {} },
        { Kind::digitalPairInput, "S/PDIF", true, 1, 16, 2, { 8, 9 }, {} },
        { Kind::plainInput, "VIRTUAL", true, 1, 18, 7, { 24, 25, 26, 27 }, {} },
        { Kind::auxBus, "AUX", true, 1, 0, 0, { 16, 18 }, {} },
        { Kind::analogOutput, "ANALOG", true, 1, 0, 1, { 8, 9, 10, 11, 12, 13, 14, 15 }, {} },
        { Kind::lineOutput, "ADAT", true, 1, 8, 3, { 16, 17, 18, 19, 20, 21, 22, 23 }, {} },
        { Kind::lineOutput, "S/PDIF", true, 1, 16, 2, { 6, 7 }, {} },
        { Kind::headphoneOutput, "HP", true, 1, 18, 5, { 2, 4 }, { 3, 5 } },
        { Kind::monitorOutput, "CR", false, 1, 20, 6, { 0 }, { 1 } },
    };
    return layout;
}
