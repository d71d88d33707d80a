/*
 * Checks how a bezelled label paints its text when enabled, disabled and being edited, by
 * measuring pixels of rendered images. The look is installed as the default before the label
 * exists and removed after the label is destroyed, an order the inner scope enforces.
 */
#include "ui/look/VexaLookAndFeel.h"
#include "ui/widgets/VexaBezeledLabel.h"

#include <gtest/gtest.h>

namespace
{
/** The brightest red of the label's picture: its accent text is the only strongly coloured thing in it. */
int textStrength (juce::Label& label)
{
    const auto image = label.createComponentSnapshot (label.getLocalBounds());
    int strongest = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            // Blue less red is zero for any grey, so only tinted pixels raise the result.
            strongest = juce::jmax (strongest, (int) pixel.getBlue() - (int) pixel.getRed());
        }

    return strongest;
}
} // namespace

TEST (VexaBezeledLabelTest, AccentTextOnTheBezelHalfStrengthWhenDisabledAndHiddenWhileEditing)
{
    VexaLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    {
        VexaBezeledLabel label ("fader label", "-12.5");
        label.setSize (60, 20);
        EXPECT_EQ (label.findColour (juce::Label::textColourId), look.findColour (VexaLookAndFeel::accentColourId));

        const auto enabled = textStrength (label);
        label.setEnabled (false);
        const auto disabled = textStrength (label);
        // A strong reading first, or the next check could pass on next to nothing. At 200, the
        // disabled text may read 60 to 140.
        EXPECT_GT (enabled, 100);
        EXPECT_NEAR (disabled, enabled / 2, enabled / 5) << "a disabled label draws its text at half strength";

        label.setEnabled (true);
        label.setEditable (true);
        label.showEditor();
        ASSERT_TRUE (label.isBeingEdited());
        juce::Image bezelOnly (juce::Image::ARGB, 60, 20, true);
        {
            juce::Graphics g (bezelOnly);
            // Calling paint directly leaves out child components, so the open editor is not in the
            // picture.
            label.paint (g);
        }
        juce::Image plainBezel (juce::Image::ARGB, 60, 20, true);
        {
            juce::Graphics g (plainBezel);
            look.drawBezel (g, 0, 1, 60, 20, 1.0f);
        }

        for (int x = 0; x < 60; x += 7)
            EXPECT_EQ (bezelOnly.getPixelAt (x, 10), plainBezel.getPixelAt (x, 10)) << "only the bezel while editing";
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}
