// The X11 declarations come with the framework's module only when asked for before its first inclusion.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "TestWindowManager.h"

#include "MessagePump.h"

namespace
{
::Window handleOf (const juce::Component& window)
{
    return (::Window) (juce::pointer_sized_uint) window.getWindowHandle();
}

::Window parentOf (::Display* display, ::Window window)
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return 0;

    if (children != nullptr)
        XFree (children);

    return parent == root ? 0 : parent;
}
} // namespace

TestWindowManager::~TestWindowManager()
{
    if (display != nullptr)
        XCloseDisplay (display);

    manager.kill();
}

bool TestWindowManager::start (const juce::String& name)
{
    const auto program = juce::File ("/usr/bin").getChildFile (name);
    display = XOpenDisplay (nullptr);

    if (! program.existsAsFile() || display == nullptr)
        return false;

    // Openbox drops a window mapped while it is still starting (after it took the screen, before its event loop
    // runs), so nothing maps until it has run its start-up command, which it does once it is running.
    const auto announcesStart = name == "openbox";
    const juce::TemporaryFile started;
    juce::StringArray command { program.getFullPathName() };

    if (announcesStart)
        command.addArray ({ "--startup", "touch '" + started.getFile().getFullPathName() + "'" });

    if (! manager.start (command))
        return false;

    if (announcesStart && ! pumpMessagesUntil ([&] { return started.getFile().exists(); }))
        return false;

    // Until the window manager runs, windows map as they are; once it does, it frames the marker. The marker asks
    // for its place, as the framework's windows do, so no window manager asks the user where to put it.
    marker = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, (unsigned) markerWidth, 10, 0, 0, 0);
    XSizeHints hints {};
    hints.flags = USPosition | USSize;
    hints.width = markerWidth;
    hints.height = 10;
    XSetWMNormalHints (display, marker, &hints);
    XMapWindow (display, marker);
    XFlush (display);

    return pumpMessagesUntil ([&] { return parentOf (display, marker) != 0; }) && manager.isRunning();
}

bool TestWindowManager::waitUntilHandled()
{
    if (display == nullptr || marker == 0)
        return false;

    if (auto* system = juce::XWindowSystem::getInstanceWithoutCreating(); system != nullptr && system->getDisplay())
        juce::X11Symbols::getInstance()->xSync (system->getDisplay(), False);

    markerWidth = markerWidth == 10 ? 11 : 10;
    XResizeWindow (display, marker, (unsigned) markerWidth, 10);
    XFlush (display);

    return pumpMessagesUntil (
        [this]
        {
            ::Window root = 0;
            int x = 0, y = 0;
            unsigned int width = 0, height = 0, border = 0, depth = 0;
            return XGetGeometry (display, marker, &root, &x, &y, &width, &height, &border, &depth) != 0
                   && (int) width == markerWidth;
        });
}

juce::Rectangle<int> TestWindowManager::clientOnScreen (const juce::Component& window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    ::Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;
    juce::Rectangle<int> area;

    if (XGetGeometry (display, handleOf (window), &root, &x, &y, &width, &height, &border, &depth) != 0
        && XTranslateCoordinates (display, handleOf (window), root, 0, 0, &x, &y, &child) != 0)
        area = { x, y, (int) width, (int) height };

    XCloseDisplay (display);
    return area;
}

bool TestWindowManager::isFramed (const juce::Component& window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    const auto framed = parentOf (display, handleOf (window)) != 0;
    XCloseDisplay (display);
    return framed;
}
