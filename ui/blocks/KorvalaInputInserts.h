#pragma once

#include "ui/blocks/KorvalaInsert.h"

#include <array>
#include <memory>

/** The insert section of an input strip: an "INSERTS" title over one KorvalaInsert per insert effect the input
    has when the block is built (at most eight, indexed like the effects). The block is attached by its strip. */
class KorvalaInputInserts : public MixerBlockComponent
{
public:
    explicit KorvalaInputInserts (DMixer::CMxObject* input);
    ~KorvalaInputInserts() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    /** Binds the block and each slot to the effect of its index. */
    void attachToMixerObject (DMixer::CMxObject* object) override;
    /** Unbinds the slots (last first), then the block. */
    void detachFromMixerObject() override;

    /** The slot of an effect index; null where the channel had no such effect. */
    KorvalaInsert* getSlot (int index) const;
    juce::Label& getTitle() noexcept { return title; }

private:
    juce::Label title { "label" };
    std::array<std::unique_ptr<KorvalaInsert>, 8> slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaInputInserts)
};
