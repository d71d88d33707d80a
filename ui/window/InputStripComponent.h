#pragma once

#include "ui/binding/MixerBlockComponent.h"

#include <memory>

class KorvalaInputFader;
class KorvalaInputInserts;
class KorvalaInputOutputRoutingComp;
class KorvalaInputSendRoutingComp;

/** One input channel strip of the mixer window: a column of strip blocks chosen by the input's I/O type, its
    hardware input and the mixer type, at fixed positions over the strip background. */
class InputStripComponent : public MixerBlockComponent
{
public:
    /** The blocks for the input, then the background's size (75 x 809). */
    explicit InputStripComponent (DMixer::CMxObject* input);
    ~InputStripComponent() override;

    /** True for an input with a preamp: hardware inputs 0 to 3 of a Talvern unit, 0 and 1 of a Pellorin unit. */
    static bool isPreampInput (int mixerTypeId, int hardwareInput);

    void attachToMixerObject (DMixer::CMxObject* input) override;
    void detachFromMixerObject() override;
    void paint (juce::Graphics&) override;

    /** Shows a row (destination) in send block 0 or 1; other indexes and missing blocks are ignored. */
    void setSendViewState (int blockIndex, int rowIndex);

    /** The row shown by send block 0 or 1; 0 for other indexes and missing blocks. */
    int getSendViewState (int blockIndex) const;

    /** Links the input with its neighbour, or unlinks it, as an undoable edit. */
    void toggleStereoLink();

    /** The name shown by the fader block, set without a notification. */
    void setStripName (const juce::String& text);

    KorvalaInputSendRoutingComp* getSendBlock (int index) const noexcept;

private:
    /** The blocks in attach order. */
    juce::Array<MixerBlockComponent*> getBlocks() const;

    std::unique_ptr<MixerBlockComponent> topBlock, secondBlock;
    std::unique_ptr<KorvalaInputInserts> insertsBlock;
    std::unique_ptr<KorvalaInputSendRoutingComp> firstSendBlock, secondSendBlock;
    std::unique_ptr<KorvalaInputOutputRoutingComp> outputBlock;
    std::unique_ptr<KorvalaInputFader> faderBlock;
    juce::Image background, separator;
    int mixerTypeId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InputStripComponent)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    juce::Component* getTopBlock() const noexcept { return topBlock.get(); }
    juce::Component* getSecondBlock() const noexcept { return secondBlock.get(); }
    KorvalaInputInserts* getInsertsBlock() const noexcept { return insertsBlock.get(); }
    KorvalaInputOutputRoutingComp* getOutputBlock() const noexcept { return outputBlock.get(); }
    KorvalaInputFader* getFaderBlock() const noexcept { return faderBlock.get(); }
};
