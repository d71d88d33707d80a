#pragma once

#include "platform/desktop/X11Bell.h"
#include "ui/widgets/QXSlider.h"

#include <memory>

/** The vertical channel fader: a track image with a thumb image on it. A press on the thumb drags it from where
    it is; a press elsewhere on the fader jumps the thumb to the pointer. Range 0 to 1; a press first notifies the
    listeners (notifyOnMouseDown), so the owner can reset on a modifier-click. */
class KorvalaFader : public juce::QXSlider
{
public:
    /** Draws the track image at its position and the thumb image over it (a shade darker while the mouse is
        over the fader). */
    class KorvalaFaderLookAndFeel : public juce::LookAndFeel_V2
    {
    public:
        KorvalaFaderLookAndFeel (const juce::Image& thumb, const juce::Image& track, int trackX, int trackY);

        void drawLinearSliderBackground (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                         juce::Slider& slider) override;
        void drawLinearSliderThumb (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider) override;
        int getSliderThumbRadius (juce::Slider& slider) override;
        void playAlertSound() override { X11Bell::ring(); }

        /** The top row of the thumb picture for a slider position. */
        int getThumbTop (float sliderPos) const;

        /** How far below the slider position the thumb picture's centre line lies. */
        int getThumbLineOffset() const;

    private:
        juce::Image thumbImage, trackImage;
        int trackX, trackY;
    };

    /** A null thumb or track image takes the default artwork (thumb 28 x 52, track 24 x 200). */
    KorvalaFader (const juce::String& name, const juce::Image* thumbImage, const juce::Image* trackImage, int trackX,
                  int trackY);
    ~KorvalaFader() override;

    /** The row of the fader nearest which the cap's centre line lies while the fader shows a value: the row a
        scale beside the fader marks that value at, since a drag that brings the line there sets the value most
        nearly. */
    int getCapLineY (double value);

    bool hitTest (int x, int y) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    std::unique_ptr<KorvalaFaderLookAndFeel> faderLookAndFeel;
    bool pressed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaFader)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** True from a press on the fader to its release. */
    bool isPressed() const noexcept { return pressed; }
};
