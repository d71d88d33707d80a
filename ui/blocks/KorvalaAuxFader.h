#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/binding/VisibleMeterFeed.h"
#include "ui/blocks/KorvalaCROutputListener.h"
#include "ui/strip/FaderScale.h"
#include "ui/strip/KorvalaFader.h"
#include "ui/strip/VexaKorvalaPopup.h"
#include "ui/strip/VexaKorvalaPopupListener.h"
#include "ui/widgets/ImageStripButton.h"
#include "ui/widgets/VexaAudioMeterDigitalComp.h"
#include "ui/widgets/VexaBezeledLabel.h"

#include <memory>

/** The bottom block of an aux-bus strip (74 x 340): the aux's name, Mute and Mono, the Pre and Post switch of
    the mixer's sends into this aux, the fader with a dB scale, a typed fader level, two segment meters with a
    peak read-out and, on the Talvern unit, the aux's output destination chooser. It is bound to one aux bus, which
    must have a mixer above it. */
class KorvalaAuxFader : public MixerBlockComponent,
                        public juce::Button::Listener,
                        public juce::Slider::Listener,
                        public VexaKorvalaPopupListener,
                        public KorvalaCROutputListener,
                        public juce::Label::Listener
{
public:
    explicit KorvalaAuxFader (DMixer::CMxObject* auxBus);
    ~KorvalaAuxFader() override;

    void attachToMixerObject (DMixer::CMxObject* object) override;

    void detachFromMixerObject() override;

    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void labelTextChanged (juce::Label* label) override;
    void fillPopupMenu (VexaKorvalaPopup* popup, juce::PopupMenu& menu) override;
    void popupMenuItemChosen (VexaKorvalaPopup* popup, int itemId) override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Reads the aux's meters into the meters, and a changed peak into the peak read-out when it shows; the feed
        runs it after each mixer tick while the block shows. */
    void refreshMeters();

    juce::ImageStripButton muteButton { "Mute" };
    juce::ImageStripButton monoButton { "Mono" };
    juce::ImageStripButton preButton { "Pre" };
    juce::ImageStripButton postButton { "Post" };
    KorvalaFader fader { "Fader", nullptr, nullptr, 0, 0 };
    VexaAudioMeterDigitalComp leftMeter { "Left Meter", false, -60.0f, 0.0f };
    VexaAudioMeterDigitalComp rightMeter { "Right Meter", true, -60.0f, 0.0f };
    juce::Label peakReadout { "meter label" };
    VexaBezeledLabel levelEntry { "fader label" };
    juce::Label nameLabel { "label", "AUX" };
    /** The Talvern unit only; null otherwise. */
    std::unique_ptr<juce::Label> outputCaption;
    std::unique_ptr<VexaKorvalaPopup> outputChooser;

protected:
    void mixerObjectDestroyed (DMixer::CMxObject* object) override;

private:
    void refresh();
    void setMetersUnbound();
    int postFaderPropertyId();

    int mixerType;
    std::unique_ptr<FaderScale> scale;
    juce::Colour chooserTextColour;
    float readoutPeak = 0.0f; // the peak the read-out last followed
    VisibleMeterFeed::Registration meterFeed { *this, [this] { refreshMeters(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaAuxFader)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The dB scale beside the fader; null without an aux bus. */
    const FaderScale* getScale() const noexcept { return scale.get(); }
};
