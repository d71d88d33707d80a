#pragma once

class CMxBase;

/** Which channels and aux sends a unit offers, for the mixer window's strips and send controls. */
namespace MixerAvailability
{
/** The number of channels of an I/O type a mixer's unit offers in one direction (kInput for inputs, any other
    object type for outputs), from its mixer type, unit order and its root's sample rate, mixer count and mix
    merge. 0 for combinations a unit does not have and without a mixer. */
int GetMixerChannelCount (CMxBase* mixer, int direction, int ioType);

/** Whether the unit's first and second aux sends exist at a sample rate and mix merge (-1 takes the root's
    value). Both false without a mixer. */
void GetAuxAvailability (CMxBase* mixer, int sampleRate, int mixMerge, bool& firstAux, bool& secondAux);
} // namespace MixerAvailability
