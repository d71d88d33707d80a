#include "rack/views/framework/Rack_KeyboardFocus.h"

#include <gtest/gtest.h>

namespace
{
struct Opaque : juce::Component
{
    Opaque() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};
} // namespace

TEST (Rack_KeyboardFocusOutline, CoversOnlyWhatShowsOfTheFocusedComponent)
{
    // A window's content: the sections, a header over a scrolled area whose editor reaches above it, a presets panel
    // (a see-through section holding an opaque container) in front of the area's lower half, and the overlay.
    juce::Component content, main, header, area, editor, presets;
    Opaque container;
    Rack_KeyboardFocus overlay;
    content.setBounds (0, 0, 1000, 800);
    main.setBounds (0, 0, 1000, 800);
    overlay.setBounds (main.getBounds());
    header.setBounds (0, 0, 1000, 100);
    area.setBounds (0, 100, 1000, 700);
    editor.setBounds (100, -50, 300, 400); // scrolled 50 px out of the area, under the header
    presets.setBounds (0, 400, 1000, 400);
    container.setBounds (0, 0, 1000, 400);
    content.addAndMakeVisible (main);
    content.addAndMakeVisible (overlay);
    main.addAndMakeVisible (area);
    main.addAndMakeVisible (header);
    main.addAndMakeVisible (presets);
    area.addAndMakeVisible (editor);
    presets.addAndMakeVisible (container);

    const auto visible = overlay.GetVisibleArea (editor);
    EXPECT_EQ (visible.getBounds(), juce::Rectangle<int> (100, 100, 300, 300))
        << "cut by the area above and by the opaque container below";

    // A see-through panel in front hides nothing; an opaque one hides all.
    container.setVisible (false);
    EXPECT_EQ (overlay.GetVisibleArea (editor).getBounds(), juce::Rectangle<int> (100, 100, 300, 350));
    container.setVisible (true);
    container.setBounds (0, -300, 1000, 700);
    EXPECT_EQ (overlay.GetVisibleArea (editor).getBounds(), juce::Rectangle<int> (100, 100, 300, 300))
        << "a child hides only what lies within its parent";
    presets.setBounds (0, 0, 1000, 800);
    container.setBounds (0, 0, 1000, 800);
    EXPECT_TRUE (overlay.GetVisibleArea (editor).isEmpty());

    juce::Component elsewhere;
    elsewhere.setBounds (0, 0, 10, 10);
    EXPECT_TRUE (overlay.GetVisibleArea (elsewhere).isEmpty()) << "a component outside the content";
}
