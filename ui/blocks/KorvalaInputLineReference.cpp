/*
 * Ties a two-item chooser to the input's pad property. A selection writes the property through
 * comboBoxChanged(), and a model change returns through propertyChanged(), which sets the chooser
 * silently so that it does not write again. Where the constructor stops early, both widgets stay
 * null, which is why the other methods check for them.
 */
#include "ui/blocks/KorvalaInputLineReference.h"

#include "ui/blocks/BlockSupport.h"

namespace
{
// The caption spans the top; the chooser, overlapping it by a pixel, is most of the block wide, a pixel left of
// the centre.
constexpr int lineReferenceBlockWidth = 74, lineReferenceBlockHeight = 39, lineReferenceCaptionHeight = 16,
              chooserY = 15, lineReferenceChooserHeight = 18;
constexpr float lineReferenceChooserShareOfWidth = 0.96f;
} // namespace

KorvalaInputLineReference::KorvalaInputLineReference (DMixer::CMxObject* input)
{
    // Leaves before the size is set and the input is attached, so such a block keeps an empty area
    // and no binding.
    if (BlockSupport::parentMixerType (input) == kMixerTypeM64)
        return;

    label = std::make_unique<juce::Label> ("label");
    BlockSupport::styleCaption (*label, "REFERENCE");
    addAndMakeVisible (*label);

    comboBox = std::make_unique<VexaKorvalaComboBox> ("Line reference");
    comboBox->setJustificationType (juce::Justification::centred);
    comboBox->setTextTopInset (0);
    comboBox->setFilmstrip (juce::Filmstrip::fromArtwork ("line_reference_plate.png", 69, 20), 5);
    // Item ids start at 1 because a combo box keeps 0 for "nothing selected"; the code below works
    // with the indices 0 and 1.
    comboBox->addItem ("-10 dBV", 1);
    comboBox->addItem ("+4 dBu", 2);
    comboBox->addListener (this);
    addAndMakeVisible (*comboBox);

    setSize (lineReferenceBlockWidth, lineReferenceBlockHeight);
    attachToMixerObject (input);
}

KorvalaInputLineReference::~KorvalaInputLineReference()
{
    detachFromMixerObject();

    if (comboBox != nullptr)
        comboBox->removeListener (this);
}

void KorvalaInputLineReference::resized()
{
    if (comboBox == nullptr)
        return;

    const int width = getWidth();
    // At a width of 74 the chooser is 71 wide and starts at 37 - 35 - 1 = 1.
    const int chooserWidth = proportionOfWidth (lineReferenceChooserShareOfWidth);
    label->setBounds (proportionOfWidth (0.5f) - width / 2, 0, width, lineReferenceCaptionHeight);
    comboBox->setBounds (proportionOfWidth (0.5f) - chooserWidth / 2 - 1, chooserY, chooserWidth,
                         lineReferenceChooserHeight);
}

void KorvalaInputLineReference::attachToMixerObject (DMixer::CMxObject* object)
{
    MixerBlockComponent::attachToMixerObject (object);

    if (object != nullptr)
        addPropertyListener (kPropPad);

    refresh();
}

void KorvalaInputLineReference::detachFromMixerObject()
{
    removeAllPropertyListeners();
    MixerBlockComponent::detachFromMixerObject();
}

void KorvalaInputLineReference::refresh()
{
    // Pad on selects index 0 and pad off index 1; comboBoxChanged() applies the same mapping in
    // reverse.
    if (comboBox != nullptr && getMixerObject() != nullptr)
        comboBox->setSelectedItemIndex (getBoolProperty (kPropPad) ? 0 : 1, juce::dontSendNotification);
}

void KorvalaInputLineReference::propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase*)
{
    if (propertyId == kPropPad && comboBox != nullptr)
        comboBox->setSelectedItemIndex (value.asBool() ? 0 : 1, juce::dontSendNotification);
}

void KorvalaInputLineReference::comboBoxChanged (juce::ComboBox* box)
{
    if (box == comboBox.get())
        setBoolProperty (kPropPad, box->getSelectedItemIndex() == 0, true);
}
