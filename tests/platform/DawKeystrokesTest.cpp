/*
 * Checks how a keystroke turns into events posted to a DAW window, with no real window involved.
 * The fixture installs a RecordingTarget in DawKeystrokes for the length of a test.
 * passKeystrokeToDAW finds the window and the key code through that target and posts to it, so a
 * test fills the fixture's state with windows first and reads the posted events from it
 * afterwards. The last test checks the KeyTable lookup by itself.
 */
#include "tests/platform/PlatformTestAccess.h"
#include "platform/desktop/DawKeystrokes.h"
#include "platform/desktop/KeyTable.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace
{
struct Posted
{
    uint64_t window;
    uint16_t keyCode;
    bool keyDown;
    uint32_t flags;

    bool operator== (const Posted& other) const
    {
        return window == other.window && keyCode == other.keyCode && keyDown == other.keyDown && flags == other.flags;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Posted.
void PrintTo (const Posted& p, std::ostream* os)
{
    *os << "{window " << p.window << ", key " << p.keyCode << (p.keyDown ? " down" : " up") << ", flags 0x" << std::hex
        << p.flags << "}";
}

/** Windows by class and a small keyboard; records what is posted. */
class RecordingTarget : public KeystrokeTarget
{
public:
    struct State
    {
        std::vector<std::pair<juce::String, uint64_t>> windows;
        std::vector<Posted> posted;
    };

    explicit RecordingTarget (State& s)
        : state (s)
    {
    }

    uint64_t findWindowOfClass (const juce::StringArray& classes) override
    {
        // The order of the windows decides, not that of the classes; case is ignored, and 0 means
        // no window matched.
        for (const auto& [windowClass, window] : state.windows)
            if (classes.contains (windowClass, true))
                return window;

        return 0;
    }

    uint16_t getKeyCodeForCharacter (int character) override { return table.getKeyCodeForCharacter (character); }

    bool postKeyEvent (uint64_t window, uint16_t keyCode, bool keyDown, uint32_t flags) override
    {
        state.posted.push_back ({ window, keyCode, keyDown, flags });
        return true;
    }

private:
    State& state;
    // Key codes 10 to 13 type a, b, space and Return; 'A' is only reached with Shift.
    KeyTable table = KeyTable::fromMapping (10, 2, { 'a', 'A', 'b', 'B', XK_space, 0, XK_Return, 0 });
};
} // namespace

class DawKeystrokesTest : public ::testing::Test
{
protected:
    void SetUp() override { DawKeystrokes::TestAccess::setTarget (std::make_unique<RecordingTarget> (state)); }
    // Drops the target before the state it refers to is destroyed with the fixture.
    void TearDown() override { DawKeystrokes::TestAccess::setTarget (nullptr); }

    RecordingTarget::State state;
};

TEST_F (DawKeystrokesTest, NoDawRunningPostsNothing)
{
    state.windows = { { "xterm", 5 }, { "Korvala", 6 } };
    EXPECT_FALSE (DawKeystrokes::passKeystrokeToDAW ({ 'a', 0, true }));
    EXPECT_TRUE (state.posted.empty());
}

TEST_F (DawKeystrokesTest, KeysGoToTheFirstDawWindow)
{
    // Window 7 is listed before window 8, so it is the one expected, although its class comes
    // later in the host classes (index 3 against 0).
    state.windows = { { "xterm", 5 },
                      { DawKeystrokes::getHostWindowClasses()[3], 7 },
                      { DawKeystrokes::getHostWindowClasses()[0], 8 } };
    const auto shift = DawKeystrokes::shiftFlag;
    const auto modifiers = DawKeystrokes::controlFlag | DawKeystrokes::commandFlag | DawKeystrokes::optionFlag;

    struct Case
    {
        DawKeystrokes::Keystroke key;
        Posted expected;
    };

    // 'A' resolves to key code 10, the code of 'a', with Shift added to the flags passed in; flags
    // the caller gives are kept, and a key-up stays a key-up.
    const Case cases[] = {
        { { 'a', 0, true }, { 7, 10, true, 0 } },
        { { 'A', 0, true }, { 7, 10, true, shift } }, // upper case: key a with Shift
        { { 'A', modifiers, true }, { 7, 10, true, modifiers | shift } },
        { { 'b', shift, false }, { 7, 11, false, shift } },
        { { ' ', modifiers, true }, { 7, 12, true, modifiers } },
        { { '\r', 0, true }, { 7, 13, true, 0 } },
    };

    for (const auto& c : cases)
    {
        state.posted.clear();
        EXPECT_TRUE (DawKeystrokes::passKeystrokeToDAW (c.key)) << c.key.character;
        EXPECT_EQ (state.posted, std::vector<Posted> { c.expected }) << c.key.character;
    }

    // A character no key types without modifiers posts nothing, nor does a key that types none.
    state.posted.clear();
    // The DAW windows are still listed here, so the refusal comes from the key lookup.
    EXPECT_FALSE (DawKeystrokes::passKeystrokeToDAW ({ 'z', 0, true }));
    EXPECT_FALSE (DawKeystrokes::passKeystrokeToDAW ({ 0x10000000 + 5, 0, true }));
    EXPECT_TRUE (state.posted.empty());
}

TEST (KeyTableTest, BuiltFromTheKeyboardMapping)
{
    // Three symbols per key code from 8: a later key code wins for the same character.
    const auto table = KeyTable::fromMapping (8, 3,
                                              { XK_q, XK_Q, 0,                   // 8
                                                XK_Return, 0, 0,                 // 9
                                                XK_F1, 0, 0,                     // 10: no character
                                                XK_adiaeresis, XK_Adiaeresis, 0, // 11
                                                0x010020ac, 0, 0, // 12: the euro sign as a Unicode symbol
                                                XK_q, 0, 0,       // 13
                                                XK_BackSpace });  // 14: incomplete row, ignored

    // Row r holds the symbols of key code 8 + r, and a character counts only in first place: q is
    // first at 8 and 13, so 13 wins, while Q is only ever second and has no key.
    EXPECT_EQ (table.getKeyCodeForCharacter ('q'), 13);
    EXPECT_EQ (table.getKeyCodeForCharacter ('Q'), KeyTable::noKey);
    EXPECT_EQ (table.getKeyCodeForCharacter ('\r'), 9);
    EXPECT_EQ (table.getKeyCodeForCharacter (0xe4), 11);
    EXPECT_EQ (table.getKeyCodeForCharacter (0x20ac), 12);
    EXPECT_EQ (table.getKeyCodeForCharacter (8), KeyTable::noKey);
    // With no symbols per key code there are no rows to read, so the table stays empty.
    EXPECT_TRUE (KeyTable::fromMapping (8, 0, { XK_a }).isEmpty());
}
