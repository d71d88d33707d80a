#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The text field of the rack dialogs: a label in large bold type that turns into a Rack_DialogTextEditor when
    clicked or when its dialog opens. Its users make it editable on a single click and give it the editing colours
    (Rack_LookAndFeel::ColourTextEditor). Message thread only.
*/
class Rack_DialogLabel : public juce::Label
{
public:
    Rack_DialogLabel();
    ~Rack_DialogLabel() override = default;

    /** Opens the label's editor from the message queue, once the dialog that holds it runs; null is ignored. */
    static void ShowEditorAsync (Rack_DialogLabel* label);

protected:
    juce::TextEditor* createEditorComponent() override;
    void editorShown (juce::TextEditor* editor) override;

private:
    JUCE_DECLARE_NON_COPYABLE (Rack_DialogLabel)
};
