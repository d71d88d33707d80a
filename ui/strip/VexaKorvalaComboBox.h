#pragma once

#include "platform/desktop/X11Bell.h"
#include "ui/widgets/Filmstrip.h"

#include <memory>

/** The output and routing chooser of the strips: a combo box drawn from a two-frame filmstrip (0 pressed,
    1 normal) with its text inset from the left, and a pop-up menu look of its own (black, faint blue lines,
    gold outline and highlight). Without a filmstrip it draws nothing and shows no text. */
class VexaKorvalaComboBox : public juce::ComboBox
{
public:
    /** Draws the box from the filmstrip, places the text and draws the pop-up menu. */
    class VexaKorvalaComboboxLookAndFeel : public juce::LookAndFeel_V2
    {
    public:
        explicit VexaKorvalaComboboxLookAndFeel (VexaKorvalaComboBox& box);

        void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;
        juce::Font getComboBoxFont (juce::ComboBox& box) override;
        void drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label) override;
        void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
        void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour) override;
        juce::Font getPopupMenuFont() override;
        void playAlertSound() override { X11Bell::ring(); }

    private:
        VexaKorvalaComboBox& owner;

    public:
        void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                           int buttonW, int buttonH, juce::ComboBox& box) override;
    };

    /** Not editable, text left-aligned and centred vertically, gold text on a transparent background. */
    explicit VexaKorvalaComboBox (const juce::String& name = {});
    ~VexaKorvalaComboBox() override;

    /** Takes the artwork (null: none) and the text's left inset in pixels. */
    void setFilmstrip (juce::Filmstrip::Ptr newFilmstrip, int leftInset);

    /** Moves the text right of its usual place by this many pixels (0 by default). */
    void setTextXOffset (int offset);

    /** The pixels taken off the text's height (1 by default; 0 for no bottom margin). */
    void setTextTopInset (int inset);

    /** The face of the box's text. */
    juce::Font getTextFont() const { return textFont; }

    /** Changes the face of the box's text; it shows once the box lays its text out again (lookAndFeelChanged). */
    void setTextFont (const juce::Font& font) { textFont = font; }

    /** The look the box's pop-up menus use. */
    juce::LookAndFeel& getComboLookAndFeel() noexcept { return *comboLookAndFeel; }

private:
    juce::Font textFont;
    int textTopInset = 1;
    int textXOffset = 0;
    int textLeftInset = 0;
    juce::Filmstrip::Ptr filmstrip;
    juce::Image frames[2];
    std::unique_ptr<VexaKorvalaComboboxLookAndFeel> comboLookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaKorvalaComboBox)
};
