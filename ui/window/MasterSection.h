#pragma once

#include "ui/binding/MixerBlockComponent.h"

#include <memory>

class AuxStripComponent;
class KorvalaMasterMeters;
class MasterStripComponent;

/** The right part of the mixer window's content: the monitor output's meters, one strip per aux bus and the
    master strip, over a background chosen by mixer type (325 x 809). Follows mix merge by showing the root's
    first mixer. */
class MasterSection : public MixerBlockComponent
{
public:
    explicit MasterSection (DMixer::CMxObject* mixer);
    ~MasterSection() override;

    void attachToMixerObject (DMixer::CMxObject* mixer) override;
    void detachFromMixerObject() override;
    void propertyChanged (int propertyId, const CMxPropertyValue& value, CMxBase* source) override;
    void paint (juce::Graphics&) override;

    /** Takes the background of a mixer type (the Talvern and Pellorin units share one). */
    void setBackgroundForMixerType (int mixerTypeId);

private:
    void buildStrips();
    void clearStrips();
    void listenToRoot();

    juce::Image background;
    std::unique_ptr<KorvalaMasterMeters> masterMeters;
    std::unique_ptr<MasterStripComponent> masterStrip;
    juce::OwnedArray<AuxStripComponent> auxStrips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterSection)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    KorvalaMasterMeters* getMasterMeters() const noexcept { return masterMeters.get(); }
    MasterStripComponent* getMasterStrip() const noexcept { return masterStrip.get(); }
    int getNumAuxStrips() const noexcept { return auxStrips.size(); }
    AuxStripComponent* getAuxStrip (int index) const noexcept { return auxStrips[index]; }
};
