/*
 * Exposes one plug-in parameter as mixer properties: a normalized value, its text and, where there
 * are step texts, a step number. The plug-in holds the value and this object keeps no copy, so
 * reads ask the plug-in each time. Writes to the value or the step go through
 * WriteNormalizedValue, which raises the writing flag while the plug-in tells its listeners and
 * then refreshes once. RefreshFromPlugin looks at that flag to drop the echo of the object's own
 * write.
 */
#include "mixer/plugins/CMxParameter.h"

#include "model/CMxValueBuffer.h"
#include "platform/log/ProgramLog.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

CMxParameter::CMxParameter (juce::AudioPluginInstance* pluginInstance, const juce::String& parameterName, int index,
                            const ParameterDescriptor& parameterDescriptor)
    : CMxBase (kParameter, parameterName, 0)
    , plugin (pluginInstance)
    , descriptor (parameterDescriptor)
    , parameterIndex (index)
{
    SetHasPeriodicWork (false);
}

CMxParameter::~CMxParameter() = default;

// Looks the parameter up afresh on each call. Without a plug-in, or with an index outside its
// list, the result is null, which the getters turn into 0 or empty text.
juce::AudioProcessorParameter* CMxParameter::GetPluginParameter() const
{
    if (plugin == nullptr)
        return nullptr;

    const auto& parameters = plugin->getParameters();
    return juce::isPositiveAndBelow (parameterIndex, parameters.size()) ? parameters[parameterIndex] : nullptr;
}

float CMxParameter::GetNormalizedValue() const
{
    auto* parameter = GetPluginParameter();
    return parameter != nullptr ? parameter->getValue() : 0.0f;
}

juce::String CMxParameter::GetValueText() const
{
    auto* parameter = GetPluginParameter();
    return parameter != nullptr ? parameter->getCurrentValueAsText() : juce::String();
}

// Needs at least two steps, since one step would divide by zero; callers test IsStepped first.
// Five step texts give 1 / 4 = 0.25.
float CMxParameter::GetStepSize() const
{
    // The step is computed in double precision and kept as a float; steps are then counted in float.
    return (float) (1.0 / (GetStepCount() - 1));
}

void CMxParameter::WriteNormalizedValue (float normalized)
{
    if (auto* parameter = GetPluginParameter())
    {
        // The plug-in's listeners (an open editor among them) hear of the value; this object refreshes once, after.
        const juce::ScopedValueSetter<bool> writingNow (writing, true);
        parameter->setValueNotifyingHost (normalized);
    }

    // Runs even when no parameter was found; listeners then hear 0 and an empty text.
    Refresh();
}

void CMxParameter::Refresh()
{
    // Both readings are taken before any listener is notified, so the two notices carry one pair
    // of readings even if a listener changes the value.
    const auto text = GetValueText();
    const auto normalized = GetNormalizedValue();

    if constexpr (ProgramLog::writesDebugLines)
        ProgramLog::debug (juce::String::formatted ("\"%s\" - Value(%s) Norm(%f)", GetName().toRawUTF8(),
                                                    text.toRawUTF8(), (double) normalized));

    CMxValueBuffer value;
    CMxValueBuffer::PutFloat (value.data(), normalized);
    NotifyPropertyChange (kPropNormalizedValue, value.data());

    CMxValueBuffer textValue;
    CMxValueBuffer::PutString (textValue.data(), text);
    NotifyPropertyChange (kPropStringValue, textValue.data());
}

void CMxParameter::RefreshFromPlugin()
{
    if (! writing)
        Refresh();
}

std::unique_ptr<juce::XmlElement> CMxParameter::SaveToXml()
{
    return nullptr;
}

void CMxParameter::GetExportedProperties (std::set<int>& propertyIds)
{
    CMxBase::GetExportedProperties (propertyIds);
    propertyIds.insert (kPropNormalizedValue);
    propertyIds.insert (kPropStringValue);

    if (IsStepped())
        propertyIds.insert (kPropStepValue);
}

int CMxParameter::GetProperty (int propertyId, void* value)
{
    switch (propertyId)
    {
        case kPropNormalizedValue: CMxValueBuffer::PutFloat (value, GetNormalizedValue()); return kMxSuccess;
        case kPropStringValue: CMxValueBuffer::PutString (value, GetValueText()); return kMxSuccess;

        // Adding 0.5 before the cast rounds to the nearest step: with five steps, 0.7 / 0.25 + 0.5
        // = 3.3 gives step 3.
        case kPropStepValue:
            if (IsStepped())
                CMxValueBuffer::PutInt (value, (int32_t) (GetNormalizedValue() / GetStepSize() + 0.5f));

            return kMxSuccess;

        default: return CMxBase::GetProperty (propertyId, value);
    }
}

bool CMxParameter::IsPersistentProperty (int propertyId)
{
    return propertyId != kPropName && propertyId != kPropIsolate && CMxBase::IsPersistentProperty (propertyId);
}

int CMxParameter::SetProperty (int propertyId, const void* value, uint32_t flags)
{
    switch (propertyId)
    {
        case kPropNormalizedValue: WriteNormalizedValue (CMxValueBuffer::GetFloat (value)); return kMxSuccess;

        // The inverse of the read: step 3 of five becomes 3 * 0.25 = 0.75. A parameter without
        // steps ignores the write and still reports success.
        case kPropStepValue:
            if (IsStepped())
                WriteNormalizedValue ((float) CMxValueBuffer::GetInt (value) * GetStepSize());

            return kMxSuccess;

        default: return CMxBase::SetProperty (propertyId, value, flags);
    }
}

int CMxParameter::DescribeProperty (int propertyId, char** description)
{
    if (description == nullptr)
        return kMxErrProperty;

    if (propertyId == kPropNormalizedValue)
    {
        auto* object = new juce::DynamicObject();
        // The var holds the object by reference count, so the object is released on return while
        // the plain pointer stays usable until then.
        const juce::var result (object);
        object->setProperty ("type", "float");
        object->setProperty ("min", 0);
        object->setProperty ("max", 1);
        return CMxJsonToCString (result, description);
    }

    if (propertyId == kPropStepValue)
    {
        if (! IsStepped())
            return kMxErrProperty;

        auto* object = new juce::DynamicObject();
        const juce::var result (object);
        object->setProperty ("type", "int");
        object->setProperty ("min", 0);
        object->setProperty ("max", GetStepCount() - 1);

        juce::Array<juce::var> values;

        // Step numbers start at 0, so three texts give max 2 and the entries 0, 1 and 2, each
        // paired with its text.
        for (int i = 0; i < GetStepCount(); ++i)
        {
            auto* step = new juce::DynamicObject();
            step->setProperty ("value", i);
            step->setProperty ("string", descriptor.stepTexts[i]);
            values.add (juce::var (step));
        }

        object->setProperty ("values", values);
        return CMxJsonToCString (result, description);
    }

    return CMxBase::DescribeProperty (propertyId, description);
}
