#include "VexaPluginParameter.h"

VexaPluginParameter::VexaPluginParameter (const VexaPluginManifest::Parameter& parameterSpec)
    : spec (parameterSpec)
    , value (quantize (spec.toNormalized (spec.defaultValue)))
{
}

float VexaPluginParameter::quantize (float normalized) const
{
    if (! (normalized >= 0.0f)) // also catches NaN
        return 0.0f;

    normalized = juce::jmin (1.0f, normalized);
    return spec.isStepped() ? spec.toNormalized (spec.fromNormalized (normalized)) : normalized;
}

juce::String VexaPluginParameter::getParameterID() const
{
    return spec.id;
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
    return quantize (spec.toNormalized (spec.defaultValue));
}

juce::String VexaPluginParameter::getName (int maximumStringLength) const
{
    return spec.name.substring (0, maximumStringLength);
}

juce::String VexaPluginParameter::getLabel() const
{
    // The unit is part of every value text, so it is not repeated as a separate label.
    return {};
}

juce::String VexaPluginParameter::getText (float normalized, int maximumStringLength) const
{
    return spec.getText (normalized).substring (0, maximumStringLength);
}

float VexaPluginParameter::getValueForText (const juce::String& text) const
{
    return quantize (spec.parseText (text));
}

int VexaPluginParameter::getNumSteps() const
{
    return spec.isStepped() ? spec.texts.size() : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool VexaPluginParameter::isDiscrete() const
{
    return spec.isStepped();
}

juce::StringArray VexaPluginParameter::getAllValueStrings() const
{
    return spec.texts;
}
