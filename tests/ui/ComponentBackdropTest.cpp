#include "ui/widgets/ComponentBackdrop.h"

#include <gtest/gtest.h>

#include <functional>

using namespace juce;

namespace
{
struct Art : Component
{
    std::function<void (Graphics&)> art;

    void paint (Graphics& g) override { art (g); }
};

/** Paints a translucent disc, over its backdrop when it is opaque. */
struct Disc : Component
{
    void paint (Graphics& g) override
    {
        if (isOpaque())
            ComponentBackdrop::paint (*this, g);

        g.setColour (Colours::red.withAlpha (0.5f));
        g.fillEllipse (getLocalBounds().toFloat());
    }
};

/** An opaque gradient holding a translucent panel, which holds an earlier sibling of the disc (with a child of
    its own), the disc, and a later sibling over it: every kind of thing that lies beneath or above a component. */
struct Tree
{
    Art root, panel, before, beforeChild, after;
    Disc disc;

    Tree()
    {
        root.art = [] (Graphics& g)
        {
            g.setGradientFill (ColourGradient (Colours::navy, 0, 0, Colours::gold, 200, 150, false));
            g.fillAll();
        };
        panel.art = [] (Graphics& g) { g.fillAll (Colours::white.withAlpha (0.3f)); };
        before.art = [] (Graphics& g) { g.fillAll (Colours::green.withAlpha (0.6f)); };
        beforeChild.art = [] (Graphics& g) { g.fillAll (Colours::cyan.withAlpha (0.4f)); };
        after.art = [] (Graphics& g) { g.fillAll (Colours::black.withAlpha (0.5f)); };

        root.setOpaque (true);
        root.setBounds (0, 0, 200, 150);
        root.addAndMakeVisible (panel);
        panel.setBounds (13, 17, 160, 120);
        panel.addAndMakeVisible (before);
        before.setBounds (20, 10, 50, 60);
        before.addAndMakeVisible (beforeChild);
        beforeChild.setBounds (25, 30, 20, 20);
        panel.addAndMakeVisible (disc);
        disc.setBounds (35, 25, 70, 50);
        panel.addAndMakeVisible (after);
        after.setBounds (90, 60, 40, 40);
    }
};
} // namespace

TEST (ComponentBackdropTest, AnOpaqueComponentOverItsBackdropShowsWhatTheFrameworkPaintsBeneathIt)
{
    Tree tree;
    const auto painted = [&] { return tree.root.createComponentSnapshot (tree.root.getLocalBounds(), true, 1.0f); };

    const auto byTheFramework = painted();
    tree.disc.setOpaque (true);
    const auto byTheBackdrop = painted();

    int different = 0;

    for (int y = 0; y < byTheFramework.getHeight(); ++y)
        for (int x = 0; x < byTheFramework.getWidth(); ++x)
            different += byTheFramework.getPixelAt (x, y) != byTheBackdrop.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (different, 0);

    // Repainted alone over whatever the window held there, as a moving meter is, the disc shows the same pixels
    // wherever the later sibling, which the framework paints afterwards, does not cover it.
    const auto discArea = tree.disc.getBounds() + tree.panel.getPosition();
    const auto coveredArea = tree.after.getBounds() + tree.panel.getPosition();
    Image alone (Image::RGB, 200, 150, true);
    {
        Graphics g (alone);
        g.fillAll (Colours::magenta);
        g.setOrigin (discArea.getPosition());
        tree.disc.paintEntireComponent (g, false);
    }

    int differentAlone = 0;

    for (int y = discArea.getY(); y < discArea.getBottom(); ++y)
        for (int x = discArea.getX(); x < discArea.getRight(); ++x)
            if (! coveredArea.contains (x, y))
                differentAlone += alone.getPixelAt (x, y) != byTheFramework.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differentAlone, 0);
}
