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
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    KorvalaInsert& getSlot() noexcept { return slot; }
};
