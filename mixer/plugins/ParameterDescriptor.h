#pragma once

#include <juce_core/juce_core.h>

/** What the known-plug-in list records about one parameter of a plug-in: which parameter, whether it moves in
    steps, its integer range and the texts of its steps. Insert effects expose a parameter with two or more step
    texts as a stepped value. */
struct ParameterDescriptor
{
    int32_t parameterIndex = -1; ///< the plug-in's parameter index; -1 for none
    bool indexed = false;        ///< the parameter is chosen from its step texts
    int32_t minimum = 0;         ///< lowest integer value
    int32_t maximum = 1;         ///< highest integer value
    juce::StringArray stepTexts; ///< the texts of the steps, in order

    /** True when every field is the same. */
    bool operator== (const ParameterDescriptor& other) const
    {
        return parameterIndex == other.parameterIndex && indexed == other.indexed && minimum == other.minimum
               && maximum == other.maximum && stepTexts == other.stepTexts;
    }
};
