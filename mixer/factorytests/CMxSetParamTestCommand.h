#pragma once

#include "mixer/factorytests/CMxFactoryTestCommand.h"

class CMxBase;

/** The posted command "setparamtest" {"path": mixer path, "param": control word, "value": setting}: sets one
    hardware control. "param" names the control and its channel: "outref1" to "outref16" (reference level of a
    line or headphone output, the monitor output without a number; "value" "+4" or anything else for -10),
    "outlevel" (monitor level in dB), "outmute" (output attenuation, "on"), and by hardware input "gain1" to
    "gain3" (dB), "pad1" to "pad15", "impedance1" to "impedance3" (150, 300, 600, 2400 or 9200 ohms), "lowcut1"
    to "lowcut3", "phantom1" to "phantom3" ("on") and "micline1" to "micline3" ("line" or "mic"); other numbers
    address the row's last channel. 0 after the set; -1 (nothing set) for a control or value outside the lists,
    a channel the mixer lacks, or a setting the channel refuses. */
class CMxSetParamTestCommand : public CMxFactoryTestCommand
{
public:
    CMxSetParamTestCommand();

protected:
    int executeOn (CMxMixer& mixer, const juce::String& value, const juce::var& command) override;

private:
    static int SetOutputReference (CMxBase& mixer, const juce::String& param, const juce::String& value);
    static int SetOutputControl (CMxBase& mixer, const juce::String& param, const juce::String& value);
    static int SetInputControl (CMxBase& mixer, const juce::String& param, const juce::String& value);
};
