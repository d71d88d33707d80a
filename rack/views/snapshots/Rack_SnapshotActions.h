#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The snapshots page's right column: the current and primed names in their frames, the stepping buttons and
    "RECALL". The snapshots page owns its children; the column knows the four name labels for its frames. */
class Rack_SnapshotActions : public juce::Component
{
public:
    Rack_SnapshotActions() = default;

    /** The labels the two frames are drawn around (children of this column). */
    void SetLabels (juce::Label* currentTitle, juce::Label* currentName, juce::Label* primedTitle,
                    juce::Label* primedName);

    void paint (juce::Graphics& g) override;

private:
    juce::Label *currentTitleLabel = nullptr, *currentNameLabel = nullptr, *primedTitleLabel = nullptr,
                *primedNameLabel = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Rack_SnapshotActions)
};
