#pragma once

#include "ui/strip/KorvalaFader.h"

#include <functional>

class MixerBlockComponent;

/** The fader of an input strip. Its value text is the owning block's channel fader level in dB, and a
    pop-up click (the right button) opens the owner's copy-mix menu instead of moving the fader. */
class InputFaderSlider : public KorvalaFader
{
public:
    /** A fader with the default artwork, the track at (0, 0), and no owner yet. */
    explicit InputFaderSlider (const juce::String& name = {});

    /** The block whose channel the fader shows (null: none). */
    MixerBlockComponent* owner = nullptr;

    /** Opens the owner's copy-mix menu; set by the owner. */
    std::function<void()> showCopyMixMenu;

    /** True while the copy-mix menu is open. */
    bool isMenuOpen() const noexcept { return menuOpen; }

    /** The owner's kPropFaderLevel with one decimal, whatever the value; empty without an owner. */
    juce::String getTextFromValue (double value) override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    bool menuOpen = false;
    bool menuPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputFaderSlider)
};
