#pragma once

#include "platform/desktop/X11Bell.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The look of every rack window: a palette of 63 numbered colours, eleven font sizes in one typeface family,
    nine-slice frame images from the rack's picture cache, and the drawing of buttons, toggle buttons, labels,
    text editors, combo boxes, popup menus, scroll bars and horizontal sliders.

    The palette, fonts and drawing helpers are static, so sections and widgets use them directly. The typeface
    family ("Helvetica Neue" unless changed) is served by the program's embedded faces. Pictures missing from the
    cache (or a cache that does not exist) draw nothing; everything else still draws. Message thread only.
*/
class Rack_LookAndFeel : public juce::LookAndFeel_V2
{
public:
    Rack_LookAndFeel() = default;
    ~Rack_LookAndFeel() override = default;

    /** The palette entries the rack draws with, named by their role; each value is the entry's index. */
    enum class Palette
    {
        windowBackground = 1,
        /** Meter level and load bar. */
        level = 3,
        /** Behind a meter level or load bar. */
        levelTrough = 4,
        /** The clip mark on a meter. */
        clip = 5,
        /** A lit tap button, an unlocked clock's blink. */
        lit = 8,
        /** The small overview's inserts. */
        effectOn = 9,
        effectOff = 10,
        effectFailed = 11,
        /** Navigation and information strips. */
        stripBackground = 14,
        /** Lines between strips and sections. */
        divider = 15,
        sectionBackground = 16,
        overviewBackground = 18,
        overviewLines = 19,
        meterCase = 24,
        faderCap = 25,
        faderCapEdge = 26,
        /** The snapshot the mixer holds. */
        currentRow = 27,
        selectedRow = 28,
        /** The snapshot actions panel. */
        actionsBackground = 29,
        dialogBackground = 30,
        dialogFrame = 31,
        /** Boxes, menus and focused toggles. */
        outline = 32,
        boxFill = 33,
        /** A pressed box, a highlighted item, a text selection. */
        highlight = 34,
        listText = 39,
        listSelectedText = 40,
        listBackground = 41,
        /** A selected list row, a pressed scroll-bar button, a hover popup. */
        selectionFill = 42,
        listSeparator = 43,
        listOutline = 44,
        menuBackground = 46,
        text = 47,
        zoomText = 48,
        editorBackground = 52,
        /** Scroll bars, settings, fader panels, a selected settings tab. */
        panelBackground = 53,
        /** Side panels, a selected tab. */
        sideBackground = 54,
        tab = 55,
        /** Tab edges, scroll-bar and panel edges. */
        edgeLine = 56,
        /** The meter bridge and the navigator's channel strip. */
        bridgeBackground = 57,
        statusBackground = 58,
        /** Behind dialogs. */
        dimming = 59,
        /** Behind a plug-in list, over a see-through plug-in. */
        shade = 60,
    };

    /** The rack's font sizes by role: 13, 15, 17, 19, 21, 22, 23, 27, 28, 31 and 51 points. */
    enum class TextSize
    {
        caption,
        label,
        small,
        name,
        zoom,
        body,
        button,
        header,
        field,
        title,
        banner,
    };

    /** The faces of the rack's family. */
    enum class TextStyle
    {
        light,
        bold,
        lightItalic,
        boldItalic,
    };

    /** Palette colours 0..62; any other index gives opaque red. Callable from any thread. */
    static juce::Colour GetColour (int index);
    static juce::Colour GetColour (Palette colour) { return GetColour (static_cast<int> (colour)); }
    /** A font of the rack's family: size index 0..10 (13 to 51 points; any other index 12), style bit 0 bold,
        bit 1 italic ("Light", "Light Italic", "Bold", "Bold Italic"). */
    static juce::Font GetFont (int sizeIndex, int styleFlags);
    static juce::Font GetFont (TextSize size, TextStyle style)
    {
        return GetFont (static_cast<int> (size), static_cast<int> (style));
    }
    /** The family of all rack fonts; fonts made before a change keep their family. Message thread only. */
    static void SetTypefaceName (const juce::String& name);
    static juce::String GetTypefaceName();

    /** Draws the text fitted into the rectangle (minimum horizontal scale 0.7) without leaking the caller's
        font and colour changes. */
    static void DrawFittedText (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height,
                                juce::Justification justification, int maximumLines);
    /** Draws the image in nine segments: corners of a third of its size unscaled, edges and centre stretched. */
    static void DrawNinePatch (juce::Graphics& g, const juce::Image& image, int x, int y, int width, int height);
    /** Draws a frame image (0..15, 17..22, 24..32, 34..35) as a nine-slice; other indexes draw nothing. */
    static void DrawFrameImage (juce::Graphics& g, int frameIndex, int x, int y, int width, int height);
    /** A framed text: frame 4 when highlighted, else 0, inset by 6, with the text centred on it in white. */
    static void DrawFramedText (juce::Graphics& g, const juce::String& text, bool highlighted, float x, float y,
                                float width, float height);
    /** A box filled with the highlight when highlighted, else the box fill, outlined. */
    static void DrawBox (juce::Graphics& g, int x, int y, int width, int height, bool highlighted);

    /** No connecting lines: the plug-in editors list their parameters in a tree whose lines read as a scale. */
    bool areLinesDrawnForTreeView (juce::TreeView&) override { return false; }
    /** Gives a text editor or label the rack's editing colours, its highlight taken from the owner. */
    static void ColourTextEditor (juce::Component* owner, juce::Component* target);
    /** Loads the palette into the framework colour ids of a look-and-feel. */
    static void SetColourScheme (juce::LookAndFeel& lookAndFeel);

    //==============================================================================
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
    /** Input refused (a tap under a question) rings the display's bell, never a BEL byte in the log. */
    void playAlertSound() override { X11Bell::ring(); }

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    /** The keyboard focus ring of a control that Tab moved the focus to: three pixels of yellow just outside it. */
    std::unique_ptr<juce::FocusOutline> createFocusOutlineForComponent (juce::Component&) override;

    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height,
                        bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver,
                        bool isMouseDown) override;
    int getDefaultScrollbarWidth() override { return 36; }

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSliderBackground (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                     float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                     juce::Slider&) override;
    void drawLinearSliderThumb (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                                juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawScrollbarButton (juce::Graphics&, juce::ScrollBar&, int width, int height, int buttonDirection,
                              bool isScrollbarVertical, bool isMouseOverButton, bool isButtonDown) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;

private:
    JUCE_DECLARE_NON_COPYABLE (Rack_LookAndFeel)
};
