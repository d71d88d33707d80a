#include "mixer/objects/MixerPollPlan.h"

#include "mixer/objects/CMxInput.h"
#include "mixer/objects/CMxRoot.h"

MixerPollPlan::~MixerPollPlan() = default;

void MixerPollPlan::ForEachMeter (CMxBase& mixer, const std::function<void (CMxMeter&)>& visit)
{
    for (const auto type : { kInput, kAuxBus, kOutput })
        for (int i = 0, n = mixer.NumChildrenOfType (type); i < n; ++i)
            if (auto* channel = mixer.FindChild (type, i))
                for (int k = 0, meters = channel->NumChildrenOfType (kMeter); k < meters; ++k)
                    if (auto* meter = dynamic_cast<CMxMeter*> (channel->FindChild (kMeter, k)))
                        visit (*meter);
}

bool MixerPollPlan::Follow (CMxBase& mixer)
{
    const auto changes = CMxBase::GetTreeChanges();

    if (made && changes == treeChanges)
        return false;

    root = dynamic_cast<CMxRoot*> (FindAncestorOfType (&mixer, kRoot));
    inputs.clear();
    auxBuses.clear();
    outputs.clear();
    chains.clear();

    for (int i = 0, n = mixer.NumChildrenOfType (kInput); i < n; ++i)
    {
        auto* input = dynamic_cast<CMxInput*> (mixer.FindChild (kInput, i));
        inputs.push_back (input);

        if (input != nullptr)
            chains.push_back (input);
    }

    const auto channelOf = [] (CMxBase* object)
    {
        Channel channel { object, {} };

        for (int k = 0; k < 2; ++k)
            channel.meters[(size_t) k] = CMxMeter::FindMeter (*object, k);

        return channel;
    };

    for (int i = 0, n = mixer.NumChildrenOfType (kAuxBus); i < n; ++i)
    {
        auto* bus = mixer.FindChild (kAuxBus, i);
        auxBuses.push_back (channelOf (bus));

        if (auto* chain = dynamic_cast<CMxPluginHelper*> (bus))
            chains.push_back (chain);
    }

    for (int i = 0, n = mixer.NumChildrenOfType (kOutput); i < n; ++i)
        outputs.push_back (channelOf (mixer.FindChild (kOutput, i)));

    // Every meter of the mixer's tree, from wherever its state lies now (in the meter or in the last plan's
    // array, which stays until they all moved), gets a slot of the new array. Meters that went took nothing with
    // them, and no meter of another tree points into this plan.
    size_t count = 0;
    ForEachMeter (mixer, [&] (CMxMeter&) { ++count; });
    std::vector<CMxMeter::State> newStates (count);
    size_t next = 0;
    ForEachMeter (mixer, [&] (CMxMeter& meter) { meter.AttachState (newStates[next++]); });
    states.swap (newStates);

    made = true;
    treeChanges = changes;
    return true;
}

void MixerPollPlan::Release (CMxBase& mixer)
{
    if (states.empty())
        return;

    const auto* first = states.data();
    const auto* last = first + states.size();
    ForEachMeter (mixer, [&] (CMxMeter& meter) { meter.DetachStateFrom (first, last); });
    states.clear();
    made = false;
}
