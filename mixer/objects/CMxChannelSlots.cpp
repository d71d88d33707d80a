/*
 * Gives inputs and aux buses one common view as channels with insert slots, and prepares channel
 * elements before they are loaded. The slot methods look up an effect child by index and work
 * through its own properties and XML, holding no state here. The element methods edit the XML they
 * are given in place, so a caller that still needs the original has to pass a copy.
 */
#include "mixer/objects/CMxChannelSlots.h"

#include "mixer/objects/CMxAuxBus.h"
#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxPath.h"
#include "mixer/plugins/CMxEffect.h"
#include "model/CMxXmlValue.h"
#include "model/CMxValueBuffer.h"
#include "model/MixerServerTree.h"

#include <juce_events/juce_events.h>

bool CMxChannelSlots::IsChannel (CMxBase* object)
{
    return dynamic_cast<CMxInput*> (object) != nullptr || dynamic_cast<CMxAuxBus*> (object) != nullptr;
}

CMxBase* CMxChannelSlots::FindChannel (const juce::String& path)
{
    auto* object = CMxPath::FindObject (path);
    // The cast in IsChannel fails for a null object too, so an unknown path and an object of
    // another kind both end as null.
    return IsChannel (object) ? object : nullptr;
}

int CMxChannelSlots::GetSlotCount (CMxBase& channel)
{
    return channel.NumChildrenOfType (kEffect);
}

CMxEffect* CMxChannelSlots::GetSlot (CMxBase& channel, int index)
{
    return dynamic_cast<CMxEffect*> (channel.FindChild (kEffect, index));
}

bool CMxChannelSlots::IsSlotUsed (CMxBase& channel, int index)
{
    auto* slot = GetSlot (channel, index);
    // A slot object stays in place without a plug-in; what makes it used is the instance it holds.
    return slot != nullptr && slot->GetInstance() != nullptr;
}

std::unique_ptr<juce::XmlElement> CMxChannelSlots::SaveSlot (CMxBase& channel, int index)
{
    auto* slot = GetSlot (channel, index);
    return slot != nullptr ? slot->SaveToXml() : nullptr;
}

void CMxChannelSlots::LoadSlot (CMxBase& channel, int index, const juce::XmlElement& element)
{
    if (auto* slot = GetSlot (channel, index))
        slot->LoadFromXml (element, false, {});
}

void CMxChannelSlots::ClearSlot (CMxBase& channel, int index)
{
    if (auto* slot = GetSlot (channel, index))
    {
        // The slot is emptied through its name property, so the effect object itself remains a
        // child and the slot count does not change.
        CMxValueBuffer name;
        CMxValueBuffer::PutString (name.data(), {});
        (void) slot->SetPropertyValue (kPropEffectName, name.data(), 0);
    }
}

void CMxChannelSlots::RemoveChannelIdentity (juce::XmlElement& channelElement)
{
    const auto& names = MixerServer::GetPropertyNames();

    // Runs from the end because a removal shifts the later children down; going forward would skip
    // the one after it.
    for (int i = channelElement.getNumChildElements(); --i >= 0;)
    {
        auto* child = channelElement.getChildElement (i);

        if (child->getTagName() != "property")
            continue;

        // Names that are not in the table become -1, match none of the ids below and are kept.
        const auto id = names.GetNumber (child->getStringAttribute ("id"), -1);

        if (id == kPropIOType || id == kPropFWSynchIn || id == kPropStereo)
            channelElement.removeChildElement (child, true);
    }
}

void CMxChannelSlots::DropSlotsOutside (juce::XmlElement& channelElement, CMxBase& channel)
{
    const auto slotType = MixerServer::GetObjectTypeName (kEffect);
    const auto slotCount = GetSlotCount (channel);

    for (int i = channelElement.getNumChildElements(); --i >= 0;)
    {
        auto* child = channelElement.getChildElement (i);

        // A missing index reads as -1 and is dropped like one that is too high: with 4 slots,
        // indexes 0 to 3 stay, while 4 and -1 go.
        if (child->getTagName() == "mixer_object" && child->getStringAttribute ("type") == slotType
            && ! juce::isPositiveAndBelow (CMxXmlValue::IntAttribute (*child, "relative_index", -1), slotCount))
            channelElement.removeChildElement (child, true);
    }
}

bool CMxChannelSlots::KeepsAnySlot (CMxBase& channel)
{
    // Isolation of the channel covers all its slots, so the slots need no look in that case.
    if (channel.GetBoolValue (kPropIsolate))
        return true;

    for (int i = 0, n = GetSlotCount (channel); i < n; ++i)
        if (channel.FindChild (kEffect, i)->GetBoolValue (kPropIsolate))
            return true;

    return false;
}

bool CMxChannelSlots::IsElementOfType (const juce::XmlElement& channelElement, CMxBase& channel)
{
    // Both tests are needed: the tag tells an object from a property, the type tells an input from
    // an aux bus.
    return channelElement.getTagName() == "mixer_object"
           && channelElement.getStringAttribute ("type") == MixerServer::GetObjectTypeName (channel.GetObjectType());
}

void CMxChannelSlots::KeepOnlyInserts (juce::XmlElement& channelElement)
{
    const auto insertType = MixerServer::GetObjectTypeName (kEffect);

    // The index moves on only past a kept child, because after a removal the next one takes the
    // same place. From property, insert, property, the insert remains at index 0.
    for (int i = 0; i < channelElement.getNumChildElements();)
    {
        auto* child = channelElement.getChildElement (i);

        if (child->getStringAttribute ("type") != insertType)
            channelElement.removeChildElement (child, true);
        else
            ++i;
    }
}
