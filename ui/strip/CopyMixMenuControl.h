#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MixerBlockComponent;

/** A control of an input strip (a fader or a knob) whose pop-up click (the right button) opens its owner's
    copy-mix menu instead of moving the control. */
template <typename Control>
class CopyMixMenuControl : public Control
{
public:
    using Control::Control;

    /** The block whose channel the control shows (null: none). */
    MixerBlockComponent* owner = nullptr;

    /** Opens the owner's copy-mix menu; set by the owner. */
    std::function<void()> showCopyMixMenu;

    void mouseDown (const juce::MouseEvent& e) override
    {
        menuPress = e.mods.isPopupMenu();

        if (! menuPress)
        {
            Control::mouseDown (e);
            return;
        }

        if (showCopyMixMenu != nullptr)
            showCopyMixMenu();
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! menuPress)
            Control::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! menuPress)
            Control::mouseUp (e);

        menuPress = false;
    }

private:
    bool menuPress = false;
};
