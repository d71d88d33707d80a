#pragma once

#include "ui/widgets/Filmstrip.h"
#include "ui/widgets/QXSlider.h"

namespace juce
{
/** A QXSlider drawn as one frame of a filmstrip: the frame for the value's proportion of the range, centred.
    The slider must be sized to exactly one frame; resizing sets the filmstrip's frame size to the slider's. */
class ImageSlider : public QXSlider
{
public:
    /** No text box; the filmstrip is set by the owner. */
    explicit ImageSlider (const String& name = {});

    /** The frame shown for a value: roundToInt ((frame count - 1) x the value's proportion of the range),
        formed in single precision. */
    virtual int getFrameIndex (double value);

    void paint (Graphics& g) override;
    void resized() override;

    /** The artwork; null until the owner sets it. */
    Filmstrip::Ptr filmstrip;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageSlider)
};
} // namespace juce
