/*
 * Picks the blocks of one strip from the I/O type of its input and the type of the unit above it,
 * stacks them at fixed heights and passes each attach and detach on to them. The choice is made
 * once, in the constructor: a later attach rebinds the same blocks, so an input that needs other
 * blocks needs a new strip. Any block but the inserts and the fader may be absent, and getBlocks
 * is the single place that leaves the absent ones out.
 */
#include "ui/window/InputStripComponent.h"

#include "model/CMxBase.h"
#include "ui/blocks/BlockSupport.h"
#include "ui/blocks/KorvalaInputADATTopPlate.h"
#include "ui/blocks/KorvalaInputFader.h"
#include "ui/blocks/KorvalaInputInserts.h"
#include "ui/blocks/KorvalaInputLineReference.h"
#include "ui/blocks/KorvalaInputLineTopPlate.h"
#include "ui/blocks/KorvalaInputMicPreControls.h"
#include "ui/blocks/KorvalaInputMicPreInsert.h"
#include "ui/blocks/KorvalaInputOutputRoutingComp.h"
#include "ui/blocks/KorvalaInputSPDIFSRC.h"
#include "ui/blocks/KorvalaInputSPDIFTopPlate.h"
#include "ui/blocks/KorvalaInputSendRoutingComp.h"
#include "ui/blocks/MasterSectionSupport.h"
#include "ui/widgets/ImageBlit.h"
#include "ui/window/WindowArtwork.h"

namespace
{
// The blocks from the top down at their heights in the strip (on the MADI unit, without sends and output, the
// inserts sit lower), with a separator drawn above each of the middle ones. The strip takes its background's
// size, 75 x 809.
constexpr int secondBlockY = 156, insertsY = 193, madiInsertsY = 353;
// The second send starts 92 below the first, and so does the output below the second send.
constexpr int firstSendY = 289, secondSendY = 381, outputY = 473, faderY = 510;
// Each lies 2 above the block it sets off: 154 for 156, 191 for 193, 287 for 289, 379 for 381 and
// 471 for 473. Moving a block means moving its separator too.
constexpr int separatorYs[] = { 154, 191, 287, 379, 471 };
constexpr int inputStripWidth = 75, inputStripHeight = 809;

// Returns the block with its own type; the strip becomes its parent but not its owner, which stays
// the unique_ptr.
template <typename Block>
Block* place (juce::Component& strip, Block* block, int y)
{
    block->setTopLeftPosition (0, y);
    strip.addAndMakeVisible (block);
    return block;
}
} // namespace

InputStripComponent::InputStripComponent (DMixer::CMxObject* input)
    : MixerBlockComponent (input)
    , background (WindowArtwork::load ("input_strip_background.png"))
    , separator (WindowArtwork::load ("input_strip_separator.png"))
{
    auto* base = BlockSupport::asBase (input);
    // Kept for paint, which leaves out the separators on the MADI unit.
    mixerTypeId = BlockSupport::mixerTypeAbove (input);
    // Without an input both values are -1, which matches no type below, so the strip gets neither
    // a top nor a second block.
    const auto ioType = base != nullptr ? base->GetIntValue (kPropIOType) : -1;
    const auto hardwareInput = base != nullptr ? base->GetIntValue (kPropFWSynchIn) : -1;

    if (ioType == 0 || ioType == 1)
    {
        if (isPreampInput (mixerTypeId, hardwareInput))
        {
            topBlock.reset (new KorvalaInputMicPreControls (input));

            // When the setting is off the second place stays empty; the blocks below keep their
            // heights.
            if (MasterSectionSupport::getSettingsFlag ("EnablePreampSelector"))
                secondBlock.reset (new KorvalaInputMicPreInsert (input));
        }
        else
        {
            topBlock.reset (new KorvalaInputLineTopPlate (input));
            secondBlock.reset (new KorvalaInputLineReference (input));
        }
    }
    else if (ioType == 2)
    {
        topBlock.reset (new KorvalaInputSPDIFTopPlate (input));
        secondBlock.reset (new KorvalaInputSPDIFSRC (input));
    }
    else if (ioType == 3 || ioType == 7 || ioType == 8)
    {
        topBlock.reset (new KorvalaInputADATTopPlate (input));
    }

    // The MADI strip has no sends and no output block, so those pointers stay null for its whole
    // life.
    const auto madi = mixerTypeId == kMixerTypeM64;
    insertsBlock = std::make_unique<KorvalaInputInserts> (input);

    if (! madi)
    {
        firstSendBlock = std::make_unique<KorvalaInputSendRoutingComp> (input, 0, 0);
        secondSendBlock = std::make_unique<KorvalaInputSendRoutingComp> (input, 2, 1);
        outputBlock = std::make_unique<KorvalaInputOutputRoutingComp> (input);
    }

    faderBlock = std::make_unique<KorvalaInputFader> (input);

    if (topBlock != nullptr)
        place (*this, topBlock.get(), 0);
    if (secondBlock != nullptr)
        place (*this, secondBlock.get(), secondBlockY);

    place (*this, insertsBlock.get(), madi ? madiInsertsY : insertsY);

    if (! madi)
    {
        place (*this, firstSendBlock.get(), firstSendY);
        place (*this, secondSendBlock.get(), secondSendY);
        place (*this, outputBlock.get(), outputY);
    }

    place (*this, faderBlock.get(), faderY);

    if (background.isValid())
        setSize (background.getWidth(), background.getHeight());
    else
        setSize (inputStripWidth, inputStripHeight);

    // An opaque component must paint all of its area. That holds only with the background image,
    // from which the strip also takes its size.
    setOpaque (background.isValid());

    // The strip starts bound to its input, so the section does not attach it again: the blocks that wait for the
    // strip to bind them (the insert slots) are bound here.
    for (auto* block : getBlocks())
        attachBlock (block, input);
}

InputStripComponent::~InputStripComponent()
{
    // Runs while the blocks still exist, so each can let go of the input before it is deleted.
    detachFromMixerObject();
}

// Inputs 0 to 3 on a Talvern and 0 to 1 on a Pellorin; the -1 of a missing input is outside both
// ranges.
bool InputStripComponent::isPreampInput (int mixerTypeId, int hardwareInput)
{
    return (mixerTypeId == kMixerTypeTalvern && hardwareInput >= 0 && hardwareInput <= 3)
           || (mixerTypeId == kMixerTypePellorin && hardwareInput >= 0 && hardwareInput <= 1);
}

juce::Array<MixerBlockComponent*> InputStripComponent::getBlocks() const
{
    juce::Array<MixerBlockComponent*> blocks;

    // Listed from the top down, the order in which they are attached; detaching goes through it
    // backwards.
    for (auto* block : std::initializer_list<MixerBlockComponent*> {
             topBlock.get(), secondBlock.get(), insertsBlock.get(), firstSendBlock.get(), secondSendBlock.get(),
             outputBlock.get(), faderBlock.get() })
        if (block != nullptr)
            blocks.add (block);

    return blocks;
}

void InputStripComponent::attachToMixerObject (DMixer::CMxObject* input)
{
    // The strip binds itself before its blocks, and passes null on to them when it is given no
    // input.
    MixerBlockComponent::attachToMixerObject (input);

    for (auto* block : getBlocks())
        attachBlock (block, input);
}

void InputStripComponent::detachFromMixerObject()
{
    const auto blocks = getBlocks();

    for (int i = blocks.size(); --i >= 0;)
        if (blocks[i]->getMixerObject() != nullptr)
            blocks[i]->detachFromMixerObject();

    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
}

void InputStripComponent::paint (juce::Graphics& g)
{
    if (background.isValid())
        ImageBlit::drawAt (g, background, 0, 0);

    if (mixerTypeId == kMixerTypeM64 || ! separator.isValid())
        return;

    for (auto y : separatorYs)
        g.drawImageAt (separator, 0, y);
}

KorvalaInputSendRoutingComp* InputStripComponent::getSendBlock (int index) const noexcept
{
    // Null for any other index, and for both sends on the MADI unit; the two view state methods
    // rely on that to do nothing or return 0.
    return index == 0 ? firstSendBlock.get() : index == 1 ? secondSendBlock.get() : nullptr;
}

void InputStripComponent::setSendViewState (int blockIndex, int rowIndex)
{
    if (auto* block = getSendBlock (blockIndex))
        block->setSelectedDestinationIndex (rowIndex);
}

int InputStripComponent::getSendViewState (int blockIndex) const
{
    auto* block = getSendBlock (blockIndex);
    return block != nullptr ? block->getSelectedDestinationIndex() : 0;
}

void InputStripComponent::toggleStereoLink()
{
    // Flips the property of this strip's own input and leaves the link button alone; the section
    // updates that from the property change.
    setBoolProperty (kPropStereo, ! getBoolProperty (kPropStereo), true);
}

void InputStripComponent::setStripName (const juce::String& text)
{
    // Changes only the text on the fader's label: no notification is sent, so the layout can
    // rename strips without the label reporting an edit.
    if (faderBlock != nullptr)
        faderBlock->getNameLabel().setText (text, juce::dontSendNotification);
}
