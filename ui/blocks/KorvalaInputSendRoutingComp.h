#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/binding/VisibleMeterFeed.h"
#include "ui/blocks/SendDestinationRow.h"
#include "ui/strip/KorvalaFader.h"
#include "ui/strip/VexaKorvalaComboBox.h"
#include "ui/widgets/ImageKnob.h"
#include "ui/widgets/ImageStripButton.h"
#include "ui/widgets/VexaDigitalMeterSmall.h"

#include <memory>
#include <vector>

/** The send block of an input strip: a selector of the destination (the aux buses and the unit's headphone or
    cue mixes), and the level fader, pan knob, enable switch and meters of the chosen send. Blocks of one group
    (ComboBoxGroup) move to the same destination together. An aux the unit does not offer at its sample rate and
    mix merge is greyed, and a block showing it moves to one that exists. On a 64-channel unit's mixer the block
    is empty. Attaches itself to the input. */
class KorvalaInputSendRoutingComp : public MixerBlockComponent,
                                    public juce::Slider::Listener,
                                    public juce::Button::Listener,
                                    public juce::ComboBox::Listener
{
public:
    KorvalaInputSendRoutingComp (DMixer::CMxObject* input, int initialRowIndex, int groupId);
    ~KorvalaInputSendRoutingComp() override;

    /** The destinations the selector offers for a mixer type, in item order (ids 1, 2, ...). */
    static std::vector<SendDestinationRow> makeRows (int mixerTypeId);

    /** The selected item index; -1 when none, 0 for an empty block. */
    int getSelectedDestinationIndex() const;
    /** Selects a destination without telling the group; nothing on an empty block. */
    void setSelectedDestinationIndex (int index);

    void paint (juce::Graphics&) override {}
    void resized() override;
    void attachToMixerObject (DMixer::CMxObject* object) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;

    /** Shows the current send. */
    void refresh();

    /** Reads the current send's meters into the meters that are visible; the feed runs it after each mixer tick
        while the block shows. */
    void refreshMeters();

private:
    void selectRow (int index);
    void updateAuxAvailability (int sampleRate, int mixMerge);
    void applyMonoLayout (bool mono);
    void listenTo (int propertyId, DMixer::CMxObject* object = nullptr);
    void showMeters (bool visibleOnly);

    std::vector<SendDestinationRow> rows;
    SendDestinationRow currentRow;
    std::unique_ptr<VexaKorvalaComboBox> selector;
    std::unique_ptr<juce::ImageKnob> panKnob;
    std::unique_ptr<KorvalaFader> levelFader;
    std::unique_ptr<juce::ImageStripButton> enableButton;
    std::unique_ptr<VexaDigitalMeterSmall> leftMeter, rightMeter;
    VisibleMeterFeed::Registration meterFeed { *this, [this] { refreshMeters(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaInputSendRoutingComp)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    const SendDestinationRow& getCurrentRow() const noexcept { return currentRow; }
    VexaKorvalaComboBox* getSelector() const noexcept { return selector.get(); }
    juce::ImageKnob* getPanKnob() const noexcept { return panKnob.get(); }
    KorvalaFader* getLevelFader() const noexcept { return levelFader.get(); }
    juce::ImageStripButton* getEnableButton() const noexcept { return enableButton.get(); }
    VexaDigitalMeterSmall* getLeftMeter() const noexcept { return leftMeter.get(); }
    VexaDigitalMeterSmall* getRightMeter() const noexcept { return rightMeter.get(); }
};
