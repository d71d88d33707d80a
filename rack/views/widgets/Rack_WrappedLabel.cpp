/*
 * Wraps a label's text and measures it with the same routine that paints it, so a height from
 * HeightFor matches the lines drawn, given the same font, width and border.
 */
#include "Rack_WrappedLabel.h"

namespace
{
/** The lines of wrapped glyphs: each new baseline starts one. */
int countLines (juce::GlyphArrangement& glyphs)
{
    int lines = 0;
    float lastBaseline = 0.0f;

    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
    {
        // Half a unit of tolerance keeps small baseline differences within one line: baselines 12,
        // 12.2 and 27 count as two lines.
        if (const auto baseline = glyphs.getGlyph (i).getBaselineY(); lines == 0 || baseline > lastBaseline + 0.5f)
        {
            lastBaseline = baseline;
            ++lines;
        }
    }

    // Empty text still takes the height of one line.
    return juce::jmax (1, lines);
}
} // namespace

juce::GlyphArrangement Rack_WrappedLabel::Wrap (const juce::Font& font, const juce::String& text, float width,
                                                juce::Justification justification)
{
    juce::GlyphArrangement glyphs;
    glyphs.addJustifiedText (font, text, 0.0f, font.getAscent(), width, justification.getOnlyHorizontalFlags());
    return glyphs;
}

int Rack_WrappedLabel::HeightFor (const juce::Font& font, const juce::String& text, int width,
                                  juce::BorderSize<int> border)
{
    auto glyphs = Wrap (font, text, (float) (width - border.getLeftAndRight()), juce::Justification::left);
    // Three lines of height 15.5 make 46.5, rounded up to 47; borders of 1 above and below give
    // 49.
    return (int) std::ceil ((float) countLines (glyphs) * font.getHeight()) + border.getTopAndBottom();
}

void Rack_WrappedLabel::paint (juce::Graphics& g)
{
    if (isBeingEdited())
        return;

    const auto font = getLookAndFeel().getLabelFont (*this);
    const auto area = getBorderSize().subtractedFrom (getLocalBounds()).toFloat();
    auto glyphs = Wrap (font, getText(), area.getWidth(), getJustificationType());

    // The lines form one block, placed in the area as the justification says.
    const juce::Rectangle<float> block (area.getWidth(), (float) countLines (glyphs) * font.getHeight());
    const auto placed = getJustificationType().appliedToRectangle (block, area);
    // Wrap has already justified each line across the width, so only the area's left edge is
    // added; vertically the whole block moves.
    glyphs.moveRangeOfGlyphs (0, -1, area.getX(), placed.getY());

    g.setColour (findColour (juce::Label::textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    glyphs.draw (g);
}
