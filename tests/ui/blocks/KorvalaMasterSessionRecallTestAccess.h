#pragma once

#include "ui/blocks/KorvalaMasterSessionRecall.h"

/** What KorvalaMasterSessionRecall keeps for its tests. */
struct KorvalaMasterSessionRecall::TestAccess
{
    KorvalaMasterSessionRecall& self;

    const juce::Array<juce::File>& getSessionFiles() const { return self.getSessionFiles(); }
};
