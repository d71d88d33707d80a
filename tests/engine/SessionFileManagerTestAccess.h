#pragma once

#include "engine/SessionFileManager.h"

/** What SessionFileManager keeps for its tests. */
struct SessionFileManager::TestAccess
{
    const SessionFileManager& self;

    const juce::String& GetLastSaveProblem() const noexcept { return self.GetLastSaveProblem(); }
};
