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
    /** The editor stays open when the focus went to its own window or away from the program: the X server's
        focus event for a newly shown dialog arrives after the editor opened and gives the focus to the window
        itself, which would otherwise close the editor before anything was typed. The editor then takes the
        focus back. A move of the focus to another control closes it as usual. */
    void textEditorFocusLost (juce::TextEditor& editor) override;

private:
    JUCE_DECLARE_NON_COPYABLE (Rack_DialogLabel)
};
