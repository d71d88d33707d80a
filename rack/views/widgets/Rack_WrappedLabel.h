#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A label whose text always reads in full: it is wrapped at the spaces between words (a word wider than a line is
    broken where the line ends), never shortened or squeezed, and the lines are laid out as one block with the
    label's justification. The label's owner makes it as tall as HeightFor says. Message thread only. */
class Rack_WrappedLabel : public juce::Label
{
public:
    Rack_WrappedLabel() = default;

    /** The height a label of this width needs to show the text in full in the font, borders included. */
    static int HeightFor (const juce::Font& font, const juce::String& text, int width,
                          juce::BorderSize<int> border = juce::Label().getBorderSize());

    void paint (juce::Graphics& g) override;

private:
    /** The text's glyphs wrapped within the width, the first line's top at 0. */
    static juce::GlyphArrangement Wrap (const juce::Font& font, const juce::String& text, float width,
                                        juce::Justification justification);

    JUCE_DECLARE_NON_COPYABLE (Rack_WrappedLabel)
};
