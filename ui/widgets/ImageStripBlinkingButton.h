#pragma once

#include "ui/widgets/ImageStripButton.h"

namespace juce
{
/** An ImageStripButton whose on state shows frame 3 only when clicking toggles it (else frame 0), and which a
    disabled state fades to 0.6 opacity instead of darkening. */
class ImageStripBlinkingButton : public ImageStripButton
{
public:
    explicit ImageStripBlinkingButton (const String& name = {});

    void updateImages (bool isMouseOver, bool isButtonDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageStripBlinkingButton)
};
} // namespace juce
