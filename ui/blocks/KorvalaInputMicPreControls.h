#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/widgets/ImageKnob.h"
#include "ui/widgets/ImageStripButton.h"

/** The preamp controls of a microphone or instrument input: the gain knob with its readout, Mic/Line (or the
    lit Hi-Z indicator while an instrument is plugged into the Hi-Z jack), Low Cut, +48V, Pad, Phase and Link.
    Four knob pictures share one value: normal, selected on the unit's front panel, and the same two for a powered
    custom preamp, whose knob snaps to the preamp's own step count. Attaches itself to the input. */
class KorvalaInputMicPreControls : public MixerBlockComponent,
                                   public juce::Slider::Listener,
                                   public juce::Button::Listener
{
public:
    explicit KorvalaInputMicPreControls (DMixer::CMxObject* input);
    ~KorvalaInputMicPreControls() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void attachToMixerObject (DMixer::CMxObject* object) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    /** Shows every bound property; without an object only the knob choice falls back to the normal knob. */
    void refresh();
    /** Makes the knob for the front-panel selection and the custom preamp the visible one. */
    void chooseGainKnob();
    /** Shows Mic/Line or the Hi-Z indicator and greys what Hi-Z or a line level rules out. */
    void applyInputMode (bool isMic, bool hiZ, bool partnerHiZ);

    /** The readout of a gain: the shortest text that reads back as the same float, and " dB". */
    static juce::String formatGain (float gain);

protected:
    void mixerObjectDestroyed (DMixer::CMxObject* object) override;

private:
    bool partnerHiZ();
    bool showsHiZ();

    juce::ImageKnob normalGainKnob { "normal gain slider" };
    juce::ImageKnob selectedGainKnob { "selected gain slider" };
    juce::ImageKnob customGainKnob { "custom preamp normal gain slider" };
    juce::ImageKnob customSelectedGainKnob { "custom preamp selected gain slider" };
    juce::ImageKnob* currentGainKnob = &normalGainKnob;
    juce::ImageStripButton micLineButton { "Mic" };
    juce::ImageStripButton hiZIndicator { "HiZ" };
    juce::ImageStripButton lowCutButton { "Low Cut" };
    juce::ImageStripButton phantomButton { "+48V" };
    juce::ImageStripButton padButton { "Pad" };
    juce::ImageStripButton phaseButton { "Phase" };
    juce::ImageStripButton linkButton { "Link" };
    juce::Label gainLabel { "gain label" };
    CMxBase* stereoPartner = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaInputMicPreControls)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    juce::ImageKnob& getCurrentGainKnob() noexcept { return *currentGainKnob; }
    juce::ImageKnob& getNormalGainKnob() noexcept { return normalGainKnob; }
    juce::ImageKnob& getSelectedGainKnob() noexcept { return selectedGainKnob; }
    juce::ImageKnob& getCustomGainKnob() noexcept { return customGainKnob; }
    juce::ImageKnob& getCustomSelectedGainKnob() noexcept { return customSelectedGainKnob; }
    juce::ImageStripButton& getMicLineButton() noexcept { return micLineButton; }
    juce::ImageStripButton& getHiZIndicator() noexcept { return hiZIndicator; }
    juce::ImageStripButton& getLowCutButton() noexcept { return lowCutButton; }
    juce::ImageStripButton& getPhantomButton() noexcept { return phantomButton; }
    juce::ImageStripButton& getPadButton() noexcept { return padButton; }
    juce::ImageStripButton& getPhaseButton() noexcept { return phaseButton; }
    juce::ImageStripButton& getLinkButton() noexcept { return linkButton; }
    juce::Label& getGainLabel() noexcept { return gainLabel; }
};
