#pragma once

#include "ui/window/KorvalaViewFilterManager.h"

/** What KorvalaViewFilterManager keeps for its tests. */
struct KorvalaViewFilterManager::TestAccess
{
    KorvalaViewFilterManager& self;

    bool isEnabledByName (const juce::String& name) const { return self.isEnabledByName (name); }
};
