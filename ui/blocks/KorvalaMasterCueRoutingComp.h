#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/blocks/KorvalaCROutputListener.h"
#include "ui/strip/VexaKorvalaPopup.h"
#include "ui/strip/VexaKorvalaPopupListener.h"
#include "ui/widgets/ImageStripButton.h"

/** The block of one headphone or cue output in the master section: which mix feeds it (the monitor mix or its
    own cue mix), its Mono switch, and the destination it is mirrored to ("MIRROR TO"). 172 x 92 for a headphone
    output, 172 x 46 for a cue output; nothing is laid out on the MADI unit. Bound to the output, which must have a
    mixer above it. */
class KorvalaMasterCueRoutingComp : public MixerBlockComponent,
                                    public juce::Button::Listener,
                                    public KorvalaCROutputListener,
                                    public VexaKorvalaPopupListener
{
public:
    /** An output carrying headphone or cue mix routingKind (0 to 3); the caption reads prefix + suffix, with
        " SOURCE" on the Talvern unit. */
    KorvalaMasterCueRoutingComp (DMixer::CMxObject* output, int routingKind, const juce::String& prefix,
                                 const juce::String& suffix);
    ~KorvalaMasterCueRoutingComp() override;

    void attachToMixerObject (DMixer::CMxObject* object) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void buttonClicked (juce::Button* button) override;
    void fillPopupMenu (VexaKorvalaPopup* popup, juce::PopupMenu& menu) override;
    void popupMenuItemChosen (VexaKorvalaPopup* popup, int itemId) override;
    void resized() override;

    juce::Label caption;
    juce::Label mirrorCaption { "MIRROR TO", "MIRROR TO" };
    VexaKorvalaPopup chooser { "Cue Destination Selector" };
    juce::ImageStripButton cueSourceButton { "CUE source" };
    juce::ImageStripButton monitorSourceButton { "Monitor source" };
    juce::ImageStripButton monoButton { "Mono" };

protected:
    void mixerObjectDestroyed (DMixer::CMxObject* object) override;

private:
    void refresh();
    void chooseSource (int source);
    void showSource (int source);

    int routingKind;
    int mixerType;
    juce::Colour chooserTextColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaMasterCueRoutingComp)
};
