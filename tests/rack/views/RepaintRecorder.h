#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Records the areas a visible component and its children ask to have painted again, without a window: install
    with record(), which hands the recorder to the component (it owns it then). */
class RepaintRecorder : public juce::CachedComponentImage
{
public:
    /** Starts recording on the component; the returned recorder lives as long as the component keeps it. */
    static RepaintRecorder& record (juce::Component& component)
    {
        auto* recorder = new RepaintRecorder (component);
        component.setCachedComponentImage (recorder);
        return *recorder;
    }

    /** The areas asked for since the last clear, in the component's coordinates. */
    std::vector<juce::Rectangle<int>> areas;

    /** The smallest rectangle holding every area asked for (empty: none). */
    juce::Rectangle<int> total() const
    {
        juce::Rectangle<int> all;

        for (const auto& area : areas)
            all = all.isEmpty() ? area : all.getUnion (area);

        return all;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        areas.push_back (owner.getLocalBounds());
        return false;
    }
    bool invalidate (const juce::Rectangle<int>& area) override
    {
        areas.push_back (area);
        return false;
    }
    void releaseResources() override {}

private:
    explicit RepaintRecorder (juce::Component& component)
        : owner (component)
    {
    }

    juce::Component& owner;
};
