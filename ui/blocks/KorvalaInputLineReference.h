#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/strip/VexaKorvalaComboBox.h"

#include <memory>

/** The reference level of a line input: "-10 dBV" (the pad on) or "+4 dBu". On a 64-channel unit's mixer the
    block is empty and unbound. Attaches itself to the input. */
class KorvalaInputLineReference : public MixerBlockComponent, public juce::ComboBox::Listener
{
public:
    explicit KorvalaInputLineReference (DMixer::CMxObject* input);
    ~KorvalaInputLineReference() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void attachToMixerObject (DMixer::CMxObject* object) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void comboBoxChanged (juce::ComboBox* box) override;

private:
    void refresh();

    std::unique_ptr<juce::Label> label;
    std::unique_ptr<VexaKorvalaComboBox> comboBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaInputLineReference)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The chooser; null on an empty block. */
    VexaKorvalaComboBox* getComboBox() const noexcept { return comboBox.get(); }
};
