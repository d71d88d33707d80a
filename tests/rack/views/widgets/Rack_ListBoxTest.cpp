/*
 * Checks how Rack_ListBox handles keys, places and draws its row texts, and tells a click from a
 * drag. The list takes its texts from the fixture's array and asks the owner about locks, icons
 * and keys, so a test changes those and calls updateContent() when the list has to notice new
 * rows. What the list reports back is collected in the owner's vectors. Mouse events are made by
 * hand and sent directly to the row components.
 */
#include "tests/rack/views/RackViewsFixture.h"

#include "rack/views/widgets/Rack_ListBox.h"
#include "rack/views/widgets/Rack_ListBoxRow.h"
#include "rack/views/widgets/Rack_ListOwner.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

namespace
{
/** An owner whose answers the tests choose, recording what the list tells it. */
class TestListOwner : public Rack_ListOwner
{
public:
    void listSelectionChanged (Rack_ListBox&, int row) override { selections.push_back (row); }
    // Answering true means the owner has dealt with the key. A default KeyPress matches no real
    // key, so the owner leaves them all to the list until a test sets one.
    bool listKeyPressed (Rack_ListBox&, const juce::KeyPress& key) override { return key == handledKey; }
    void listRowDoubleClicked (Rack_ListBox&, int row) override { doubleClicks.push_back (row); }
    void listSelectedRowClickedAgain (Rack_ListBox&, int row) override { clickedAgain.push_back (row); }
    bool ShowsLockMarks (Rack_ListBox&) override { return lockMarks; }
    bool IsRowLocked (Rack_ListBox&, int row) override { return row == lockedRow; }

    // The answer says whether there is an icon column at all, apart from whether this row has a
    // picture. With no drawable the column still takes its room, which the layout test measures.
    bool GetRowDrawable (Rack_ListBox&, int, bool, const juce::Drawable*& drawable, int& inset) override
    {
        drawable = nullptr;
        inset = 6;
        return iconColumn;
    }

    juce::KeyPress handledKey;
    bool lockMarks = false, iconColumn = false;
    int lockedRow = -1;
    std::vector<int> selections, doubleClicks, clickedAgain;
};

// Takes a screen position and converts it for the component at the time of the call. A row that
// has moved by scrolling thus gets the right local point for the same place on the screen.
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<int> screenPosition, int clicks = 1)
{
    const auto local = component.getLocalPoint (nullptr, screenPosition).toFloat();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), local, {}, 1.0f, 0, 0, 0, 0, &component,
                             &component, juce::Time::getCurrentTime(), local, juce::Time::getCurrentTime(), clicks,
                             false);
}

class Rack_ListBoxTest : public RackViewsFixture
{
protected:
    Rack_ListBoxTest()
    {
        Rack_LookAndFeel::SetColourScheme (lookAndFeel);
        list.setLookAndFeel (&lookAndFeel);
        list.setBounds (0, 0, 400, 300);
    }

    // The list drops the look before either of them is destroyed.
    ~Rack_ListBoxTest() override { list.setLookAndFeel (nullptr); }

    /** The leftmost column of a row's drawing where bright text pixels appear; -1 when none. */
    int textLeftEdge (int row, bool selected = false)
    {
        juce::Image image (juce::Image::ARGB, 400, 60, true);
        juce::Graphics g (image);
        // Draws the row straight into the image, so neither a window nor a visible row is needed.
        list.paintListBoxItem (row, g, 400, 60, selected);

        // Columns are the outer loop, so the first match is the leftmost. The brightness and alpha
        // limits pass over a dim background and the faint edges of letters.
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                if (image.getPixelAt (x, y).getBrightness() > 0.8f && image.getPixelAt (x, y).getAlpha() > 200)
                    return x;

        return -1;
    }

    Rack_LookAndFeel lookAndFeel;
    TestListOwner owner;
    juce::StringArray texts;
    // Declared last because it is built from the owner and the texts, and so it is destroyed
    // before them.
    Rack_ListBox list { owner, texts };
};
} // namespace

TEST_F (Rack_ListBoxTest, ArrowKeysWithoutASelectionPickTheEndsAndTheOwnerHearsFirst)
{
    const juce::KeyPress up (juce::KeyPress::upKey), down (juce::KeyPress::downKey);
    // The arrows count as handled even when there is nothing to select, and the selection stays at
    // -1.
    EXPECT_TRUE (list.keyPressed (up)) << "an empty list handles the arrows";
    EXPECT_TRUE (list.keyPressed (down));
    EXPECT_EQ (list.getSelectedRow(), -1);

    texts = { "A", "B", "C" };
    list.updateContent();
    // Without a selection, down picks the first row and up, further below, the last: row 2 of
    // three.
    EXPECT_TRUE (list.keyPressed (down));
    EXPECT_EQ (list.getSelectedRow(), 0);
    list.deselectAllRows();
    EXPECT_TRUE (list.keyPressed (up));
    EXPECT_EQ (list.getSelectedRow(), 2);
    EXPECT_EQ (list.GetSelectedText(), "C");
    EXPECT_TRUE (list.keyPressed (up)) << "with a selection the framework moves it";
    EXPECT_EQ (list.getSelectedRow(), 1);
    EXPECT_EQ (owner.selections.back(), 1);

    EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0)))
        << "a key with modifiers the owner leaves is not handled";
    // The owner is asked before the list acts, so a key it takes leaves the selection where it
    // was.
    owner.handledKey = juce::KeyPress (juce::KeyPress::downKey);
    EXPECT_TRUE (list.keyPressed (down));
    EXPECT_EQ (list.getSelectedRow(), 1) << "the owner took the key";

    list.selectRow (1);
    // The array shrinks without updateContent(), so the list still has row 1 selected while only
    // row 0 has a text. Reading the text must cope with this gap.
    texts = { "A" };
    EXPECT_EQ (list.GetSelectedText(), "") << "a selection beyond the texts reads as none";
}

TEST_F (Rack_ListBoxTest, TextMovesRightForTheLockAndIconColumnsAndUpperCaseShowsCapitals)
{
    texts = { "ab", "AB" };
    list.updateContent();
    // The edge is measured rather than fixed, and the later checks add to it, so they depend on
    // the font only through the range tested here.
    const int plain = textLeftEdge (0);
    ASSERT_GE (plain, 8);
    EXPECT_LE (plain, 12);

    owner.lockMarks = true;
    // No row is locked here, since lockedRow is -1; the 18 pixels are kept so that locked and
    // unlocked texts line up.
    EXPECT_EQ (textLeftEdge (0), plain + 18) << "unlocked rows make room for the lock too";

    owner.iconColumn = true;
    // The two columns add up: a text that starts at 10 would start at 10 + 18 + 60 = 88.
    EXPECT_EQ (textLeftEdge (0), plain + 18 + 60);

    owner.lockMarks = owner.iconColumn = false;
    const auto drawn = [this] (int row)
    {
        juce::Image image (juce::Image::ARGB, 400, 60, true);
        juce::Graphics g (image);
        list.paintListBoxItem (row, g, 400, 60, false);
        return image;
    };
    // Compares every pixel and expects two images of the same size.
    const auto pixelsDiffer = [] (const juce::Image& a, const juce::Image& b)
    {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return true;
        return false;
    };
    // Shows first that the two rows differ without upperCase; otherwise their being equal
    // afterwards would prove nothing.
    EXPECT_TRUE (pixelsDiffer (drawn (0), drawn (1)));
    list.upperCase = true;
    EXPECT_FALSE (pixelsDiffer (drawn (0), drawn (1))) << "\"ab\" is drawn as \"AB\"";
}

TEST_F (Rack_ListBoxTest, DraggingARowScrollsOnlyPastHalfARowAndThenSelectsNothing)
{
    // Thirty rows are far more than the 300 pixels of the list can show, so there is room to
    // scroll.
    for (int i = 0; i < 30; ++i)
        texts.add ("Row " + juce::String (i));

    list.updateContent();
    auto* row = dynamic_cast<Rack_ListBoxRow*> (list.getComponentForRowNumber (2));
    ASSERT_NE (row, nullptr);
    // A fixed point on the screen. Later events are offsets from it and stay correct while the row
    // itself moves.
    const auto start = row->getScreenBounds().getCentre();

    row->mouseDown (mouseAt (*row, start));
    // The pointer moves 29 pixels, just short of the distance that turns a press into a drag, so
    // the release still selects the row.
    row->mouseDrag (mouseAt (*row, start.translated (0, -29)));
    EXPECT_EQ (list.getViewport()->getViewPositionY(), 0) << "less than half a row";
    row->mouseUp (mouseAt (*row, start.translated (0, -29)));
    EXPECT_EQ (list.getSelectedRow(), 2) << "released as a click";

    list.deselectAllRows();
    // The row component is fetched again, as the list may have put another one in its place since.
    row = dynamic_cast<Rack_ListBoxRow*> (list.getComponentForRowNumber (2));
    row->mouseDown (mouseAt (*row, start));
    row->mouseDrag (mouseAt (*row, start.translated (0, -100)));
    // Once the drag has begun the list moves by the whole distance, 100 pixels, without taking off
    // the threshold.
    EXPECT_EQ (list.getViewport()->getViewPositionY(), 100) << "the list follows the pointer";
    row->mouseUp (mouseAt (*row, start.translated (0, -100)));
    // A release that ends a drag does not count as a click, so nothing is selected.
    EXPECT_EQ (list.getSelectedRow(), -1);

    row = dynamic_cast<Rack_ListBoxRow*> (list.getComponentForRowNumber (4));
    ASSERT_NE (row, nullptr);
    row->mouseDoubleClick (mouseAt (*row, row->getScreenBounds().getCentre(), 2));
    EXPECT_EQ (owner.doubleClicks, std::vector<int> ({ 4 }));

    // A click on the selected row changes no selection, and the owner hears of it; on another row it does not.
    EXPECT_TRUE (owner.clickedAgain.empty());
    // The row is selected from code first, so the click below finds it already selected.
    list.selectRow (4);
    row->mouseDown (mouseAt (*row, row->getScreenBounds().getCentre()));
    row->mouseUp (mouseAt (*row, row->getScreenBounds().getCentre()));
    EXPECT_EQ (owner.clickedAgain, std::vector<int> ({ 4 }));
    row = dynamic_cast<Rack_ListBoxRow*> (list.getComponentForRowNumber (5));
    row->mouseDown (mouseAt (*row, row->getScreenBounds().getCentre()));
    row->mouseUp (mouseAt (*row, row->getScreenBounds().getCentre()));
    // The click on row 5 moves the selection, so the list of repeated clicks still holds only the
    // earlier 4.
    EXPECT_EQ (owner.clickedAgain, std::vector<int> ({ 4 }));
    EXPECT_EQ (list.getSelectedRow(), 5);
}
