#pragma once

#include "ui/prompt/ProgressWindow.h"

/** What ProgressWindow keeps for its tests. */
struct ProgressWindow::TestAccess
{
    ProgressWindow& self;

    const juce::String& getShownMessage() const { return self.getShownMessage(); }
};
