#include "tests/rack/views/root/RackWindowsFixture.h"

#include "TestWindowManager.h"

#include "platform/desktop/X11FullScreen.h"
#include "rack/views/root/Rack_Window.h"

namespace
{
/** The rack's window under a window manager started on the test's own display before the window opens. */
class Rack_WindowManagerGuiTest : public RackWindowsFixture
{
protected:
    ~Rack_WindowManagerGuiTest() override { rack.reset(); }

    /** The window's frame now, and whether the window fills the display beside it, every part on screen. */
    bool fillsDisplayBesideFrame (Rack_Window& rackWindow, X11FullScreen::Frame& frame) const
    {
        frame = X11FullScreen::frameOf ((std::uint64_t) (juce::pointer_sized_int) rackWindow.getWindowHandle());
        const auto display = testAccess (rackWindow).GetDisplayArea();
        const auto bounds = TestWindowManager::clientOnScreen (rackWindow);
        return frame.top > 0
               && bounds
                      == display.withTrimmedLeft (frame.left)
                             .withTrimmedTop (frame.top)
                             .withTrimmedRight (frame.right)
                             .withTrimmedBottom (frame.bottom)
               && rackWindow.getScreenBounds() == bounds;
    }

    TestWindowManager manager;
};
} // namespace

TEST_F (Rack_WindowManagerGuiTest, TheWindowFitsItsDisplayUnderAWindowManagerThatFramesIt)
{
    // This one ignores full-screen requests and the request for no decorations: it frames the window with a title
    // bar, and every part of the rack must still be on screen.
    ASSERT_TRUE (manager.start ("twm")) << "twm is needed (scripts/install-deps installs it)";
    startRack (false);
    auto& rackWindow = window (0);
    X11FullScreen::Frame frame;

    EXPECT_TRUE (pumpMessagesUntil ([&] { return fillsDisplayBesideFrame (rackWindow, frame); }))
        << "frame " << frame.left << "," << frame.top << "," << frame.right << "," << frame.bottom << ", window "
        << TestWindowManager::clientOnScreen (rackWindow).toString() << " on "
        << testAccess (rackWindow).GetDisplayArea().toString();

    // The content fills the window.
    EXPECT_EQ (testAccess (rackWindow).GetContent().getBounds(), rackWindow.getLocalBounds());
}

TEST_F (Rack_WindowManagerGuiTest, TheWindowStaysPutHoweverOftenItIsPlacedAgainUnderAWindowManagerThatFramesIt)
{
    ASSERT_TRUE (manager.start ("twm")) << "twm is needed (scripts/install-deps installs it)";
    startRack (false);
    auto& rackWindow = window (0);
    X11FullScreen::Frame frame;
    ASSERT_TRUE (pumpMessagesUntil ([&] { return fillsDisplayBesideFrame (rackWindow, frame); }));
    const auto placed = TestWindowManager::clientOnScreen (rackWindow);

    // The framework sets a window's bounds again where it has them whenever it makes the window's picture anew
    // (after a pause in painting, as when a menu opens): the window manager gets the same place each time.
    for (int i = 0; i < 8; ++i)
    {
        auto* peer = rackWindow.getPeer();
        ASSERT_NE (peer, nullptr);
        peer->setBounds (peer->getBounds(), ! peer->isFullScreen());
        ASSERT_TRUE (manager.waitUntilHandled());
        pumpPendingMessages();
        ASSERT_TRUE (manager.waitUntilHandled());
        pumpPendingMessages();
        EXPECT_EQ (TestWindowManager::clientOnScreen (rackWindow), placed) << "placed again " << i + 1 << " times";
    }

    EXPECT_TRUE (fillsDisplayBesideFrame (rackWindow, frame)) << rackWindow.getScreenBounds().toString();
}

TEST_F (Rack_WindowManagerGuiTest, AWindowManagerThatHonoursTheRequestShowsItFullScreenWithoutAFrame)
{
    ASSERT_TRUE (manager.start ("openbox")) << "openbox is needed (scripts/install-deps installs it)";
    startRack (false);
    auto& rackWindow = window (0);

    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            const auto frame =
                X11FullScreen::frameOf ((std::uint64_t) (juce::pointer_sized_int) rackWindow.getWindowHandle());
            return frame == X11FullScreen::Frame()
                   && rackWindow.getScreenBounds() == testAccess (rackWindow).GetDisplayArea();
        }))
        << rackWindow.getScreenBounds().toString();
}
