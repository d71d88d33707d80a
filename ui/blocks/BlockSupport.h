#pragma once

#include "model/CMxBase.h"
#include "model/CMxValueBuffer.h"
#include "engine/MixerServer.h"
#include "platform/prompt/PromptService.h"
#include "ui/look/VexaLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Small things the strip blocks share: the caption style and the walk from a channel to its mixer. */
namespace BlockSupport
{
/** A bound object as a model object; null for null. */
inline CMxBase* asBase (DMixer::CMxObject* object)
{
    return dynamic_cast<CMxBase*> (object);
}

/** An object-id property of an object (object ids are not plain ints to the typed reads); null for none. */
inline CMxBase* objectNamedBy (DMixer::CMxObject* object, int propertyId)
{
    auto* base = asBase (object);
    CMxValueBuffer value;

    if (base == nullptr || base->GetPropertyValue (propertyId, value.data()) != kMxSuccess)
        return nullptr;

    return MixerServer::FindObjectById ((uint32_t) CMxValueBuffer::GetInt (value.data()));
}

/** The object's parent, through its kPropParentID and the id registry; null for none. */
inline CMxBase* parentOf (DMixer::CMxObject* object)
{
    auto* base = asBase (object);

    if (base == nullptr || base->GetObjectType() == kRoot)
        return nullptr;

    return objectNamedBy (base, kPropParentID);
}

/** The mixer above an object; null for none. */
inline CMxBase* mixerAbove (DMixer::CMxObject* object)
{
    return FindAncestorOfType (asBase (object), kMixer);
}

/** The kPropMixerTypeId of the mixer above an object; -1 without one. */
inline int mixerTypeAbove (DMixer::CMxObject* object)
{
    auto* mixer = mixerAbove (object);
    return mixer != nullptr ? mixer->GetIntValue (kPropMixerTypeId) : -1;
}

/** The kPropMixerTypeId of an object's parent; -1 when the parent is missing. */
inline int parentMixerType (DMixer::CMxObject* object)
{
    auto* parent = parentOf (object);
    return parent != nullptr ? parent->GetIntValue (kPropMixerTypeId) : -1;
}

/** The caption of the upper strip blocks: the label face, centred, not editable, on a clear background, in dark
    text on the light plates or light text on the dark ones. */
inline void styleCaption (juce::Label& label, const juce::String& text, bool bright = false)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (VexaLookAndFeel::getLabelFont());
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, false, false);
    label.setColour (juce::Label::textColourId, VexaLookAndFeel::getLabelColour (bright));
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0x00000000));
}
/** Says why a typed fader level was refused: its text is no number. The level stays as it was. */
inline void refuseTypedLevel (const juce::String& text)
{
    PromptService::get().showMessage (PromptService::Icon::warning, "Fader Level",
                                      "\"" + text.trim() + "\" is not a level. Please enter a number of dB.");
}
} // namespace BlockSupport
