#pragma once

#include "ui/blocks/KorvalaInsert.h"

/** The "PREAMP" slot of a microphone input: one KorvalaInsert for the input's custom preamp plug-in. The strip
    attaches the block. */
class KorvalaInputMicPreInsert : public MixerBlockComponent
{
public:
    explicit KorvalaInputMicPreInsert (DMixer::CMxObject* input);
    ~KorvalaInputMicPreInsert() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    /** Binds the block and its slot to the input. */
    void attachToMixerObject (DMixer::CMxObject* object) override;
    /** Unbinds the slot, then the block. */
    void detachFromMixerObject() override;

private:
    juce::Label label { "label" };
    KorvalaInsert slot;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaInputMicPreInsert)

public:
    // For tests: nothing in the program calls the members below.
    KorvalaInsert& getSlot() noexcept { return slot; }
};
