/*
 * Checks how arrow keys lead from one list to another. The row keeps its lists in the order they
 * were added, each with a test of whether it can be reached and a function that gives it the
 * focus. Here those functions only note a letter, so the tests see which list would have got the
 * focus without needing a window. RunsOut() is static and looks at a list and a key alone.
 */
#include "tests/rack/views/RackViewsFixture.h"

#include "rack/views/widgets/Rack_ListBox.h"
#include "rack/views/widgets/Rack_ListFocusRow.h"
#include "rack/views/widgets/Rack_ListOwner.h"

namespace
{
class Rack_ListFocusRowTest : public RackViewsFixture
{
protected:
    Rack_ListOwner owner;
    juce::StringArray texts { "one", "two", "three" }, none;
    Rack_ListBox a { owner, texts }, b { owner, texts }, c { owner, none };
    bool cReachable = true;
    std::vector<char> focused; ///< the lists asked to take the focus, in order
    Rack_ListFocusRow row;

    void SetUp() override
    {
        RackViewsFixture::SetUp();
        // The order of these calls is the order from left to right. An empty function as the
        // second argument means the list can be reached at any time.
        row.Add (a, {}, [this] { focused.push_back ('a'); });
        row.Add (b, {}, [this] { focused.push_back ('b'); });
        // The flag is read when the key arrives, not when the list is added, so a case can change
        // it between moves.
        row.Add (
            c, [this] { return cReachable; }, [this] { focused.push_back ('c'); });
    }
};

const juce::KeyPress left (juce::KeyPress::leftKey), right (juce::KeyPress::rightKey);
const juce::KeyPress up (juce::KeyPress::upKey), down (juce::KeyPress::downKey);
} // namespace

TEST_F (Rack_ListFocusRowTest, LeftAndRightMoveToTheReachableNeighbourOnly)
{
    struct Case
    {
        Rack_ListBox* from;
        juce::KeyPress key;
        bool cReachable;
        bool moved;
        char to;
    };

    // The ends do not wrap round, an unreachable neighbour stops the move, and up, down or an
    // arrow with a modifier is left alone.
    const Case cases[] = {
        { &a, right, true, true, 'b' },
        { &b, left, true, true, 'a' },
        { &b, right, true, true, 'c' },
        { &c, left, true, true, 'b' },
        { &a, left, true, false, 0 },
        { &c, right, true, false, 0 },
        { &b, right, false, false, 0 },
        { &a, up, true, false, 0 },
        { &a, down, true, false, 0 },
        { &a, juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0), true, false, 0 },
    };

    for (const auto& test : cases)
    {
        // Cleared for each case, so the comparison sees only the letters of this one move.
        focused.clear();
        cReachable = test.cReachable;
        EXPECT_EQ (row.MoveFocus (*test.from, test.key), test.moved) << test.key.getTextDescription();
        EXPECT_EQ (focused, test.moved ? std::vector<char> { test.to } : std::vector<char>())
            << test.key.getTextDescription();
    }

    // It shares the owner and the texts of the others but was never added, and that alone decides.
    Rack_ListBox stranger (owner, texts);
    EXPECT_FALSE (row.MoveFocus (stranger, right)) << "a list outside the row moves nothing";
    EXPECT_TRUE (focused.empty());
}

TEST_F (Rack_ListFocusRowTest, UpOnTheFirstRowAndDownOnTheLastRunOut)
{
    a.selectRow (0);
    // The answer is a direction: -1 when the key leads out above the list, 1 when it leads out
    // below, and 0 when the list can still use the key or the key does not concern it.
    EXPECT_EQ (Rack_ListFocusRow::RunsOut (a, up), -1);
    EXPECT_EQ (Rack_ListFocusRow::RunsOut (a, down), 0);

    a.selectRow (1);
    EXPECT_EQ (Rack_ListFocusRow::RunsOut (a, up), 0);
    EXPECT_EQ (Rack_ListFocusRow::RunsOut (a, down), 0);

    a.selectRow (2);
    EXPECT_EQ (Rack_ListFocusRow::RunsOut (a, up), 0);
    EXPECT_EQ (Rack_ListFocusRow::RunsOut (a, down), 1);
    // On the last row, where plain down gives 1, the modifier alone turns the answer into 0.
    EXPECT_EQ (
        Rack_ListFocusRow::RunsOut (a, juce::KeyPress (juce::KeyPress::downKey, juce::ModifierKeys::altModifier, 0)),
        0);
    EXPECT_EQ (Rack_ListFocusRow::RunsOut (a, right), 0);

    // The two keys do not mirror each other on an empty list: down runs out at once, while up
    // gives 0.
    EXPECT_EQ (Rack_ListFocusRow::RunsOut (c, down), 1) << "an empty list without a selection ends at once";
    EXPECT_EQ (Rack_ListFocusRow::RunsOut (c, up), 0);
}
