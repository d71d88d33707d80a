#include "tests/rack/views/root/RackWindowsFixture.h"

#include "platform/desktop/X11FullScreen.h"
#include "rack/views/root/Rack_Window.h"

#include <X11/Xlib.h>

namespace
{
/** The rack's window under a window manager started on the test's own display before the window opens. */
class Rack_WindowManagerGuiTest : public RackWindowsFixture
{
protected:
    /** Starts the window manager and waits until it manages the display; false when it is not installed. */
    bool startWindowManager (const juce::String& name)
    {
        const auto program = juce::File ("/usr/bin").getChildFile (name);

        if (! program.existsAsFile())
            return false;

        // Openbox drops a window mapped while it is still starting (after it took the screen, before its event loop
        // runs), so nothing maps until it has run its start-up command, which it does once it is running.
        const auto announcesStart = name == "openbox";
        const juce::TemporaryFile started;
        juce::StringArray command { program.getFullPathName() };

        if (announcesStart)
            command.addArray ({ "--startup", "touch '" + started.getFile().getFullPathName() + "'" });

        manager = std::make_unique<juce::ChildProcess>();

        if (! manager->start (command, 0))
            return false;

        if (announcesStart && ! pumpMessagesUntil ([&] { return started.getFile().exists(); }))
            return false;

        // Until the window manager runs, windows map as they are; once it does, it puts each in a frame window.
        juce::Component probe;
        probe.setBounds (10, 10, 50, 50);
        probe.addToDesktop (0);
        probe.setVisible (true);
        const auto framed = pumpMessagesUntil (
            [&] { return isReparented ((unsigned long) (juce::pointer_sized_int) probe.getWindowHandle()); });
        probe.removeFromDesktop();
        return framed && manager->isRunning();
    }

    /** Whether the window's parent is a window manager's frame rather than the root. */
    static bool isReparented (unsigned long window)
    {
        auto* display = XOpenDisplay (nullptr);

        if (display == nullptr)
            return false;

        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        const bool known = XQueryTree (display, window, &root, &parent, &children, &count) != 0;

        if (children != nullptr)
            XFree (children);

        XCloseDisplay (display);
        return known && parent != root;
    }

    ~Rack_WindowManagerGuiTest() override
    {
        rack.reset();

        if (manager != nullptr)
            manager->kill();
    }

    std::unique_ptr<juce::ChildProcess> manager;
};
} // namespace

TEST_F (Rack_WindowManagerGuiTest, TheWindowFitsItsDisplayUnderAWindowManagerThatFramesIt)
{
    // This one ignores full-screen requests and the request for no decorations: it frames the window with a title
    // bar, and every part of the rack must still be on screen.
    ASSERT_TRUE (startWindowManager ("twm")) << "twm is needed (scripts/install-deps installs it)";
    startRack (false);
    auto& rackWindow = window (0);
    const auto display = rackWindow.GetDisplayArea();
    X11FullScreen::Frame frame;

    // Every part of the window on the display, as large as the display leaves beside the frame.
    const auto fits = [&]
    {
        frame = X11FullScreen::frameOf ((std::uint64_t) (juce::pointer_sized_int) rackWindow.getWindowHandle());
        const auto bounds = rackWindow.getScreenBounds();
        return frame.top > 0 && display.contains (bounds)
               && bounds.getWidth() == display.getWidth() - frame.left - frame.right
               && bounds.getHeight() == display.getHeight() - frame.top - frame.bottom;
    };

    EXPECT_TRUE (pumpMessagesUntil (fits))
        << "frame " << frame.left << "," << frame.top << "," << frame.right << "," << frame.bottom << ", window "
        << rackWindow.getScreenBounds().toString() << " on " << display.toString();

    // The content fills the window.
    EXPECT_EQ (rackWindow.GetContent().getBounds(), rackWindow.getLocalBounds());
}

TEST_F (Rack_WindowManagerGuiTest, AWindowManagerThatHonoursTheRequestShowsItFullScreenWithoutAFrame)
{
    ASSERT_TRUE (startWindowManager ("openbox")) << "openbox is needed (scripts/install-deps installs it)";
    startRack (false);
    auto& rackWindow = window (0);

    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            const auto frame =
                X11FullScreen::frameOf ((std::uint64_t) (juce::pointer_sized_int) rackWindow.getWindowHandle());
            return frame == X11FullScreen::Frame() && rackWindow.getScreenBounds() == rackWindow.GetDisplayArea();
        }))
        << rackWindow.getScreenBounds().toString();
}
