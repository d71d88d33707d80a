#pragma once

#include "mixer/plugins/ParameterDescriptor.h"
#include "model/CMxBase.h"

namespace juce
{
class AudioPluginInstance;
class AudioProcessorParameter;
} // namespace juce

/** The mixer object mirroring one parameter of an insert effect's plug-in (object type kParameter): its
    normalized value, its display text and, for a parameter with two or more step texts in its descriptor, a step
    number (kPropStepValue).

    The plug-in belongs to the parent effect's chain and outlives the parameter objects. Parameters write nothing
    into sessions: the plug-in's state carries their values. Message thread only.
*/
class CMxParameter : public CMxBase
{
public:
    /** Mirrors parameter index of the plug-in, named as the plug-in names it. */
    CMxParameter (juce::AudioPluginInstance* plugin, const juce::String& name, int index,
                  const ParameterDescriptor& descriptor);

    ~CMxParameter() override;

    /** Prints the parameter's name, text and value, then tells the listeners of kPropNormalizedValue and
        kPropStringValue the current values. */
    void Refresh();

    /** Refresh for a change the plug-in reports; nothing while this object is itself writing the value, which it
        refreshes once afterwards. */
    void RefreshFromPlugin();

    /** The number of step texts. */
    int GetStepCount() const { return descriptor.stepTexts.size(); }

    /** True with two or more step texts. */
    bool IsStepped() const { return GetStepCount() >= 2; }

    /** Parameters keep nothing in sessions: null. */
    std::unique_ptr<juce::XmlElement> SaveToXml() override;

    void GetExportedProperties (std::set<int>& propertyIds) override;

protected:
    int GetProperty (int propertyId, void* value) override;
    int SetProperty (int propertyId, const void* value, uint32_t flags) override;
    int DescribeProperty (int propertyId, char** description) override;
    /** The value (the plug-in's state, which its effect saves), not the name or the isolate state. */
    bool IsPersistentProperty (int propertyId) override;

private:
    juce::AudioProcessorParameter* GetPluginParameter() const;
    float GetNormalizedValue() const;
    juce::String GetValueText() const;
    float GetStepSize() const;
    void WriteNormalizedValue (float normalized);

    juce::AudioPluginInstance* plugin;
    const ParameterDescriptor descriptor;
    const int parameterIndex;
    bool writing = false;

    JUCE_DECLARE_NON_COPYABLE (CMxParameter)
};
