#include "platform/desktop/X11DisplayChangeWatcher.h"

#include "MessagePump.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

// Another client changes the display configuration (here its primary output, which the X server announces like
// a monitor change); the watcher hears of it through its connection alone.
TEST (X11DisplayChangeWatcherGuiTest, ReportsTheXServersAnnouncementsAndNothingElse)
{
    int changes = 0;
    X11DisplayChangeWatcher watcher;
    ASSERT_TRUE (watcher.start ([&] { ++changes; }));
    EXPECT_FALSE (pumpMessagesUntil ([&] { return changes > 0; }, 300)) << "nothing is reported unasked";

    auto* other = XOpenDisplay (nullptr);
    ASSERT_NE (other, nullptr);
    const auto root = DefaultRootWindow (other);
    auto* resources = XRRGetScreenResources (other, root);
    ASSERT_NE (resources, nullptr);
    ASSERT_GT (resources->noutput, 0);
    XRRSetOutputPrimary (other, root, resources->outputs[0]);
    XSync (other, False);
    XRRFreeScreenResources (resources);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return changes > 0; }));

    const int before = changes;
    watcher.stop();
    EXPECT_FALSE (watcher.isRunning());
    XRRSetOutputPrimary (other, root, None);
    XSync (other, False);
    EXPECT_FALSE (pumpMessagesUntil ([&] { return changes > before; }, 300)) << "a stopped watcher reports nothing";
    XCloseDisplay (other);
}
