/*
 * Works out how many channels of an I/O type a mixer offers in one direction and which of its two
 * aux buses are usable. Both functions choose by the mixer's type id, then narrow the answer by
 * sample rate and merge setting. The channel count reads these from the root above the mixer; the
 * aux query takes them from the caller or from the server's root. Nothing is cached, so the next
 * call follows a changed setting.
 */
#include "mixer/MixerAvailability.h"

#include "model/CMxBase.h"
#include "model/MixerServerTree.h"

namespace
{
enum IOType
{
    kMic = 0,
    kAnalog = 1,
    kDigital = 2,
    kADAT = 3,
    kVirtual = 7,
    kMADI = 8
};
} // namespace

int MixerAvailability::GetMixerChannelCount (CMxBase* mixer, int direction, int ioType)
{
    if (mixer == nullptr)
        return 0;

    const auto type = mixer->GetIntValue (kPropMixerTypeId);
    const auto order = mixer->GetIntValue (kPropMultiUnitOrder);
    auto* root = FindAncestorOfType (mixer, kRoot);
    const auto mixers = root != nullptr ? root->NumChildrenOfType (kMixer) : 0;
    // A mixer with no root above it counts as unmerged and not high rate. At 96000 an unmerged
    // type 0 has 8 ADAT channels, at 192000 it has 4.
    const bool highRate = root != nullptr && root->GetIntValue (kPropSampleRate) >= 176000;
    const bool merge = root != nullptr && root->GetBoolValue (kPropMixMerge);
    const bool inputs = direction == kInput;

    switch (type)
    {
        case 0:
            switch (ioType)
            {
                case kMic: return inputs ? 8 : 0;
                case kAnalog: return 8;
                case kDigital: return 2;

                case kADAT:
                    // Merged units take ADAT in at the last unit and out at the first.
                    if (merge && order != (inputs ? mixers - 1 : 0))
                        return 0;

                    return highRate ? 4 : 8;

                case kVirtual: return inputs && ! highRate ? 4 : 0;
                default: return 0;
            }

        case 1:
            switch (ioType)
            {
                case kAnalog: return inputs && highRate ? 12 : 16;
                case kDigital: return 2;
                case kVirtual: return inputs && ! highRate ? 8 : 0;
                default: return 0;
            }

        case 2:
            switch (ioType)
            {
                case kMic: return inputs ? 2 : 0;
                case kAnalog:
                case kDigital: return 2;
                case kADAT: return highRate ? 4 : 8;
                // Unlike types 0 and 1, this type keeps its virtual inputs at high rates, and its
                // ADAT count ignores merging.
                case kVirtual: return inputs ? 4 : 0;
                default: return 0;
            }

        case 3: return ioType == kMADI ? 16 : 0;
        default: return 0;
    }
}

// A rate or merge value of -1 means the session's current one; other values answer for settings
// that need not be in force.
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

    // A missing root leaves the rate at 0, which counts as low.
    const bool lowRate = sampleRate <= 100000;

    switch (mixer->GetIntValue (kPropMixerTypeId))
    {
        case 0:
        case 2:
            // Unmerged at 48000 gives both buses; merged at 48000 or unmerged at 192000 gives the
            // first only; merged at 192000 gives none.
            firstAux = mixMerge == 0 || lowRate;
            secondAux = mixMerge == 0 && lowRate;
            break;

        case 1:
            firstAux = true;
            secondAux = lowRate;
            break;

        default: break;
    }
}
