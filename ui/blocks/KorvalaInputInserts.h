#pragma once

#include "ui/blocks/KorvalaChannelInserts.h"

/** The insert section of an input strip: dark title text on the light plate, 74 wide. The block is attached by
    its strip. */
class KorvalaInputInserts : public KorvalaChannelInserts
{
public:
    explicit KorvalaInputInserts (DMixer::CMxObject* input);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KorvalaInputInserts)
};
