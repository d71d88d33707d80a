#pragma once

#include "ui/blocks/KorvalaInsert.h"

#include <array>
#include <memory>

/** The insert section of a channel strip: an "INSERTS" title over one KorvalaInsert per insert effect the channel
    has when the block is built (at most eight, indexed like the effects). KorvalaInputInserts and
    KorvalaAuxInserts are this block in the look of their strips. */
class KorvalaChannelInserts : public MixerBlockComponent
{
public:
    /** What differs between the strips' insert blocks. */
    struct Style
    {
        bool brightTitle; ///< light title text, for a dark plate
        int width;
        int titleX;
        int titleHeight;
    };

    /** The block of a channel's effects; it does not attach itself. */
    KorvalaChannelInserts (DMixer::CMxObject* channel, const Style& style);
    ~KorvalaChannelInserts() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    /** Binds the block and each slot to the effect of its index. */
    void attachToMixerObject (DMixer::CMxObject* object) override;
    /** Unbinds the slots (last first), then the block. */
    void detachFromMixerObject() override;

    juce::Label& getTitle() noexcept { return title; }

private:
    const Style style;
    juce::Label title { "label" };
    std::array<std::unique_ptr<KorvalaInsert>, 8> slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaChannelInserts)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** The slot of an effect index; null where the channel had no such effect. */
    KorvalaInsert* getSlot (int index) const;
};
