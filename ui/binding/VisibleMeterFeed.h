#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MixerBlockComponent;
class VexaAudioMeterCompBase;

/** Brings the level meters of the windows up to date after every second tick of the mixer server (25 times a
    second), by reading their values, instead of following every value of every meter: after the tick each
    registered block that shows on screen reads its meters' level, peak and clip from its mixer object. A block
    that is hidden, in no window, or scrolled or clipped wholly out of view does no work, and a meter that nothing
    else follows costs the mixer its ballistics alone.

    The meters so move at half the rate the mixer's values change, each value read once per round. While no
    meter's values change the rounds rest, but for one in ten, which brings blocks that came into view up to date.
    Message thread only. */
class VisibleMeterFeed
{
    // Whether a window shows, asked once per round for the blocks that lie in it.
    struct WindowAnswer
    {
        const juce::Component* top = nullptr;
        bool shows = false;
    };

public:
    /** A block's place in the feed, from its making until its destruction: its refresh runs at each round
        while the component shows on screen. Whether the component and its parents lie on screen is worked out
        again only after one of them moved, changed size or transform, visibility or parent: it listens to them
        all. */
    class Registration : private juce::ComponentListener
    {
    public:
        Registration (juce::Component& component, std::function<void()> refresh);
        ~Registration() override;

    private:
        friend class VisibleMeterFeed;
        juce::Component& component;
        std::function<void()> refresh;

        // The component and its parents, listened to; the last walk's answer and outermost parent, while good.
        juce::Array<juce::Component*> chain;
        bool placeKnown = false;
        bool insideParents = false;
        const juce::Component* top = nullptr;

        bool showsOnScreen (WindowAnswer& last);
        void listenToChain();
        void stopListening();

        void componentMovedOrResized (juce::Component&, bool, bool) override { placeKnown = false; }
        void componentVisibilityChanged (juce::Component&) override { placeKnown = false; }
        void componentParentHierarchyChanged (juce::Component&) override;
        void componentBeingDeleted (juce::Component& gone) override;

        JUCE_DECLARE_NON_COPYABLE (Registration)
    };

    /** One round: every registered block that shows on screen reads its meters, unless no meter changed since
        the last round and the last walk is less than ten rounds old. */
    static void refreshShowingBlocks();

    /** What runs after each tick of the mixer server: a round at every second one. */
    static void afterTick();

    /** Sets a meter that is visible from a block's level, peak and clip properties; a hidden meter is left as
        it is. */
    static void feed (VexaAudioMeterCompBase& meter, MixerBlockComponent& block, int levelId, int peakId, int clipId);

private:
    static bool isMinimised (juce::ComponentPeer& peer);

    /** True when the top-level component has a window that is not minimised. */
    static bool windowShows (const juce::Component& top);

    /** True when the component and its parents are visible and some part of it lies inside every one of its
        parents; top is set to the outermost parent. */
    static bool liesInsideParents (const juce::Component& component, const juce::Component*& top);

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    /** True when the component and its parents are visible in a window that is not minimised, and some part of
        it lies inside every one of its parents. Whether a window is minimised is asked of the window system at
        most once a second. */
    static bool isOnScreen (const juce::Component& component);
};
