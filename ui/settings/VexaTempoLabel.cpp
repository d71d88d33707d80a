#include "ui/settings/VexaTempoLabel.h"

#include "engine/MixerServer.h"
#include "model/CMxBase.h"

#include <cmath>

juce::String VexaTempoLabel::formatFixed (double value, int decimals)
{
    const auto scale = std::pow (10.0, decimals);
    const auto scaled = (juce::int64) (std::abs (value) * scale + 0.5);
    const auto divisor = (juce::int64) scale;
    auto text = juce::String (scaled / divisor);

    if (decimals > 0)
        text << "." << juce::String (scaled % divisor).paddedLeft ('0', decimals);

    return (value < 0.0 && scaled != 0 ? "-" : "") + text;
}

juce::TextEditor* VexaTempoLabel::createEditorComponent()
{
    auto* editor = VexaBezeledLabel::createEditorComponent();

    // The editor takes any text, so what the user typed is what is judged: the page refuses text that is not a
    // tempo rather than dropping the characters that make it one ("-5" would become 5). The label shows one
    // decimal; the edit starts from the whole value.
    if (auto* root = MixerServer::GetRoot())
        setText (formatFixed (root->GetFloatValue (kPropTempo), 3), juce::dontSendNotification);

    return editor;
}
