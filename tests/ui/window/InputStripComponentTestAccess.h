/*
 * Opens the blocks of one input strip to tests; the methods are const, yet the pointers they
 * return are not, so a test can still change the blocks it gets.
 */
#pragma once

#include "ui/window/InputStripComponent.h"

/** What InputStripComponent keeps for its tests. */
struct InputStripComponent::TestAccess
{
    InputStripComponent& self;

    juce::Component* getTopBlock() const { return self.getTopBlock(); }
    juce::Component* getSecondBlock() const { return self.getSecondBlock(); }
    KorvalaInputInserts* getInsertsBlock() const { return self.getInsertsBlock(); }
    KorvalaInputOutputRoutingComp* getOutputBlock() const { return self.getOutputBlock(); }
    KorvalaInputFader* getFaderBlock() const { return self.getFaderBlock(); }
};
