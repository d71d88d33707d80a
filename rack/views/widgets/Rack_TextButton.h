#pragma once

#include "rack/views/widgets/Rack_Blink_Listener.h"

#include <juce_gui_basics/juce_gui_basics.h>

class Rack_BlinkManager;
class Rack_TextButtonMenuOwner;

/** The rack's text button: its state drawn with nine-slice frame images, an optional icon per state, blinking
    while on (on the shared blink clock), and, with a menu owner, a popup menu in place of toggling when it is on.

    Its users set the public fields directly after construction. A blinking button's clock must exist while the
    button lives. Message thread only.
*/
class Rack_TextButton : public juce::TextButton, public Rack_Blink_Listener
{
public:
    /** A button with the text as name and text; it does not blink. */
    explicit Rack_TextButton (const juce::String& text);
    ~Rack_TextButton() override;

    /** The font the look-and-feel draws the text with. */
    juce::Font getFont() const { return font; }

    /** The rectangle the frame is drawn in, by inset and edge mode. */
    juce::Rectangle<int> GetFrameRectangle() const;
    /** The frame image index for the current state. */
    int GetFrameIndex() const;

    /** Blinks while on, following a clock (null: stops blinking). */
    void SetBlinkClock (Rack_BlinkManager* clock);

    void blinkTick() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

    int inset = 0;           ///< margin between the component's edge and the frame
    int edgeMode = 1;        ///< which edges the inset applies to (1: not the bottom, 2: not the top, 3-6: halves)
    int frameNormal = 0;     ///< frame image of the normal state
    int frameOn = 4;         ///< frame image when on
    int framePressed = 19;   ///< frame image when pressed
    int framePressedOn = 19; ///< frame image when pressed while on
    const juce::Drawable* onIcon = nullptr;        ///< icon drawn while on (not owned)
    const juce::Drawable* offIcon = nullptr;       ///< icon drawn while off (not owned)
    int iconInset = 0;                             ///< margin of the icon inside the frame
    Rack_TextButtonMenuOwner* menuOwner = nullptr; ///< opens a menu instead of toggling while on (not owned)
    juce::Font font;                               ///< the text's font

private:
    bool IsDrawnOn() const;

    bool menuOpen = false;
    Rack_BlinkManager* blinkClock = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Rack_TextButton)
};
