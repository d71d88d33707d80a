/*
 * Describes one model as a single run of input channels; the session text is generated from that
 * layout on the first request and kept.
 */
#include "model/MixerTypeM64.h"

#include "model/CMxTypes.h"

using Kind = MixerTemplateLayout::ChannelKind;

MixerTypeM64::MixerTypeM64()
    : MixerTypeBase ("Tolvane", kMixerTypeM64)
{
    AddDeviceType (16);
}

juce::String MixerTypeM64::GetDefaultSession()
{
    static const juce::String text = CreateLayout().CreateSessionText();
    return text;
}

MixerTemplateLayout MixerTypeM64::CreateLayout()
{
    MixerTemplateLayout layout;
    layout.mixerTypeId = kMixerTypeM64;
    layout.rootConverterMode = true;
    layout.inputMixControls = false;
    layout.insertSlots = MixerTemplateLayout::InsertSlots::emptyInsertState;
    // The sixteen entries give MADI 1 to MADI 16 at relative indexes 0 to 15.
    layout.runs = {
        { Kind::madiInput, "MADI", true, 1, 0, 8, { 0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15, 20, 21, 22, 23 }, {} },
    };
    return layout;
}
