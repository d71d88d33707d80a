/*
 * Passes slot queries and control access through to one insert, which has to outlive this object
 * and any reference obtained here.
 */
#pragma once

#include "ui/blocks/KorvalaInsert.h"

/** What KorvalaInsert keeps for its tests. */
struct KorvalaInsert::TestAccess
{
    KorvalaInsert& self;

    const juce::String& getSlotName() const { return self.getSlotName(); }
    int getSlotKind() const { return self.getSlotKind(); }
    QXInsertSelector& getSelector() { return self.getSelector(); }
    juce::ImageStripButton& getEnableButton() { return self.getEnableButton(); }
};
