#pragma once

#include "ui/widgets/Filmstrip.h"

/** What Filmstrip keeps for its tests. */
struct juce::Filmstrip::TestAccess
{
    Filmstrip& self;

    const Image& getImage() const { return self.getImage(); }
    int32 getFrameWidth() const { return self.getFrameWidth(); }
};
