// The X11 declarations come with the framework's module only when asked for before its first inclusion.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/window/WindowFitter.h"

#include <cmath>

namespace
{
juce::X11Symbols::XSetWMNormalHints toolkitSetsHints = nullptr;

/** The framework's writing of a window's size hints, with static gravity added for a window that draws its own
    title bar: its position is then that of its client area for the window manager. A window with the window
    manager's title bar keeps the default, for which the framework places it (by the frame the manager announces). */
void setHintsWithStaticGravity (::Display* display, ::Window window, XSizeHints* hints)
{
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
    {
        const auto* peer = juce::ComponentPeer::getPeer (i);

        if (hints != nullptr && (::Window) (juce::pointer_sized_uint) peer->getNativeHandle() == window
            && (peer->getStyleFlags() & juce::ComponentPeer::windowHasTitleBar) == 0)
        {
            hints->flags |= PWinGravity;
            hints->win_gravity = StaticGravity;
        }
    }

    toolkitSetsHints (display, window, hints);
}

std::uint64_t handleOf (const juce::Component& window)
{
    return (std::uint64_t) (juce::pointer_sized_uint) window.getWindowHandle();
}
} // namespace

WindowFitter::WindowFitter (juce::Component& windowToFit, std::function<void()> refitWindow)
    : window (windowToFit)
    , refit (std::move (refitWindow))
{
    placeWindowsByTheirClientArea();
    window.addComponentListener (this);
    watchWindow();
}

WindowFitter::~WindowFitter()
{
    window.removeComponentListener (this);
}

void WindowFitter::placeWindowsByTheirClientArea()
{
    // The framework reads the functions of the X library when it opens the display, which replaces this one.
    if (juce::XWindowSystem::getInstance()->getDisplay() == nullptr)
        return;

    auto& x = *juce::X11Symbols::getInstance();

    if (x.xSetWMNormalHints != &setHintsWithStaticGravity)
    {
        toolkitSetsHints = x.xSetWMNormalHints;
        x.xSetWMNormalHints = &setHintsWithStaticGravity;
    }
}

juce::BorderSize<int> WindowFitter::getFrame (juce::Rectangle<int> near) const
{
    const auto* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect (near.isEmpty() ? window.getScreenBounds() : near);

    // The frame is in the screen's pixels; the display's scale turns them into the window's.
    const auto frame = getScreenFrame();
    const auto scale = display != nullptr ? juce::jmax (0.01, display->scale) : 1.0;
    const auto inWindow = [scale] (int pixels) { return (int) std::ceil ((double) pixels / scale); };

    return { inWindow (frame.top), inWindow (frame.left), inWindow (frame.bottom), inWindow (frame.right) };
}

juce::Rectangle<int> WindowFitter::getClientArea (juce::Rectangle<int> near) const
{
    const auto* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect (near.isEmpty() ? window.getScreenBounds() : near);

    return display != nullptr ? getFrame (near).subtractedFrom (display->userArea) : juce::Rectangle<int>();
}

juce::Rectangle<int> WindowFitter::fit (juce::Rectangle<int> bounds) const
{
    const auto area = getClientArea (bounds);

    if (area.isEmpty())
        return bounds;

    return bounds
        .withSize (juce::jmin (bounds.getWidth(), area.getWidth()), juce::jmin (bounds.getHeight(), area.getHeight()))
        .constrainedWithin (area);
}

X11FrameWatcher::Frame WindowFitter::getScreenFrame() const
{
    // Asked of the display once per window; its watcher tells of every change after that.
    if (! knownFrame.has_value())
        knownFrame = X11FrameWatcher::expectedFrame (handleOf (window));

    return *knownFrame;
}

void WindowFitter::componentVisibilityChanged (juce::Component&)
{
    watchWindow();
}

void WindowFitter::componentParentHierarchyChanged (juce::Component&)
{
    watchWindow();
}

void WindowFitter::watchWindow()
{
    const auto handle = handleOf (window);

    if (handle == watcher.getWindow())
        return;

    watcher.stop();
    knownFrame.reset();

    if (handle != 0)
        watcher.start (handle,
                       [this] (X11FrameWatcher::Frame frame)
                       {
                           knownFrame = frame;

                           if (refit)
                               refit();
                       });
}
