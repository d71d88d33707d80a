/*
 * Checks the automation state of the combo box and the hover popup without a server, and how the
 * combo box looks when enabled and disabled. The state tests get a component's automation object
 * from forComponent() and call its property methods with the command a client would cause, then
 * compare the answer code with what the component or its owner shows afterwards. The drawing tests
 * compare single pixels of snapshots, taken where the box's text does not reach.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/rack/views/RackViewsFixture.h"

#include "rack/views/widgets/Rack_ComboBox.h"
#include "rack/views/widgets/Rack_HoverPopup.h"
#include "rack/views/widgets/Rack_HoverPopupOwner.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "remote/network/Ntwk_Command.h"
#include "ui/automation/JSrvr_PropertyID.h"
#include "tests/rack/views/SnapshotFile.h"

namespace
{
/** A hover popup's owner with items 1 ("In"), a separator, 2 ("Out") and a heading; it names items for
    automation differently from its menu texts, and records the choices. */
class RecordingPopupOwner : public Rack_HoverPopupOwner
{
public:
    void FillPopupMenu (Rack_HoverPopup&, juce::PopupMenu& menu) override
    {
        ++fills;
        menu.addItem (1, "menu one");
        menu.addSeparator();
        menu.addSectionHeader ("Heading");
        menu.addItem (2, "menu two");
    }

    // The choice is only recorded and current is left alone, so the state reads 2 throughout
    // whatever is set.
    void PopupItemChosen (Rack_HoverPopup&, int itemId) override { chosen.push_back (itemId); }
    int GetCurrentItemId (Rack_HoverPopup&) override { return current; }
    juce::String GetItemText (Rack_HoverPopup&, int itemId) override { return itemId == 1 ? "In" : "Out"; }

    int fills = 0, current = 2;
    std::vector<int> chosen;
};

// Answers the list of possible states as a client would get it. The var must already hold an
// object, because the values are stored in it under a name and read back from there.
juce::var describeState (JSrvr_Object& mixin, juce::Component& component)
{
    juce::var result (new juce::DynamicObject());
    mixin.getPropertyValues (&component, kJSrvrPropState, result);
    return result["values"];
}

class Rack_AutomationWidgetsTest : public RackViewsFixture
{
protected:
    // The look belongs to the fixture and so outlives the boxes that the test bodies make.
    Rack_LookAndFeel lookAndFeel;
};
} // namespace

TEST_F (Rack_AutomationWidgetsTest, ComboBoxStateSelectsOnlyItemsItHoldsAndNotifiesLikeAUser)
{
    Rack_ComboBox box;
    // The heading and the separator have no ID, and the IDs 1 and 7 leave a gap, so an ID cannot
    // be mistaken for a position in the list.
    box.addSectionHeading ("Rates");
    box.addItem ("44.1 kHz", 1);
    box.addSeparator();
    box.addItem ("48 kHz", 7);
    box.setSelectedId (1, juce::dontSendNotification);
    int changes = 0;
    box.onChange = [&] { ++changes; };
    auto& mixin = JSrvr_Object::forComponent (&box);
    ASSERT_EQ (&mixin, static_cast<JSrvr_Object*> (&box)) << "the box is its own mixin";

    juce::Array<int> ids;
    mixin.getPropertyIDs (&box, ids);
    EXPECT_TRUE (ids.contains (kJSrvrPropState));

    struct Case
    {
        juce::var value;
        int answer;
        int selected;
        int changes;
    };
    // The cases run in order on one box, and the count of changes adds up over them. 3 lies in the
    // gap and is refused; "7" is refused for being a string although an item 7 exists; the number
    // 7 selects and notifies once.
    const Case cases[] = {
        { 3, Rack_ComboBox::kNoSuchItem, 1, 0 },
        { "7", kJSrvrCannotSet, 1, 0 },
        { 7, kJSrvrDone, 7, 1 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (mixin.setProperty (&box, kJSrvrPropState, Ntwk_Command_Set ("/x/state", c.value)), c.answer)
            << c.value.toString();
        EXPECT_EQ (box.getSelectedId(), c.selected);
        EXPECT_EQ (changes, c.changes);
    }

    int state = 0;
    EXPECT_TRUE (mixin.getIntProperty (&box, kJSrvrPropState, state));
    EXPECT_EQ (state, 7);
    // The box was never given bounds, hence a width of 0. The point is that the box's own state
    // property does not displace the properties each component has.
    EXPECT_EQ (mixin.getPropertyString (&box, kJSrvrPropWidth), "0") << "the standard properties stay";

    const auto values = describeState (mixin, box);
    ASSERT_EQ (values.size(), 2) << "only items with text";
    EXPECT_EQ ((int) values[0]["value"], 1);
    EXPECT_EQ (values[0]["string"].toString(), "44.1 kHz");
    EXPECT_EQ ((int) values[1]["value"], 7);
    EXPECT_EQ (values[1]["string"].toString(), "48 kHz");
}

TEST_F (Rack_AutomationWidgetsTest, ComboBoxDrawsItsOwnFramesAndHidesTheFrameworkParts)
{
    Rack_ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.addItem ("One", 1);
    box.setBounds (0, 0, 300, 50);

    // The framework gives a combo box a label as a child; were it visible, it would draw over what
    // the box draws itself.
    for (auto* child : box.getChildren())
        EXPECT_FALSE (child->isVisible());

    // The frame of a state, as the look draws it, compared with the box at a point the text does not reach.
    const auto frameAt = [] (int frame)
    {
        // The image has the same size as the box, so the point (298, 25), near the right edge and
        // halfway down, means the same place in both pictures.
        juce::Image image (juce::Image::ARGB, 300, 50, true);
        juce::Graphics g (image);
        Rack_LookAndFeel::DrawFrameImage (g, frame, 0, 0, 300, 50);
        return image.getPixelAt (298, 25);
    };
    const auto boxAt = [&box] { return box.createComponentSnapshot (box.getLocalBounds()).getPixelAt (298, 25); };

    // If both frames had one colour at this point, the two comparisons below would pass whichever
    // frame was drawn.
    ASSERT_NE (frameAt (24), frameAt (26)) << "the frames must differ for this test";
    EXPECT_EQ (boxAt(), frameAt (24));
    box.setEnabled (false);
    EXPECT_EQ (boxAt(), frameAt (26)) << "disabled, whatever its state";
    box.setLookAndFeel (nullptr);
}

TEST_F (Rack_AutomationWidgetsTest, HoverPopupStateIsTheOwnersChoiceAndItsValuesSkipSeparators)
{
    RecordingPopupOwner owner;
    Rack_HoverPopup popup (&owner);
    auto& mixin = JSrvr_Object::forComponent (&popup);

    int state = 0;
    EXPECT_TRUE (mixin.getIntProperty (&popup, kJSrvrPropState, state));
    EXPECT_EQ (state, 2);

    // The menu has four entries, but the separator and the heading cannot be chosen and so are not
    // among the values.
    const auto values = describeState (mixin, popup);
    ASSERT_EQ (values.size(), 2);
    EXPECT_EQ ((int) values[0]["value"], 1);
    EXPECT_EQ (values[0]["string"].toString(), "In") << "the owner's text, not the menu's";
    EXPECT_EQ ((int) values[1]["value"], 2);
    EXPECT_EQ (values[1]["string"].toString(), "Out");

    struct Case
    {
        juce::var value;
        int answer;
    };
    // "1" names an existing item but is a string, so its type is refused first. 5 and 0 are
    // integers that no item has. 2 is accepted even though it is already the current item.
    const Case cases[] = { { "1", Rack_HoverPopup::kNotAnInteger },
                           { 5, Rack_HoverPopup::kNoSuchItem },
                           { 0, Rack_HoverPopup::kNoSuchItem },
                           { 2, kJSrvrDone } };

    for (const auto& c : cases)
        EXPECT_EQ (mixin.setProperty (&popup, kJSrvrPropState, Ntwk_Command_Set ("/p/state", c.value)), c.answer)
            << c.value.toString();

    // Four sets were tried and just the accepted one reached the owner, once.
    EXPECT_EQ (owner.chosen, std::vector<int> ({ 2 }));

    // A popup may be made without an owner. The two answers below show the order of the checks: an
    // integer gets as far as the missing owner, while "x" is refused for its type before the owner
    // matters.
    Rack_HoverPopup orphan (nullptr);
    EXPECT_EQ (JSrvr_Object::forComponent (&orphan).setProperty (&orphan, kJSrvrPropState, Ntwk_Command_Set ("/p", 1)),
               Rack_HoverPopup::kNoOwner);
    EXPECT_EQ (
        JSrvr_Object::forComponent (&orphan).setProperty (&orphan, kJSrvrPropState, Ntwk_Command_Set ("/p", "x")),
        Rack_HoverPopup::kNotAnInteger);
    // Sent straight to the handler, so neither a window nor a real pointer is needed. Without an
    // owner there is nobody to fill a menu.
    orphan.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0, 0, 0, 0,
                                        &orphan, &orphan, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_FALSE (testAccess (orphan).IsShowing()) << "without an owner a press opens nothing";
}

TEST_F (Rack_AutomationWidgetsTest, DisabledComboBoxIsDarkerAndPlainerThanAnEnabledOne)
{
    Rack_ComboBox box;
    box.setLookAndFeel (&lookAndFeel);
    box.setSize (240, 50);
    box.addItem ("A", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    // At scale 1 the image's pixels match the box's coordinates. The point lies well to the right
    // of the one-letter text, so it shows the background.
    const auto sample = [&box]
    { return box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f).getPixelAt (200, 25); };

    const auto enabled = sample();
    box.setEnabled (false);
    const auto disabled = sample();
    // The picture is taken before the look is removed, as the box would otherwise be drawn with
    // the default look.
    writeSnapshot (box.createComponentSnapshot (box.getLocalBounds(), true, 1.0f), "combo-box-disabled");
    box.setLookAndFeel (nullptr);

    // A low saturation means the colour is nearly grey. The brightness check below allows
    // equality, so a disabled box may be as bright as an enabled one but not brighter.
    EXPECT_LT (disabled.getSaturation(), 0.2f) << disabled.toDisplayString (false);
    EXPECT_LE (disabled.getBrightness(), enabled.getBrightness());
}
