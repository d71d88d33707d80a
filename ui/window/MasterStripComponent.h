#pragma once

#include "ui/binding/MixerBlockComponent.h"

#include <memory>

class KorvalaMasterControlRoom;
class KorvalaMasterCueRoutingComp;
class KorvalaMasterInsertPrePost;
class KorvalaMasterSessionRecall;

/** The right column of the master section: the insert pre/post switch, the headphone, cue and line-out routing,
    the session block and the monitor (control-room) block, chosen by mixer type. */
class MasterStripComponent : public MixerBlockComponent
{
public:
    explicit MasterStripComponent (DMixer::CMxObject* mixer);
    ~MasterStripComponent() override;

    void attachToMixerObject (DMixer::CMxObject* mixer) override;
    void detachFromMixerObject() override;
    void paint (juce::Graphics&) override {}

    /** The mixer's monitor output: its first output of I/O type 6; null when there is none. */
    static CMxBase* findMonitorOutput (CMxBase* mixer);

    /** The mixer's cue output of a routing kind (0 to 3: kPropSynchOut 2, 4, 24, 26); null when there is none. */
    static CMxBase* findCueOutput (CMxBase* mixer, int routingKind);

private:
    std::unique_ptr<KorvalaMasterControlRoom> controlRoom;
    std::unique_ptr<KorvalaMasterCueRoutingComp> routing[4];
    std::unique_ptr<KorvalaMasterInsertPrePost> insertPrePost;
    std::unique_ptr<KorvalaMasterSessionRecall> sessionRecall;
    int mixerTypeId = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterStripComponent)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    KorvalaMasterControlRoom* getControlRoomBlock() const noexcept { return controlRoom.get(); }
    KorvalaMasterCueRoutingComp* getRoutingBlock (int index) const noexcept;
};
