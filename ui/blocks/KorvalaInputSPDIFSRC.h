#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/widgets/ImageStripButton.h"

/** The sample-rate converter switch of an S/PDIF input ("SR CONVERT"). It is greyed while the unit clocks from
    S/PDIF. Attaches itself to the input. */
class KorvalaInputSPDIFSRC : public MixerBlockComponent, public juce::Button::Listener
{
public:
    /** The clock source value of S/PDIF. */
    static constexpr int spdifClockSource = 3;

    explicit KorvalaInputSPDIFSRC (DMixer::CMxObject* input);
    ~KorvalaInputSPDIFSRC() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void attachToMixerObject (DMixer::CMxObject* object) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void buttonClicked (juce::Button* button) override;

private:
    void refresh();

    juce::Label label { "label" };
    juce::ImageStripButton enableButton { "SRC Enable" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaInputSPDIFSRC)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    juce::ImageStripButton& getEnableButton() noexcept { return enableButton; }
};
