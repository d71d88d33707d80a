#pragma once

#include <juce_graphics/juce_graphics.h>

class CMxBase;
class MixerBlockComponent;

/** A mix-in of the blocks that choose output destinations: it finds the monitor output of the block's mixer
    (the output whose kPropIOType is 6), follows its kPropCRToSPDIF flag through the block's registrations, and
    tells which destinations currently mirror the monitor. */
class KorvalaCROutputListener
{
public:
    KorvalaCROutputListener() = default;
    virtual ~KorvalaCROutputListener() = default;

    /** Finds the monitor output of the mixer above the owner's bound object and registers the owner on its
        kPropCRToSPDIF; the owner's removeAllPropertyListeners removes that again. Nothing for a null owner. */
    void attachToCROutput (MixerBlockComponent* owner);
    /** Forgets the monitor output. */
    void detachFromCROutput();
    /** Forgets the monitor output when it is the object being destroyed; owners call it from their
        mixerObjectDestroyed. */
    void crOutputDestroyed (const void* object);

    /** True when the monitor output is mirrored to S/PDIF and the destination is the digital pair (6 or 7). */
    bool isMirroredDestination (int destination) const;

    /** The grey of a destination that mirrors the monitor. */
    static juce::Colour getMirroredItemColour();

    /** The monitor output, or null. */
    CMxBase* getCROutput() const noexcept { return crOutput; }

private:
    CMxBase* crOutput = nullptr;
};
