#pragma once

#include "ui/widgets/Filmstrip.h"

namespace juce
{
/** An image button whose looks come from a four-frame filmstrip: 0 off, 1 off and pressed, 2 on and pressed,
    3 on. The framework shows the pressed image while the button is down or on; a disabled button is darkened. */
class ImageStripButton : public ImageButton
{
public:
    explicit ImageStripButton (const String& name = {});

    /** Takes the artwork (null: none), cuts its four frames and updates the images. */
    void setFilmstrip (Filmstrip::Ptr newFilmstrip);

    /** Sets the framework images for the button's look now, when it changed since the last update. */
    virtual void updateImages (bool isMouseOver, bool isButtonDown);

    void paintButton (Graphics& g, bool isMouseOver, bool isButtonDown) override;

protected:
    /** The look: 1 off, 3 on and not down, 5 on and down, each plus 1 when disabled; 0 before the first update. */
    static uint8 computeLookState (bool isOn, bool isEnabled, bool isButtonDown) noexcept;

    /** Sets normal and pressed images (mouse-over shows the normal one at 0.78) with an overlay or opacity. */
    void setFrameImages (const Image& normal, const Image& pressed, Colour overlay, float opacity);

    Image frames[4];
    uint8 lookState = 0;

private:
    Filmstrip::Ptr filmstrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImageStripButton)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Filmstrip* getFilmstrip() const noexcept { return filmstrip.get(); }
};
} // namespace juce
