#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** Tells the components inside an opaque component when what lies beneath them may have changed, so that each can
    keep a picture of it. Set on the opaque component as its cached image, the watch sees every repaint asked for
    inside that component (the framework passes each one up through it) and paints the component as the framework
    does without it. A watcher learns of every repaint that overlaps its area, except the ones it asks for itself and
    those of the watchers it names (components beneath it that it paints anew each time).
    Repaints that a cached image of a component inside keeps to itself (an OpenGL component's) are not seen.
    Message thread only. */
class BackdropWatch : public juce::CachedComponentImage
{
public:
    /** One component's watch of the area beneath it. */
    class Watcher
    {
    public:
        Watcher() = default;
        ~Watcher();

        /** Watches an area (in the opaque component's coordinates) from now on, leaving out the own repaints of the
            watchers named; false when the component holds a cached image of another kind and cannot be watched. */
        bool start (juce::Component& opaque, juce::Rectangle<int> area, std::vector<const Watcher*> leftOut);

        /** True while the same area of the same component is watched, leaving out the same watchers, and nothing
            was repainted over it since the start but the own repaints of the watcher and of those left out. */
        bool isUnchanged (const juce::Component& opaque, juce::Rectangle<int> area,
                          const std::vector<const Watcher*>& leftOut) const noexcept;

        /** Repaints part of the watcher's own component: a change of that component alone, not of what lies beneath. */
        void repaintOwn (juce::Component& component, juce::Rectangle<int> part);

    private:
        friend class BackdropWatch;
        void stop();

        BackdropWatch* watch = nullptr;
        juce::Rectangle<int> area;
        std::vector<const Watcher*> leftOut;
        bool changed = true;

        JUCE_DECLARE_NON_COPYABLE (Watcher)
    };

    ~BackdropWatch() override;

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>& area) override;
    void releaseResources() override {}

private:
    explicit BackdropWatch (juce::Component& owner);

    /** The watch of the component, set on it at the first call; null when it holds another cached image. */
    static BackdropWatch* of (juce::Component& opaque);

    juce::Component& owner;
    std::vector<Watcher*> watchers;

    // The watcher whose own repaint is travelling up through the components.
    static inline const Watcher* repainting = nullptr;

    JUCE_DECLARE_NON_COPYABLE (BackdropWatch)
};
