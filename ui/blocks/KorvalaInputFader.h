#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/binding/VisibleMeterFeed.h"
#include "ui/strip/FaderScale.h"
#include "ui/strip/InputFaderSlider.h"
#include "ui/strip/InputPanKnob.h"
#include "ui/widgets/ImageStripButton.h"
#include "ui/widgets/VexaAudioMeterDigitalComp.h"

#include <memory>

/** The lower block of an input strip: the channel's name, its monitor pan (one knob, or two for a linked pair),
    Solo and Mute, the fader with its dB scale (for the input's own taper), the meters (one, or left and right when linked) and the fader and
    meter readouts. A pop-up click on the fader or a pan knob opens the copy-mix menu, which copies the monitor mix
    of the unit's inputs into a headphone, cue or aux send. On a 64-channel unit's mixer there are no pan knobs.
    Attaches itself to the input. */
class KorvalaInputFader : public MixerBlockComponent,
                          public juce::Slider::Listener,
                          public juce::Button::Listener,
                          public juce::Label::Listener
{
public:
    /** Copy-mix menu item ids. */
    enum CopyMixItem
    {
        copyToSend1 = 100,
        copyToSend2 = 101,
        copyToAux1 = 102,
        copyToAux2 = 103,
        copyToSend3 = 104,
        copyToSend4 = 105
    };

    explicit KorvalaInputFader (DMixer::CMxObject* input);
    ~KorvalaInputFader() override;

    /** Draws the dB scale beside the fader. */
    void paint (juce::Graphics& g) override;
    void resized() override;
    void attachToMixerObject (DMixer::CMxObject* object) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void labelTextChanged (juce::Label* label) override;

    /** Reads every shown property of the input into the widgets, without notifications. */
    void refresh();
    /** Reads the input's meters into the meters that are visible, and a changed peak into the meter readout when
        it shows; the feed runs it after each mixer tick while the block shows. */
    void refreshMeters();
    /** Shows the mono meter and pan knob, or the left and right meters and pan knobs. */
    void showStereoControls (bool stereo);

    /** The copy-mix menu as it would show now (its look is the caller's). */
    juce::PopupMenu createCopyMixMenu();
    /** Shows the copy-mix menu and returns; a send chosen in it later gets the mix. */
    void showCopyMixMenu();
    /** Copies each input's fader level and pan into the send of an item id, on the input's unit (every unit under
        mix merge), straight to the model without undo. */
    void copyMix (int itemId);

    juce::Label& getNameLabel() noexcept { return nameLabel; }

private:
    std::unique_ptr<InputPanKnob> makePanKnob (const juce::String& name, juce::Filmstrip::Ptr strip);
    void showFaderLevel (float level);
    void setMeterObjects (DMixer::CMxObject* object);

    juce::Label nameLabel { "label", "INPUT" };
    std::unique_ptr<InputPanKnob> panKnob;
    juce::ImageStripButton muteButton { "Mute" };
    juce::ImageStripButton soloButton { "Solo" };
    InputFaderSlider fader { "Fader" };
    VexaAudioMeterDigitalComp monoMeter { "Meter - Mono", true, -60.0f, 0.0f };
    VexaAudioMeterDigitalComp leftMeter { "Meter - Stereo Left", false, -60.0f, 0.0f };
    VexaAudioMeterDigitalComp rightMeter { "Meter - Stereo Right", true, -60.0f, 0.0f };
    std::unique_ptr<InputPanKnob> leftPanKnob, rightPanKnob;
    juce::Label faderLabel { "fader label" };
    juce::Label meterLabel { "meter label" };
    float readoutPeak = 0.0f; // the peak the meter readout last followed
    std::unique_ptr<FaderScale> scale;
    VisibleMeterFeed::Registration meterFeed { *this, [this] { refreshMeters(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaInputFader)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The dB scale beside the fader, made for the input's fader taper; null without an input. */
    const FaderScale* getScale() const noexcept { return scale.get(); }
    InputPanKnob* getPanKnob() const noexcept { return panKnob.get(); }
    InputPanKnob* getLeftPanKnob() const noexcept { return leftPanKnob.get(); }
    InputPanKnob* getRightPanKnob() const noexcept { return rightPanKnob.get(); }
    juce::ImageStripButton& getMuteButton() noexcept { return muteButton; }
    juce::ImageStripButton& getSoloButton() noexcept { return soloButton; }
    InputFaderSlider& getFader() noexcept { return fader; }
    VexaAudioMeterDigitalComp& getMonoMeter() noexcept { return monoMeter; }
    VexaAudioMeterDigitalComp& getLeftMeter() noexcept { return leftMeter; }
    VexaAudioMeterDigitalComp& getRightMeter() noexcept { return rightMeter; }
    juce::Label& getFaderLabel() noexcept { return faderLabel; }
    juce::Label& getMeterLabel() noexcept { return meterLabel; }
};
