/*
 * Draws a combo box from two ready-made pictures and gives its pop-up menu a black and gold look.
 * The box owns its look-and-feel object, which holds a reference back to the box and reads the
 * frames, insets and font from it whenever the framework calls. The setters here therefore store a
 * value and call resized, which makes the framework place the label again through
 * positionComboBoxText.
 */
#include "ui/strip/VexaKorvalaComboBox.h"

#include "ui/look/VexaLookAndFeel.h"

namespace
{
const juce::Colour textGold (0xffce9d35);
const juce::Colour gold (255, 215, 0);
} // namespace

VexaKorvalaComboBox::VexaKorvalaComboboxLookAndFeel::VexaKorvalaComboboxLookAndFeel (VexaKorvalaComboBox& box)
    : owner (box)
{
}

void VexaKorvalaComboBox::VexaKorvalaComboboxLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height,
                                                                        bool isButtonDown, int, int, int, int,
                                                                        juce::ComboBox&)
{
    if (owner.filmstrip == nullptr)
        return;

    // setFilmstrip fills both frames together with the filmstrip, so the null check above covers
    // them too. The frame is stretched to the box's size.
    const auto& frame = owner.frames[isButtonDown ? 0 : 1];
    // An image is drawn at the context's current opacity, which an earlier translucent colour
    // could have lowered.
    g.setOpacity (1.0f);
    g.drawImage (frame, 0, 0, width, height, 0, 0, frame.getWidth(), frame.getHeight());
}

void VexaKorvalaComboBox::VexaKorvalaComboboxLookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    if (owner.filmstrip == nullptr)
        return;

    // With a left inset of 10, a top inset of 1 and no offset, a 100 by 20 box gets a label at
    // (11, 1) of 89 by 19, ending at the box's right and bottom edges. The offset moves the label
    // without changing its width.
    label.setBounds (owner.textXOffset + owner.textLeftInset + 1, 1, box.getWidth() - owner.textLeftInset - 1,
                     box.getHeight() - owner.textTopInset);
    label.setFont (owner.textFont);
}

juce::Font VexaKorvalaComboBox::VexaKorvalaComboboxLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return owner.textFont;
}

void VexaKorvalaComboBox::VexaKorvalaComboboxLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g,
                                                                                               juce::ComboBox& box,
                                                                                               juce::Label& label)
{
    // In the box's own text colour at full strength: the framework's half-strength default is lost on the plate.
    const auto font = label.getFont();
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    g.setColour (box.findColour (juce::ComboBox::textColourId));
    g.setFont (font);
    // The line count is how many font heights fit: an area 32 high with a font 15 high allows 2
    // lines. The lower bound keeps one line when the font is taller than the area.
    g.drawFittedText (box.getTextWhenNothingSelected(), area, label.getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                      label.getMinimumHorizontalScale());
}

void VexaKorvalaComboBox::VexaKorvalaComboboxLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width,
                                                                                   int height)
{
    g.fillAll (juce::Colours::black);
    // Blending onto black first gives an opaque dark blue, roughly (29, 36, 39), so the lines do
    // not depend on what is below them.
    g.setColour (juce::Colours::black.overlaidWith (juce::Colour (173, 216, 230).withAlpha ((juce::uint8) 43)));

    // One row in three is blue: a height of 10 gives rows 0, 3, 6 and 9.
    for (int row = 0; row < height; row += 3)
        g.fillRect (0, row, width, 1);

    // The outline comes last because the lines run the full width and would otherwise cut across
    // its sides.
    g.setColour (gold.withAlpha (0.6f));
    g.drawRect (0, 0, width, height, 1);
}

void VexaKorvalaComboBox::VexaKorvalaComboboxLookAndFeel::drawPopupMenuItem (
    juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted,
    bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
    const juce::Drawable* icon, const juce::Colour* textColour)
{
    // The base class looks these colours up on this object while it draws the item, so they must
    // be set before the call. An item that brings its own textColour overrides the gold.
    setColour (juce::PopupMenu::textColourId, textGold);
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::black);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, gold);
    LookAndFeel_V2::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                       shortcutKeyText, icon, textColour);
}

juce::Font VexaKorvalaComboBox::VexaKorvalaComboboxLookAndFeel::getPopupMenuFont()
{
    return VexaLookAndFeel::getArialFont();
}

//==============================================================================
VexaKorvalaComboBox::VexaKorvalaComboBox (const juce::String& name)
    : juce::ComboBox (name)
    , textFont (VexaLookAndFeel::getArialFont())
    , comboLookAndFeel (std::make_unique<VexaKorvalaComboboxLookAndFeel> (*this))
{
    setEditableText (false);
    setJustificationType (juce::Justification::centredLeft);
    setTextWhenNothingSelected ({});
    setTextWhenNoChoicesAvailable ("(no choices)");
    setColour (textColourId, textGold);
    setColour (backgroundColourId, juce::Colours::transparentBlack);
    // The component does not take ownership of the look; comboLookAndFeel keeps it alive.
    setLookAndFeel (comboLookAndFeel.get());
}

VexaKorvalaComboBox::~VexaKorvalaComboBox()
{
    // Members are destroyed before the base class, so the look must be detached here or it would
    // be deleted while the combo box still used it.
    setLookAndFeel (nullptr);
}

void VexaKorvalaComboBox::setFilmstrip (juce::Filmstrip::Ptr newFilmstrip, int leftInset)
{
    textLeftInset = leftInset;
    filmstrip = std::move (newFilmstrip);

    // The frames are cut out once here, so that painting needs no work on the strip. A null strip
    // clears both and releases the old pictures.
    for (int i = 0; i < 2; ++i)
        frames[i] = filmstrip != nullptr ? filmstrip->getFrame (i) : juce::Image();

    resized();
    repaint();
}

void VexaKorvalaComboBox::setTextXOffset (int offset)
{
    textXOffset = offset;
    resized();
}

void VexaKorvalaComboBox::setTextTopInset (int inset)
{
    textTopInset = inset;
    resized();
}
