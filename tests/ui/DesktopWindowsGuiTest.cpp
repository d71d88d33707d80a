/*
 * Checks two things on a live X display: that activating the application brings its windows
 * forward with focus on the front one, and that key presses are passed on with the right key codes
 * and flags. The first test opens its own X connection to play another program, so focus changes
 * reach the JUCE windows as events and the message loop must be pumped before they show. The
 * second swaps in a recording target, sends each key through DesktopWindows and compares what was
 * posted.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "MessagePump.h"

#include "platform/desktop/DawKeystrokes.h"
#include "ui/window/DesktopWindows.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include <X11/Xlib.h>

// Xlib's event-type macro would hide juce::KeyPress below.
#undef KeyPress

TEST (DesktopWindowsGuiTest, ActivationRaisesEveryWindowAndFocusesTheFrontOne)
{
    juce::Component back, front, hidden;

    for (auto* window : { &back, &front, &hidden })
    {
        window->setBounds (100, 100, 200, 150);
        window->setWantsKeyboardFocus (true);
        window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    }

    back.setVisible (true);
    front.setVisible (true);
    // Passing false raises the window without asking for focus and fixes the stacking order that
    // the check on the last desktop component relies on.
    front.toFront (false);

    // Another program's window takes the focus.
    auto* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    const auto other = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 50, 50, 0, 0, 0);
    XMapRaised (display, other);
    // X refuses the focus to a window that is not viewable, so the map request has to reach the
    // server before the focus request.
    XSync (display, False);
    XSetInputFocus (display, other, RevertToParent, CurrentTime);
    XSync (display, False);
    // Waiting for the loss to arrive keeps the later focus check from passing on focus held since
    // before the activation.
    ASSERT_TRUE (pumpMessagesUntil ([&front] { return ! front.hasKeyboardFocus (true); }));

    DesktopWindows::activateApplication();

    auto& desktop = juce::Desktop::getInstance();
    const auto count = desktop.getNumComponents();
    ASSERT_GE (count, 2);
    EXPECT_EQ (desktop.getComponent (count - 1), &front);
    EXPECT_TRUE (pumpMessagesUntil ([&front] { return front.hasKeyboardFocus (true); }));
    EXPECT_FALSE (hidden.isVisible());

    XDestroyWindow (display, other);
    XCloseDisplay (display);
}

namespace
{
/** A DAW window and a keyboard on which every character is its own key code; records what is posted. */
class RecordingTarget : public KeystrokeTarget
{
public:
    using Posted = std::tuple<uint16_t, bool, uint32_t>;

    // The record belongs to the caller because the target itself is handed over by unique_ptr; it
    // must outlive the target.
    explicit RecordingTarget (std::vector<Posted>& record)
        : posted (record)
    {
    }

    uint64_t findWindowOfClass (const juce::StringArray&) override { return 7; }
    uint16_t getKeyCodeForCharacter (int character) override { return (uint16_t) character; }

    bool postKeyEvent (uint64_t, uint16_t keyCode, bool keyDown, uint32_t flags) override
    {
        posted.emplace_back (keyCode, keyDown, flags);
        return true;
    }

private:
    std::vector<Posted>& posted;
};
} // namespace

TEST (DesktopWindowsGuiTest, KeysReachTheDawWithTheirModifiers)
{
    std::vector<RecordingTarget::Posted> posted;
    DawKeystrokes::TestAccess::setTarget (std::make_unique<RecordingTarget> (posted));
    const auto shift = juce::ModifierKeys::shiftModifier;
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto alt = juce::ModifierKeys::altModifier;

    // A capital letter alone has to produce Shift: 'A' carries no modifiers, yet key code 'a' with
    // shiftFlag is expected.
    struct Case
    {
        juce::KeyPress key;
        RecordingTarget::Posted expected;
    };

    // No key is down on the display, so each arrives as a key-up; Ctrl is also Command here.
    const Case cases[] = {
        { juce::KeyPress ('a'), { 'a', false, 0 } },
        { juce::KeyPress ('A'), { 'a', false, DawKeystrokes::shiftFlag } },
        { juce::KeyPress ('b', juce::ModifierKeys (shift), 'B'), { 'b', false, DawKeystrokes::shiftFlag } },
        { juce::KeyPress (' ', juce::ModifierKeys (ctrl | alt), 0),
          { ' ', false, DawKeystrokes::controlFlag | DawKeystrokes::commandFlag | DawKeystrokes::optionFlag } },
    };

    for (const auto& c : cases)
    {
        posted.clear();
        EXPECT_TRUE (DesktopWindows::passKeystrokeToDAW (c.key)) << c.key.getTextDescription();
        EXPECT_EQ (posted, std::vector<RecordingTarget::Posted> { c.expected }) << c.key.getTextDescription();
    }

    // Takes the recording target out while the vector it refers to still exists.
    DawKeystrokes::TestAccess::setTarget (nullptr);
}
