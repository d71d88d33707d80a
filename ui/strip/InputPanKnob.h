#pragma once

#include "ui/widgets/ImageKnob.h"

#include <functional>

class MixerBlockComponent;

/** The pan knob of an input strip: an ImageKnob whose pop-up click (the right button) opens the owner's
    copy-mix menu instead of turning the knob. */
class InputPanKnob : public juce::ImageKnob
{
public:
    explicit InputPanKnob (const juce::String& name = {});

    /** The block whose channel the knob pans (null: none). */
    MixerBlockComponent* owner = nullptr;

    /** Opens the owner's copy-mix menu; set by the owner. */
    std::function<void()> showCopyMixMenu;

    /** True while the copy-mix menu is open. */
    bool isMenuOpen() const noexcept { return menuOpen; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    bool menuOpen = false;
    bool menuPress = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputPanKnob)
};
