/*
 * Works out what a unit offers from fixed tables by mixer type, narrowed by sample rate and mix
 * merge. Both functions read properties afresh and keep no state, so an answer holds only until
 * the rate, merge or unit order changes. Channel counts take their settings from the root above
 * the mixer, while aux availability takes them from the server's root unless the caller passes
 * them.
 */
#include "mixer/devices/MixerAvailability.h"

#include "model/CMxBase.h"
#include "model/MixerServerTree.h"

int MixerAvailability::GetMixerChannelCount (CMxBase* mixer, int direction, int ioType)
{
    if (mixer == nullptr)
        return 0;

    const auto type = mixer->GetIntValue (kPropMixerTypeId);
    const auto order = mixer->GetIntValue (kPropMultiUnitOrder);
    auto* root = FindAncestorOfType (mixer, kRoot);
    const auto mixers = root != nullptr ? root->NumChildrenOfType (kMixer) : 0;
    // A mixer without a root counts as low rate and unmerged, which gives the largest counts.
    const bool highRate = root != nullptr && root->GetIntValue (kPropSampleRate) >= 176000;
    const bool merge = root != nullptr && root->GetBoolValue (kPropMixMerge);
    const bool inputs = direction == kInput;

    switch (type)
    {
        case kMixerTypeTalvern:
            switch (ioType)
            {
                case kMicIOType: return inputs ? 8 : 0;
                case kLineIOType: return 8;
                case kDigitalIOType: return 2;

                // With merge on and three mixers, inputs exist only at unit order 2 and outputs
                // only at order 0.
                case kAdatIOType:
                    // Merged units take ADAT in at the last unit and out at the first.
                    if (merge && order != (inputs ? mixers - 1 : 0))
                        return 0;

                    return highRate ? 4 : 8;

                case kVirtualIOType: return inputs && ! highRate ? 4 : 0;
                default: return 0;
            }

        case kMixerTypeT16:
            switch (ioType)
            {
                case kLineIOType: return inputs && highRate ? 12 : 16;
                case kDigitalIOType: return 2;
                case kVirtualIOType: return inputs && ! highRate ? 8 : 0;
                default: return 0;
            }

        case kMixerTypePellorin:
            switch (ioType)
            {
                case kMicIOType: return inputs ? 2 : 0;
                case kLineIOType:
                case kDigitalIOType: return 2;
                case kAdatIOType: return highRate ? 4 : 8;
                case kVirtualIOType: return inputs ? 4 : 0;
                default: return 0;
            }

        case kMixerTypeM64: return ioType == kMadiIOType ? 16 : 0;
        default: return 0;
    }
}

void MixerAvailability::GetAuxAvailability (CMxBase* mixer, int sampleRate, int mixMerge, bool& firstAux,
                                            bool& secondAux)
{
    firstAux = secondAux = false;

    if (mixer == nullptr)
        return;

    auto* root = MixerServer::GetRoot();

    if (sampleRate == -1)
        sampleRate = root != nullptr ? root->GetIntValue (kPropSampleRate) : 0;

    if (mixMerge == -1)
        mixMerge = root != nullptr && root->GetBoolValue (kPropMixMerge) ? 1 : 0;

    // 96000 still counts as low here and 176400 does not.
    const bool lowRate = sampleRate <= 100000;

    switch (mixer->GetIntValue (kPropMixerTypeId))
    {
        case kMixerTypeTalvern:
        case kMixerTypePellorin:
            // Merge and a high rate each cost one aux: 192000 unmerged leaves the first, 48000
            // merged leaves the first, 192000 merged leaves none.
            firstAux = mixMerge == 0 || lowRate;
            secondAux = mixMerge == 0 && lowRate;
            break;

        case kMixerTypeT16:
            firstAux = true;
            secondAux = lowRate;
            break;

        default: break;
    }
}
