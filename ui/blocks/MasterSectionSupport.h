#pragma once

#include "model/CMxObject.h"
#include "ui/widgets/ImageAnimationButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

class CMxBase;

/** Small helpers shared by the blocks of the aux strips and the master section. */
namespace MasterSectionSupport
{
/** The nearest mixer above an object; null for a null object or when there is none. */
CMxBase* findMixerAbove (DMixer::CMxObject* object);

/** The kPropMixerTypeId of the nearest mixer above an object; -1 when there is none. */
int mixerTypeAbove (DMixer::CMxObject* object);

/** A boolean key of the application settings; the default when there are no settings. */
bool getSettingsFlag (const juce::String& key, bool defaultValue = false);

/** A value with one decimal ("-6.0"). */
juce::String oneDecimal (float value);

/** A label that names a part of a block: the label face, centred, not editable, light text on no background. */
void styleCaption (juce::Label& label);

/** A small value read-out: plain font of height 12, centred, on a light box with a thin dark outline. */
void styleReadout (juce::Label& label);

/** A button that a click toggles and that blinks while on: the 37 x 31 frames of the artwork, a step every 95 ms,
    dimmed a little under the mouse, showing its first frame at once. */
void styleBlinkingButton (juce::ImageAnimationButton& button, const juce::String& artwork);
} // namespace MasterSectionSupport
