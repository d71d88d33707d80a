#pragma once

#include "ui/binding/MixerBlockComponent.h"
#include "ui/window/DisabledAppearanceComp.h"

#include <memory>

class KorvalaAuxFader;
class KorvalaAuxInserts;
class KorvalaMasterCueSend;

/** The strip of one aux bus in the master section: its inserts, its sends to the headphone or cue mixes and its
    fader, covered in grey while the unit does not offer the aux at its sample rate and mix merge. */
class AuxStripComponent : public MixerBlockComponent
{
public:
    explicit AuxStripComponent (DMixer::CMxObject* auxBus);
    ~AuxStripComponent() override;

    void attachToMixerObject (DMixer::CMxObject* auxBus) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;

    /** Shows or hides the cover from the aux's availability at a sample rate and mix merge (-1: the root's). */
    void updateAvailability (int sampleRate, int mixMerge);

    KorvalaMasterCueSend* getSendBlock (int index) const noexcept;

private:
    void listenToRoot();

    std::unique_ptr<KorvalaAuxInserts> insertsBlock;
    std::unique_ptr<KorvalaMasterCueSend> sendBlocks[4];
    std::unique_ptr<KorvalaAuxFader> faderBlock;
    DisabledAppearanceComp overlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AuxStripComponent)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    const DisabledAppearanceComp& getDisabledOverlay() const noexcept { return overlay; }
};
