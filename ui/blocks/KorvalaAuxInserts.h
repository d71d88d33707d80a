#pragma once

#include "ui/blocks/KorvalaChannelInserts.h"

/** The insert section of an aux strip: light title text on the dark plate, 75 wide. The block attaches itself to
    the aux bus. */
class KorvalaAuxInserts : public KorvalaChannelInserts
{
public:
    explicit KorvalaAuxInserts (DMixer::CMxObject* auxBus);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaAuxInserts)
};
