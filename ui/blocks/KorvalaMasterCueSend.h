#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/widgets/ImageKnob.h"
#include "ui/widgets/ImageStripButton.h"

/** The send of one aux bus into one headphone or cue mix: a level knob and an enable button (lit while the
    bypass property is off). 75 x 92 for a headphone mix, 75 x 46 for a cue mix; only the caption on the MADI unit.
    Bound to the aux bus, which must have a mixer above it. */
class KorvalaMasterCueSend : public MixerBlockComponent, public juce::Slider::Listener, public juce::Button::Listener
{
public:
    /** The caption reads "AUX <n> TO <text>"; the two ids are the send's bypass and tapered level properties
        (kPropHP1Bypass with kPropHP1SendLevelTapered and so on). */
    KorvalaMasterCueSend (DMixer::CMxObject* auxBus, const juce::String& text, int bypassPropertyId,
                          int levelPropertyId);
    ~KorvalaMasterCueSend() override;

    void attachToMixerObject (DMixer::CMxObject* object) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void resized() override;

    juce::Label caption;
    juce::ImageKnob levelKnob { "Send Level" };
    juce::ImageStripButton enableButton { "Send Enable" };

private:
    void refresh();

    int bypassPropertyId;
    int levelPropertyId;
    int mixerType;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaMasterCueSend)
};
