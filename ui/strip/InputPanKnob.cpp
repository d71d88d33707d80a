/*
 * Hands its name to the constructor that CopyMixMenuControl inherits from ImageKnob.
 */
#include "ui/strip/InputPanKnob.h"

InputPanKnob::InputPanKnob (const juce::String& name)
    : CopyMixMenuControl (name)
{
}
