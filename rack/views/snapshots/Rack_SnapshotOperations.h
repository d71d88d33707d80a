#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The snapshots page's left column of file operations; the snapshots page owns its children. */
class Rack_SnapshotOperations : public juce::Component
{
public:
    Rack_SnapshotOperations() = default;

    void paint (juce::Graphics& g) override;

private:
    JUCE_DECLARE_NON_COPYABLE (Rack_SnapshotOperations)
};
