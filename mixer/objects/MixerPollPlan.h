#pragma once

#include "mixer/objects/CMxMeter.h"

#include <array>
#include <functional>
#include <vector>

class CMxInput;
class CMxPluginHelper;
class CMxRoot;

/** What a mixer's 20 ms poll walks, kept from one poll to the next: the mixer's inputs, aux buses and outputs as
    their classes, their meters, the plug-in chains to run, and the states of all those meters side by side in one
    array, so that a poll steps the meters in one sweep instead of looking every object up again.

    Channels and meters come and go only with a change of some object tree (CMxBase::GetTreeChanges), so the plan
    is made again at the first poll after any such change. Message thread only. */
class MixerPollPlan
{
public:
    MixerPollPlan() = default;
    ~MixerPollPlan();

    /** A channel of the mixer with its first two meters (null where it has none). */
    struct Channel
    {
        CMxBase* object = nullptr;
        std::array<CMxMeter*, 2> meters {};
    };

    /** Makes the plan for the mixer's children again when some object tree changed since it was made; true when
        it did. */
    bool Follow (CMxBase& mixer);

    /** Moves every meter state back into its meter; the mixer calls it before its children go. */
    void Release (CMxBase& mixer);

    /** The root above the mixer; null without one. */
    CMxRoot* root = nullptr;

    /** The inputs by child index (null for a child of another class), the aux buses and outputs by child index,
        and the plug-in chains of the inputs and aux buses. */
    std::vector<CMxInput*> inputs;
    std::vector<Channel> auxBuses, outputs;
    std::vector<CMxPluginHelper*> chains;

private:
    static void ForEachMeter (CMxBase& mixer, const std::function<void (CMxMeter&)>& visit);

    bool made = false;
    uint32_t treeChanges = 0;
    std::vector<CMxMeter::State> states;

    JUCE_DECLARE_NON_COPYABLE (MixerPollPlan)
};
