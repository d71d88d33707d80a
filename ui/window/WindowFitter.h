#pragma once

#include "platform/desktop/X11FrameWatcher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** Keeps a top-level window of the program inside the work area of its display, frame included, under any window
    manager.

    Every position the framework gives a window is taken for the window's own area (its client area) by the window
    manager: the framework writes its windows' size hints without a gravity, and the X default has a window manager
    read a position as its frame's, so each re-placement (the framework sets a window's bounds again whenever it
    makes the window's picture anew, after a pause in painting) would move a framed window by its frame under a
    window manager that does not say what frame it draws. The frame is the one the window manager put around the
    window, or, until there is one, the one it may put (X11FrameWatcher::expectedFrame); when it frames the window or
    changes its frame, the owner is called to fit the window again. Message thread only. */
class WindowFitter : private juce::ComponentListener
{
public:
    /** Follows a window (which outlives this object); refit runs whenever the window's frame changes. */
    WindowFitter (juce::Component& window, std::function<void()> refit);
    ~WindowFitter() override;

    /** The area the window's own area may take on the display that holds the centre of a rectangle (the window's
        bounds when none is given): the display's work area less the window's frame, in the window's coordinates. */
    juce::Rectangle<int> getClientArea (juce::Rectangle<int> near = {}) const;

    /** The frame around the window (or the one it may get) in the window's coordinates, on the display that holds
        the centre of a rectangle (the window's bounds when none is given). */
    juce::BorderSize<int> getFrame (juce::Rectangle<int> near = {}) const;

    /** Bounds no larger than the client area of the display they are on, moved the least way into it. */
    juce::Rectangle<int> fit (juce::Rectangle<int> bounds) const;

    /** Has the window manager take the positions the framework gives windows without a title bar of the window
        manager's own for their client area. Once a display is open; every WindowFitter calls it. */
    static void placeWindowsByTheirClientArea();

private:
    void componentVisibilityChanged (juce::Component&) override;
    void componentParentHierarchyChanged (juce::Component&) override;
    void watchWindow();
    X11FrameWatcher::Frame getScreenFrame() const;

    juce::Component& window;
    std::function<void()> refit;
    X11FrameWatcher watcher;
    mutable std::optional<X11FrameWatcher::Frame> knownFrame; ///< the last frame learnt, while the window stays

    JUCE_DECLARE_NON_COPYABLE (WindowFitter)
};
