#pragma once

#include "model/CMxObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

class MixerBlockComponent;

/** The part of a destination-choosing block that knows the mixer's monitor output (the output whose kPropIOType
    is 6) and its kPropCRToSPDIF flag, and so tells which destinations mirror the monitor: the digital pair
    (6 and 7) while the flag is on. */
class KorvalaCROutputListener
{
public:
    KorvalaCROutputListener() = default;

    /** Finds the monitor output of the mixer above the owner's bound object and registers the owner for its
        kPropCRToSPDIF (the owner's removeAllPropertyListeners removes that again). Nothing for a null owner or
        without a mixer. */
    void attachToCROutput (MixerBlockComponent* owner);

    /** Forgets the monitor output. */
    void detachFromCROutput();

    /** True when the monitor output is known, mirrors to the digital pair and the destination is 6 or 7. */
    bool isMirroredDestination (int destination) const;

    /** The grey of a chooser whose destination mirrors the monitor. */
    static juce::Colour getMirroredItemColour();

    /** The monitor output found at the last attach, or null. */
    DMixer::CMxObject* getCROutput() const noexcept { return crOutput; }

    /** Adds the destinations an object describes for kPropOutputDestination to a menu: each with a value other
        than 0 and a name, as its item id, ticked when current; the current one is disabled and marked when it
        mirrors the monitor. With minusOneIsNone the entry -1 is named "None". Nothing when the description is
        missing or holds no list. */
    void addDestinationItems (DMixer::CMxObject& object, juce::PopupMenu& menu, bool minusOneIsNone) const;

private:
    DMixer::CMxObject* crOutput = nullptr;
};
