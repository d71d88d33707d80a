/*
 * Builds a mixer and, for two mixer types, its channels from template layouts, writing the values
 * as property texts. CreateMixer attaches an empty mixer to the parent first, fills in its
 * settings and then hands a layout to BuildChannels, which repeats the same pattern for each
 * channel: attach, fill, add inserts. Object changes stay deferred from before the attachment
 * until everything is in place, so each exit after the deferral begins must also end it.
 */
#include "mixer/objects/CodeBuiltMixer.h"

#include "mixer/plugins/CMxEffect.h"
#include "mixer/objects/CMxMixer.h"
#include "mixer/objects/CreateMixerObject.h"
#include "model/CMxPropertyTable.h"
#include "model/MixerTypeM64.h"
#include "model/MixerTypePellorin.h"
#include "model/MixerTypeT16.h"
#include "model/MixerTypeTalvern.h"

using Kind = MixerTemplateLayout::ChannelKind;

namespace
{
// The layout of a mixer type's default session; an unknown type has only its type id.
MixerTemplateLayout defaultLayoutOf (int32_t mixerTypeId)
{
    switch (mixerTypeId)
    {
        case kMixerTypeTalvern: return MixerTypeTalvern::CreateLayout();
        case kMixerTypeT16: return MixerTypeT16::CreateLayout();
        case kMixerTypePellorin: return MixerTypePellorin::CreateLayout();
        case kMixerTypeM64: return MixerTypeM64::CreateLayout();

        default:
        {
            MixerTemplateLayout layout;
            layout.mixerTypeId = mixerTypeId;
            return layout;
        }
    }
}

// The value type is looked up by property id, so the text is read as the type that property holds.
void setFromText (CMxBase& object, int propertyId, const juce::String& text)
{
    object.SetPropertyFromXmlText (propertyId, CMxPropertyTable::GetValueType (propertyId), text);
}

bool isEffectPower (int propertyId)
{
    return propertyId == kPropEffect1Power || propertyId == kPropEffect2Power || propertyId == kPropEffect3Power
           || propertyId == kPropEffect4Power;
}
} // namespace

CMxBase* CodeBuiltMixer::CreateMixer (const MixerTypeBase& type, CMxBase* parent)
{
    if (parent == nullptr)
        return nullptr;

    auto mixer = std::make_unique<CMxMixer>();
    auto* built = mixer.get();
    built->SetFilterUnchanged (0);

    CMxBase::BeginDeferObjectChanges();

    // Until the parent accepts the mixer, the unique pointer owns it and destroys it on the
    // failure return.
    if (parent->AddChild (built) != kMxSuccess)
    {
        CMxBase::EndDeferObjectChanges();
        return nullptr;
    }

    mixer.release();
    // Only the mixer settings of this layout are used; the channels come from the adjusted layouts
    // below.
    const auto layout = defaultLayoutOf (type.GetMixerTypeId());

    // This one property is held back here and set to true once the channels exist, whatever its
    // text says.
    for (const auto& [propertyId, text] : layout.GetMixerProperties())
        if (propertyId != kPropASIOSendPreInsert)
            setFromText (*built, propertyId, text);

    (void) built->SetBoolValue (kPropPostFaderMetering, false, 0);
    (void) built->SetIntValue (kPropClipHold, 2, 0);
    (void) built->SetIntValue (kPropPeakHold, 2, 0);

    // Other types end up with their settings and no channels.
    if (type.GetMixerTypeId() == kMixerTypeTalvern)
        BuildChannels (*built, GetTalvernLayout());
    else if (type.GetMixerTypeId() == kMixerTypePellorin)
        BuildChannels (*built, GetPellorinLayout());

    (void) built->SetBoolValue (kPropASIOSendPreInsert, true, 0);
    built->SetFilterUnchanged (1);
    CMxBase::EndDeferObjectChanges();
    return built;
}

MixerTemplateLayout CodeBuiltMixer::GetTalvernLayout()
{
    auto layout = MixerTypeTalvern::CreateLayout();

    // BuildChannels makes one channel per list entry, so this run yields eight: position 0 is
    // hardware input 24, position 7 is 31.
    for (auto& run : layout.runs)
        if (run.name == "VIRTUAL")
            run.channels = { 24, 25, 26, 27, 28, 29, 30, 31 };

    return layout;
}

MixerTemplateLayout CodeBuiltMixer::GetPellorinLayout()
{
    auto layout = MixerTypePellorin::CreateLayout();
    auto& runs = layout.runs;
    // All output runs go first, so that the three added below replace them instead of joining
    // them.
    runs.erase (std::remove_if (runs.begin(), runs.end(),
                                [] (const auto& run)
                                { return MixerTemplateLayout::GetObjectType (run.kind) == kOutput; }),
                runs.end());

    // Relative indexes must continue from run to run: the two LINE entries take 0 and 1, so HP
    // starts at 2 and CR at 3. The second list holds the right sides of stereo pairs and is empty
    // for the mono LINE outputs.
    runs.push_back ({ Kind::analogOutput, "LINE", true, 3, 0, 1, { 4, 5 }, {} });
    runs.push_back ({ Kind::headphoneOutput, "HP", true, 1, 2, 5, { 2 }, { 3 } });
    runs.push_back ({ Kind::monitorOutput, "CR", false, 1, 3, 6, { 0 }, { 1 } });
    return layout;
}

void CodeBuiltMixer::BuildChannels (CMxBase& mixer, const MixerTemplateLayout& layout)
{
    for (const auto& run : layout.runs)
    {
        const auto type = MixerTemplateLayout::GetObjectType (run.kind);

        for (int position = 0; position < (int) run.channels.size(); ++position)
        {
            auto object = CreateMixerObject (type);
            auto* channel = object.get();

            // A refused object is destroyed with its unique pointer, and the next position still
            // reads its own values.
            if (channel == nullptr || mixer.AddChild (channel) != kMxSuccess)
                continue;

            object.release();
            channel->SetFilterUnchanged (0);

            // The insert slots below stand for the session texts' effect powers.
            for (const auto& [propertyId, text] : layout.GetChannelProperties (run, position))
                if (! isEffectPower (propertyId))
                    setFromText (*channel, propertyId, text);

            // These settings follow the layout's texts so that they win over them.
            if (run.kind == Kind::headphoneOutput)
                (void) channel->SetIntValue (kPropMixInSource, kMixInCueMix, 0);

            if (run.kind == Kind::monitorOutput)
            {
                (void) channel->SetBoolValue (kPropCRToSPDIF, false, 0);
                (void) channel->SetFloatValue (kPropCRMonitorLevel, 0.0f, 0);
            }

            // Analog and headphone outputs are left out; inputs, aux buses and the monitor output
            // get resting meters.
            if (type != kOutput || run.kind == Kind::monitorOutput)
            {
                for (const auto meter :
                     { kPropMeterLevel, kPropMeterLevel2, kPropMeterPeakLevel, kPropMeterPeakLevel2 })
                    (void) channel->SetFloatValue (meter, -77.0f, 0);

                (void) channel->SetBoolValue (kPropMeterClip, false, 0);
                (void) channel->SetBoolValue (kPropMeterClip2, false, 0);
            }

            channel->SetFilterUnchanged (1);

            if (type != kOutput)
                CMxEffect::CreateInserts (channel);
        }
    }
}
