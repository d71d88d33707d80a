#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/blocks/KorvalaCROutputListener.h"
#include "ui/strip/VexaKorvalaPopup.h"
#include "ui/strip/VexaKorvalaPopupListener.h"

#include <memory>

/** The "OUTPUT" block of an input strip: a chooser of the input's direct output, with "Mirror to Monitor" to keep
    the input in the monitor mix as well, and a note of the direct outputs still free. Above 96 kHz the chooser
    shows "-" and is disabled. On a 64-channel unit's mixer the block is empty. Attaches itself to the input. */
class KorvalaInputOutputRoutingComp : public MixerBlockComponent,
                                      public KorvalaCROutputListener,
                                      public VexaKorvalaPopupListener
{
public:
    /** Menu item ids beside the destinations. */
    enum MenuItem
    {
        mirrorToMonitorItem = 10000,
        routesAvailableItem = 1194632015
    };

    explicit KorvalaInputOutputRoutingComp (DMixer::CMxObject* input);
    ~KorvalaInputOutputRoutingComp() override;

    void paint (juce::Graphics&) override {}
    void resized() override;
    void attachToMixerObject (DMixer::CMxObject* object) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void fillPopupMenu (VexaKorvalaPopup* popup, juce::PopupMenu& menu) override;
    void popupMenuItemChosen (VexaKorvalaPopup* popup, int itemId) override;

    /** Shows the current destination in the chooser. */
    void refresh();
    /** The inputs of the bound input's mixer that are routed to a direct output. */
    int countRoutedInputs();
    /** "Routes Available:" and the free mono and stereo direct outputs on a second line. */
    juce::String getRoutesAvailableText();

protected:
    void mixerObjectDestroyed (DMixer::CMxObject* object) override;

private:
    std::unique_ptr<juce::Label> caption;
    std::unique_ptr<VexaKorvalaPopup> chooser;
    juce::Colour defaultTextColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaInputOutputRoutingComp)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    juce::Label* getCaption() const noexcept { return caption.get(); }
    VexaKorvalaPopup* getChooser() const noexcept { return chooser.get(); }
};
