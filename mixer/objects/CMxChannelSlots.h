#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class CMxBase;
class CMxEffect;

/** The channels and insert slots that the channel and insert commands and the channel-strip presets work on.

    A channel is an input or an aux bus; its insert slots are its effect children in index order, each written
    and read as its session element (its properties and its plug-in's identity and state). Message thread only.
*/
class CMxChannelSlots
{
public:
    /** True for an input or an aux bus. */
    static bool IsChannel (CMxBase* object);

    /** The channel an object path names; null when it names no object or no channel. */
    static CMxBase* FindChannel (const juce::String& path);

    /** The number of insert slots of a channel. */
    static int GetSlotCount (CMxBase& channel);

    /** Slot N of a channel; null when there is none. */
    static CMxEffect* GetSlot (CMxBase& channel, int index);

    /** True when slot N holds a plug-in. */
    static bool IsSlotUsed (CMxBase& channel, int index);

    /** The session element of slot N; null when there is no such slot. */
    static std::unique_ptr<juce::XmlElement> SaveSlot (CMxBase& channel, int index);

    /** Reads a slot element into slot N, which then holds the element's plug-in (known plug-ins only) with its
        state and power, or none; nothing without a slot N. */
    static void LoadSlot (CMxBase& channel, int index, const juce::XmlElement& element);

    /** Empties slot N: its plug-in name becomes the empty text, which removes the plug-in. */
    static void ClearSlot (CMxBase& channel, int index);

    /** Removes from a channel element the properties of the physical channel, which a copy never takes over: its
        I/O type, hardware input and stereo link. Nested elements (the inserts) are not examined. */
    static void RemoveChannelIdentity (juce::XmlElement& channelElement);

    /** Removes the slot elements of a channel element that name no slot of the channel, so a load fills the
        channel's own slots and adds none its unit does not have. */
    static void DropSlotsOutside (juce::XmlElement& channelElement, CMxBase& channel);

    /** Removes every direct child element whose "type" is not the insert slots' object type. */
    static void KeepOnlyInserts (juce::XmlElement& channelElement);

    /** True when a load would leave a slot of the channel as it is: the channel or one of its slots is isolated. */
    static bool KeepsAnySlot (CMxBase& channel);

    /** True when a channel element was written by a channel of the object's type. */
    static bool IsElementOfType (const juce::XmlElement& channelElement, CMxBase& channel);
};
