/*
 * Builds a session document in memory from a layout description, with one root object, one mixer
 * inside it and one channel object for each channel of each run, plus effect slots where the
 * layout asks for them. The text method serialises what the document method builds, and that one
 * gets its property lists from the root, mixer and channel methods before handing them to one
 * shared element writer. The layout's flags decide which optional properties and slots appear. The
 * building methods are const and start from fresh lists, so they can be called in any order and
 * repeatedly.
 */
#include "model/MixerTemplateLayout.h"

#include "model/CMxBase.h"
#include "model/MixerServerTree.h"

namespace
{
using PropertyList = std::vector<MixerTemplateLayout::PropertyValue>;

// Starting level of the headphone and aux sends. It is kept as text because property values go
// into the XML as strings; faders start at "0" instead.
const char* const silentLevel = "-144";

// The new element belongs to its parent, so the returned pointer is only for adding children and
// must not be deleted or used after the document is gone. Properties are added here, before a
// caller can nest further objects, so they come ahead of child objects.
juce::XmlElement* appendObject (juce::XmlElement& parent, int objectType, int relativeIndex, int version,
                                const PropertyList& properties)
{
    auto* element = parent.createNewChildElement ("mixer_object");
    element->setAttribute ("type", MixerServer::GetObjectTypeName (objectType));
    element->setAttribute ("relative_index", relativeIndex);
    element->setAttribute ("version", version);

    for (const auto& [id, text] : properties)
        CMxBase::AddXmlProperty (*element, id, text);

    return element;
}

// The class versions the default sessions were written with.
int defaultSessionVersion (int objectType)
{
    // Only channels get their version here; the root, the mixer and the effects pass 1 themselves.
    return objectType == kInput ? 2 : 1;
}

// The headphone mixes a channel feeds: silent sends, none bypassed; the third and fourth only where the unit has them.
void addHeadphoneSends (PropertyList& properties, bool headphones34)
{
    // Levels of all mixes come before the bypasses, which is why the same condition is tested
    // twice: with four mixes the order is levels 1 to 4, then bypasses 1 to 4.
    properties.insert (properties.end(), { { kPropHP1SendLevel, silentLevel }, { kPropHP2SendLevel, silentLevel } });

    if (headphones34)
        properties.insert (properties.end(),
                           { { kPropHP3SendLevel, silentLevel }, { kPropHP4SendLevel, silentLevel } });

    properties.insert (properties.end(), { { kPropHP1Bypass, "0" }, { kPropHP2Bypass, "0" } });

    if (headphones34)
        properties.insert (properties.end(), { { kPropHP3Bypass, "0" }, { kPropHP4Bypass, "0" } });
}

void addEffectPowers (PropertyList& properties)
{
    for (const auto id : { kPropEffect1Power, kPropEffect2Power, kPropEffect3Power, kPropEffect4Power })
        properties.emplace_back (id, "0");
}
} // namespace

// Any kind not listed counts as an input. GetChannelProperties sorts the kinds separately, so a
// new bus or output kind must be added to both, or its object type and its properties will
// disagree.
int MixerTemplateLayout::GetObjectType (ChannelKind kind) noexcept
{
    switch (kind)
    {
        case ChannelKind::auxBus: return kAuxBus;
        case ChannelKind::lineOutput:
        case ChannelKind::analogOutput:
        case ChannelKind::headphoneOutput:
        case ChannelKind::monitorOutput: return kOutput;
        default: return kInput;
    }
}

std::vector<MixerTemplateLayout::PropertyValue> MixerTemplateLayout::GetRootProperties() const
{
    PropertyList properties { { kPropName, "Root" }, { kPropMixMerge, "0" } };

    // The optional entry sits between the fixed ones, so the tempo is appended afterwards to stay
    // last.
    if (rootConverterMode)
        properties.emplace_back (kPropConverterMode, "0");

    properties.emplace_back (kPropTempo, "120");
    return properties;
}

std::vector<MixerTemplateLayout::PropertyValue> MixerTemplateLayout::GetMixerProperties() const
{
    PropertyList properties { { kPropName, "Mixer" },          { kPropMixerTypeId, juce::String (mixerTypeId) },
                              { kPropDeviceHwID, "0" },        { kPropClipHold, "2" },
                              { kPropPeakHold, "2" },          { kPropPostFaderMetering, "0" },
                              { kPropASIOSendPreInsert, "1" }, { kPropAux1SendPostFader, "1" },
                              { kPropAux2SendPostFader, "1" }, { kPropMultiUnitOrder, "-1" } };

    if (mixerTosLinkType)
        properties.emplace_back (kPropTOSLINKType, "2");

    return properties;
}

// The position counts from 0 within the run and must be below the number of channels. A second
// channel list must be empty or at least as long as the first, since the indexing here is not
// checked.
std::vector<MixerTemplateLayout::PropertyValue> MixerTemplateLayout::GetChannelProperties (const ChannelRun& run,
                                                                                           int position) const
{
    // A numbered run with first number 3 gives position 1 the number 4 after its name; in an
    // unnumbered run all positions share the plain name.
    const auto name = run.numbered ? run.name + " " + juce::String (run.firstNumber + position) : run.name;
    const auto channel = juce::String (run.channels[(size_t) position]);
    // "-1" stands in when the run has no second channels. Only the output kinds write this value.
    const auto channel2 = run.channels2.empty() ? juce::String ("-1") : juce::String (run.channels2[(size_t) position]);
    PropertyList properties { { kPropName, name } };

    switch (run.kind)
    {
        case ChannelKind::auxBus:
        {
            properties.insert (properties.end(),
                               { { kPropFWSynchIn, channel }, { kPropStereo, "1" }, { kPropMute, "0" } });
            addHeadphoneSends (properties, run.headphones34);
            properties.insert (properties.end(), { { kPropFaderLevel, "0" }, { kPropEffectInputFaderLevel, "0" } });

            if (auxOutputDestination)
                properties.emplace_back (kPropOutputDestination, "-1");

            properties.emplace_back (kPropMixToMono, "0");

            if (effectPowers)
                addEffectPowers (properties);

            // Returns here because the input properties below would add stereo, mute and fader
            // entries a second time.
            return properties;
        }

        case ChannelKind::lineOutput:
        case ChannelKind::analogOutput:
        case ChannelKind::headphoneOutput:
        case ChannelKind::monitorOutput:
        {
            // Line and analog outputs are written as not stereo and get no mix-in source;
            // headphone and monitor outputs are stereo and start on the monitor mix.
            const bool lineLevel = run.kind == ChannelKind::lineOutput || run.kind == ChannelKind::analogOutput;
            properties.insert (properties.end(), { { kPropIOType, juce::String (run.ioType) },
                                                   { kPropSynchOut, channel },
                                                   { kPropSynchOut2, channel2 },
                                                   { kPropStereo, lineLevel ? "0" : "1" } });

            if (run.kind == ChannelKind::analogOutput)
                properties.emplace_back (kPropPad, "0");

            if (! lineLevel)
                properties.emplace_back (kPropMixInSource, juce::String (kMixInMonitorMix));

            if (run.kind == ChannelKind::headphoneOutput && headphoneOutputDestination)
                properties.emplace_back (kPropOutputDestination, "-1");

            if (run.kind == ChannelKind::monitorOutput)
                properties.insert (properties.end(), { { kPropMute, "0" }, { kPropMixToMono, "0" } });

            return properties;
        }

        // Input kinds leave the switch to reach the shared part below. Having no default lets a
        // compiler that checks enum switches point out a kind not handled here.
        case ChannelKind::preampInput:
        case ChannelKind::lineInput:
        case ChannelKind::plainInput:
        case ChannelKind::digitalPairInput:
        case ChannelKind::madiInput: break;
    }

    // Inputs: a digital pair starts panned hard left and right on the monitor mix, every other input centred.
    const bool pair = run.kind == ChannelKind::digitalPairInput;
    // Parity is taken from the position in the run, not from the channel number, so a pair run has
    // to start with the first half of a pair. Position 0 gets the monitor pans "-1" and "1",
    // position 1 gets "0" and "0": the even element carries both sides.
    const bool left = pair && position % 2 == 0;
    properties.insert (properties.end(), { { kPropIOType, juce::String (run.ioType) },
                                           { kPropFWSynchIn, channel },
                                           { kPropStereo, pair ? "1" : "0" },
                                           { kPropPhaseInvert, "0" },
                                           { kPropMute, "0" },
                                           { kPropSolo, "0" } });

    // Without mix controls an input gets no pans, fader, sends or effect powers, even when the
    // effect powers flag is set.
    if (inputMixControls)
    {
        properties.insert (properties.end(), { { kPropCRPanPosition, left ? "-1" : "0" },
                                               { kPropCRPanPosition2, left ? "1" : "0" },
                                               { kPropHP1PanPosition, "0" },
                                               { kPropHP2PanPosition, "0" } });

        if (run.headphones34)
            properties.insert (properties.end(), { { kPropHP3PanPosition, "0" }, { kPropHP4PanPosition, "0" } });

        properties.insert (properties.end(), { { kPropAux1PanPosition, "0" },
                                               { kPropAux2PanPosition, "0" },
                                               { kPropFaderLevel, "0" },
                                               { kPropAux1SendLevel, silentLevel },
                                               { kPropAux2SendLevel, silentLevel } });
        addHeadphoneSends (properties, run.headphones34);

        if (effectPowers)
            addEffectPowers (properties);
    }

    // Properties peculiar to one kind come last; a plain input adds none.
    switch (run.kind)
    {
        case ChannelKind::digitalPairInput: properties.emplace_back (kPropSRCActive, "0"); break;

        case ChannelKind::preampInput:
            properties.insert (properties.end(), { { kPropGain, "10" },
                                                   { kPropPad, "0" },
                                                   { kProp48VEnable, "0" },
                                                   { kPropImpedance, "4" },
                                                   { kPropLowCut, "0" } });
            break;

        case ChannelKind::lineInput:
            properties.insert (properties.end(), { { kPropGain, "0" }, { kPropPad, "0" } });
            break;
        case ChannelKind::madiInput: properties.emplace_back (kPropGain, "0"); break;
        default: break;
    }

    return properties;
}

// The caller owns the new document. A layout without runs still gives a root holding a mixer.
std::unique_ptr<juce::XmlElement> MixerTemplateLayout::CreateSessionDocument() const
{
    auto document = std::make_unique<juce::XmlElement> ("vexa_mixer_session");
    document->createNewChildElement ("mixer_server_settings")->setAttribute ("version", 1);

    auto* tree = document->createNewChildElement ("mixer_tree");
    // Version 2 marks the tree as current, so a load does not put it through the version-1
    // conversion.
    tree->setAttribute ("version", 2);

    auto* root = appendObject (*tree, kRoot, 0, 1, GetRootProperties());
    auto* mixer = appendObject (*root, kMixer, 0, 1, GetMixerProperties());

    for (const auto& run : runs)
    {
        const auto type = GetObjectType (run.kind);

        for (int position = 0; position < (int) run.channels.size(); ++position)
        {
            // The index starts from the run's own first index: 4 with three channels gives 4, 5
            // and 6. It is not counted across runs, so a second run of the same type must bring a
            // first index that follows on.
            auto* channel = appendObject (*mixer, type, run.firstRelativeIndex + position, defaultSessionVersion (type),
                                          GetChannelProperties (run, position));

            // Outputs never get effect slots, whatever the layout's slot setting.
            if (type == kOutput)
                continue;

            // This form covers aux buses as well as inputs, while the empty insert state below is
            // for inputs only. Any other setting adds no slots.
            if (insertSlots == InsertSlots::powerOnly)
            {
                for (int slot = 0; slot < 4; ++slot)
                    appendObject (*channel, kEffect, slot, 1, { { kPropPower, "0" } });
            }
            else if (insertSlots == InsertSlots::emptyInsertState && type == kInput)
            {
                // Slots 0 to 7 carry no properties, only an "insert_effect" element without
                // content beyond its version.
                for (int slot = 0; slot < 8; ++slot)
                    appendObject (*channel, kEffect, slot, 1, {})
                        ->createNewChildElement ("insert_effect")
                        ->setAttribute ("version", 1);
            }
        }
    }

    return document;
}

juce::String MixerTemplateLayout::CreateSessionText() const
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    // This names the encoding in the XML header only; whoever stores the returned string has to
    // write it as UTF-8 to match.
    format.customEncoding = "UTF-8";
    return CreateSessionDocument()->toString (format);
}
