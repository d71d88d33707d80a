/*
 * Holds one plug-in parameter's normalized value and answers the host's questions about it from a
 * private copy of its manifest declaration. The constructor, setValue and successful text
 * conversions all go through quantize, so the stored value stays within 0..1 and on a step when
 * the parameter is stepped. The value is atomic, so one thread can set it while another reads it.
 */
#include "VexaPluginParameter.h"

#include "platform/log/ProgramLog.h"
#include "platform/text/NumberText.h"

VexaPluginParameter::VexaPluginParameter (const VexaPluginManifest::Parameter& declaration)
    : declared (declaration)
    , value (quantize (declared.toNormalized (declared.defaultValue)))
{
}

float VexaPluginParameter::quantize (float normalized) const
{
    if (! (normalized >= 0.0f)) // also catches NaN
        return 0.0f;

    normalized = juce::jmin (1.0f, normalized);
    // The round trip through the text index is what snaps: with two texts, 0.7 becomes index 1 and
    // then 1.0.
    return declared.isStepped() ? declared.toNormalized (declared.fromNormalized (normalized)) : normalized;
}

juce::String VexaPluginParameter::getParameterID() const
{
    return declared.id;
}

float VexaPluginParameter::getValue() const
{
    return value;
}

void VexaPluginParameter::setValue (float newValue)
{
    value = quantize (newValue);
}

float VexaPluginParameter::getDefaultValue() const
{
    return quantize (declared.toNormalized (declared.defaultValue));
}

juce::String VexaPluginParameter::getName (int maximumStringLength) const
{
    return declared.name.substring (0, maximumStringLength);
}

juce::String VexaPluginParameter::getLabel() const
{
    // The unit is part of every value text, so it is not repeated as a separate label.
    return {};
}

juce::String VexaPluginParameter::getText (float normalized, int maximumStringLength) const
{
    return declared.getText (normalized).substring (0, maximumStringLength);
}

float VexaPluginParameter::getValueForText (const juce::String& text) const
{
    // Only converts; the caller has to pass the result to setValue for it to take effect.
    if (const auto normalized = declared.parseText (text))
        return quantize (*normalized);

    // A text that stands for no value leaves the value as it is.
    ProgramLog::error ("ERROR: parameter " + declared.id + ": " + NumberText::refusal (text) + "; the value stays");
    return value;
}

int VexaPluginParameter::getNumSteps() const
{
    return declared.isStepped() ? declared.texts.size() : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool VexaPluginParameter::isDiscrete() const
{
    return declared.isStepped();
}

juce::StringArray VexaPluginParameter::getAllValueStrings() const
{
    return declared.texts;
}
