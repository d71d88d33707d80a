#pragma once

#include "platform/desktop/X11Bell.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of the mixer window, its dialogs and every framework widget in them: the colour table, the three
    embedded typefaces, the background texture and the images of buttons, tick boxes, scroll bars, title bars,
    group headers and bar sliders. The application makes one instance the default look-and-feel. */
class VexaLookAndFeel : public juce::LookAndFeel_V2
{
public:
    /** The look-and-feel's own colour ids. */
    enum ColourIds
    {
        accentColourId = 1,         // highlighted and combo-box text, progress bars, slider text boxes, group titles
        titleLightEdgeColourId = 2, // light edge line of title bars
        titleDarkEdgeColourId = 3,  // dark edge line of title bars
        textColourId = 4,           // ordinary text
        toggledTextColourId = 5,    // text on a button whose toggle state is set
        redColourId = 6,
    };

    VexaLookAndFeel();
    ~VexaLookAndFeel() override;

    /** Text colour of the strip labels: light on the dark fader plates, dark on the light upper plates. */
    static juce::Colour getLabelColour (bool bright);
    /** The gold of selector texts and value read-outs. */
    static juce::Colour getHighlightColour();
    /** The condensed label face at height 14. */
    static juce::Font getLabelFont();
    /** "Arial" at height 14, plain (an embedded face stands for it). */
    static juce::Font getArialFont();

    /** The text face at height 14. */
    juce::Font getTextFont() const;
    /** The title face at height 15. */
    juce::Font getTitleFont() const;
    /** The recessed bezel behind combo boxes and bezelled labels, in three slices with 10-pixel ends. */
    void drawBezel (juce::Graphics& g, int x, int y, int width, int height, float opacity) const;
    /** A dialog's face: the background texture inside a one-pixel raised edge in the title bars' edge colours. */
    void drawDialogBackground (juce::Graphics& g, int width, int height) const;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
    /** Input refused (a click under a question) rings the display's bell, never a BEL byte in the log. */
    void playAlertSound() override { X11Bell::ring(); }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    int getDefaultScrollbarWidth() override { return 34; }
    int getScrollbarButtonSize (juce::ScrollBar&) override { return 22; }

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;
    juce::Font getMenuBarFont (juce::MenuBarComponent&, int itemIndex, const juce::String& itemText) override;
    /** A menu's name with the letter that opens it with Alt underlined (MenuBarMnemonics). */
    void drawMenuBarItem (juce::Graphics&, int width, int height, int itemIndex, const juce::String& itemText,
                          bool isMouseOverItem, bool isMenuOpen, bool isMouseOverBar, juce::MenuBarComponent&) override;

    /** A ring just outside the control that has the keyboard focus, for the components that show one. */
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;

    /** No connecting lines: the plug-in editors list their parameters in a tree whose lines read as a scale. */
    bool areLinesDrawnForTreeView (juce::TreeView&) override { return false; }

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;

    void drawDocumentWindowTitleBar (juce::DocumentWindow&, juce::Graphics&, int width, int height, int titleSpaceX,
                                     int titleSpaceW, const juce::Image* icon, bool drawTitleTextOnLeft) override;
    juce::Button* createDocumentWindowButton (int buttonType) override;

    void drawGroupComponentOutline (juce::Graphics&, int width, int height, const juce::String& text,
                                    const juce::Justification&, juce::GroupComponent&) override;

    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    void positionDocumentWindowButtons (juce::DocumentWindow&, int titleBarX, int titleBarY, int titleBarW,
                                        int titleBarH, juce::Button* minimiseButton, juce::Button* maximiseButton,
                                        juce::Button* closeButton, bool positionTitleBarButtonsOnLeft) override;

private:
    juce::Typeface::Ptr textFace, titleFace, labelFace;

    juce::Image backgroundTexture, titleBarImage, barSliderFill, barSliderBackground;
    juce::Image buttonImages[6]; // normal off, normal on, over off, over on, pressed off, pressed on
    juce::Image scrollTrack, scrollThumbs[3], scrollArrows[6];
    juce::Image groupHeader, bezel;
    juce::Image tickBoxes[6];   // unticked normal, over, pressed, then ticked
    juce::Image comboArrows[2]; // normal, pressed

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VexaLookAndFeel)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The 512 x 512 texture tiled behind menus, scroll bars and dialogs. */
    const juce::Image& getBackgroundImage() const noexcept { return backgroundTexture; }
};
