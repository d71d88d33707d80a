/*
 * Checks how objects that install hot keys share one key source, and how the X11 source behaves
 * without a display. The fixture swaps in a hand-driven source; the first install starts it with a
 * callback, press() calls that callback, and each installed object records the id it hears. The
 * source stops when the last object uninstalls or is destroyed.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "platform/desktop/VexaHotKeysApp.h"
#include "platform/desktop/X11HotKeySource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{
/** A source pressed by hand; counts its starts and stops. */
class HandSource : public HotKeySource
{
public:
    // Lives outside the source, in the fixture, so that a test can press keys and read the counts
    // after handing over the source itself.
    struct State
    {
        std::function<void (int)> onPress;
        int starts = 0, stops = 0;
    };

    explicit HandSource (State& s)
        : state (s)
    {
    }
    void start (std::function<void (int)> onPress) override
    {
        state.onPress = std::move (onPress);
        ++state.starts;
    }
    void stop() override
    {
        state.onPress = nullptr;
        ++state.stops;
    }

private:
    State& state;
};

class HotKeyRecordingApp : public VexaHotKeysApp
{
public:
    void hotKeyPressed (int id) override
    {
        // Recorded before the extra handler runs, so the press is kept whatever that handler does.
        pressed.push_back (id);

        if (onPress)
            onPress();
    }

    std::vector<int> pressed;
    std::function<void()> onPress;
};
} // namespace

class VexaHotKeysAppTest : public ::testing::Test
{
protected:
    void SetUp() override { VexaHotKeysApp::TestAccess::setSource (std::make_unique<HandSource> (source)); }
    void TearDown() override { VexaHotKeysApp::TestAccess::setSource (nullptr); }

    void press (int id)
    {
        ASSERT_TRUE (source.onPress != nullptr);
        source.onPress (id);
    }

    HandSource::State source;
};

TEST_F (VexaHotKeysAppTest, EveryInstalledObjectHearsEachPress)
{
    HotKeyRecordingApp first, second;
    first.installHotKeys();
    second.installHotKeys();
    // Installing twice must neither start the source again nor register the object twice: each
    // press is still heard once, and one uninstall is enough.
    first.installHotKeys();
    EXPECT_EQ (source.starts, 1);

    press (0);
    press (2);
    EXPECT_EQ (first.pressed, (std::vector<int> { 0, 2 }));
    EXPECT_EQ (second.pressed, (std::vector<int> { 0, 2 }));

    first.uninstallHotKeys();
    press (1);
    EXPECT_EQ (first.pressed.size(), 2u);
    EXPECT_EQ (second.pressed.back(), 1);
    EXPECT_EQ (source.stops, 0);

    second.uninstallHotKeys();
    EXPECT_EQ (source.stops, 1);
    EXPECT_EQ (source.onPress, nullptr);
}

TEST_F (VexaHotKeysAppTest, HandlerMayUninstallDuringAPress)
{
    HotKeyRecordingApp second;
    auto first = std::make_unique<HotKeyRecordingApp>();
    // The first object removes the second while the press is being passed round, so the second
    // must no longer be called for that same press.
    first->onPress = [&second] { second.uninstallHotKeys(); };
    first->installHotKeys();
    second.installHotKeys();

    press (1);
    EXPECT_EQ (first->pressed, std::vector<int> { 1 });
    EXPECT_TRUE (second.pressed.empty());

    // Destruction uninstalls: the source stops with the last one.
    first.reset();
    EXPECT_EQ (source.stops, 1);
}

TEST (X11HotKeySourceTest, WithoutDisplayRunsOnAndSaysSoOnce)
{
    const char* previous = std::getenv ("DISPLAY");
    // Copied into a string because setenv() may invalidate the pointer that getenv() returned.
    const std::optional<std::string> saved = previous != nullptr ? std::optional<std::string> (previous) : std::nullopt;
    ::setenv ("DISPLAY", ":9999", 1);

    X11HotKeySource source;
    testing::internal::CaptureStdout();
    source.start ([] (int) {});
    source.stop();
    source.start ([] (int) {});
    const auto output = testing::internal::GetCapturedStdout();
    EXPECT_FALSE (testAccess (source).isGrabbed (0));

    const std::string notice = "Global hot keys are off: there is no X display";
    EXPECT_NE (output.find (notice), std::string::npos) << output;
    // The first and the last occurrence are at the same position, so the notice appears exactly
    // once over both starts.
    EXPECT_EQ (output.find (notice), output.rfind (notice)) << output;

    if (saved)
        ::setenv ("DISPLAY", saved->c_str(), 1);
    else
        ::unsetenv ("DISPLAY");
}
