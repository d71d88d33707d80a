/*
 * Drives the controls of a mixer strip with made-up mouse events and checks the values, callbacks
 * and pixels that result. The input fader, combo box and popup are first checked bare, then again
 * once they have an owner or artwork, so both states are pinned down. Only the input strip test
 * loads a mixer, through its fixture, because its fader shows text read from a real channel.
 * Recorders such as the press log and the chooser owner must be attached before the event they are
 * to witness.
 */
#include "tests/ui/UiTestAccess.h"
#include "ControlTestSupport.h"
#include "SessionMixerFixture.h"

#include "ui/binding/MixerBlockComponent.h"
#include "ui/strip/InputFaderSlider.h"
#include "ui/strip/InputPanKnob.h"
#include "ui/strip/VexaKorvalaPopup.h"
#include "ui/strip/VexaKorvalaPopupListener.h"

#include <gtest/gtest.h>

namespace
{
// Keeps the slider's value at the time of each notification, so a test can tell what was announced
// first and not just where the slider ended.
struct PressLog : juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider* slider) override { values.push_back (slider->getValue()); }
    std::vector<double> values;
};

const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys rightButton (juce::ModifierKeys::rightButtonModifier);
} // namespace

TEST (KorvalaFaderTest, PressOnTheThumbDragsItPressElsewhereJumps)
{
    KorvalaFader fader ("Fader", nullptr, nullptr, 0, 0);
    fader.setSize (28, 200);
    EXPECT_EQ (fader.getMouseDragSensitivity(), 148) << "200 pixels less the 52-pixel thumb";
    fader.setValue (0.5, juce::dontSendNotification);
    PressLog log;
    fader.addListener (&log);

    const auto thumb = (float) fader.getPositionOfValue (0.5);
    // 20 pixels below the centre is still on the thumb, which reaches 26 pixels either way. Being
    // off centre, the press would show a change of value if it were treated as a jump.
    const juce::Point<float> onThumb (14.0f, thumb + 20.0f);
    // The handlers are called directly, which bypasses JUCE's own hit testing, so the point is
    // checked separately.
    ASSERT_TRUE (fader.hitTest (14, (int) onThumb.y));
    fader.mouseDown (mouseEventOn (fader, onThumb, onThumb, leftButton));
    EXPECT_TRUE (testAccess (fader).isPressed());
    EXPECT_DOUBLE_EQ (fader.getValue(), 0.5) << "a press on the thumb does not move it";
    // Stops the test here if nothing was logged, since front() on an empty vector is undefined.
    ASSERT_FALSE (log.values.empty());
    EXPECT_DOUBLE_EQ (log.values.front(), 0.5) << "the press notifies first, for modifier-clicks";
    // 37 pixels up over a travel of 148 is a quarter of the range: 0.5 + 37 / 148 = 0.75.
    fader.mouseDrag (mouseEventOn (fader, onThumb.translated (0.0f, -37.0f), onThumb, leftButton, true));
    EXPECT_NEAR (fader.getValue(), 0.75, 1e-6);
    fader.mouseUp (mouseEventOn (fader, onThumb.translated (0.0f, -37.0f), onThumb, {}, true));
    EXPECT_FALSE (testAccess (fader).isPressed());

    // 50 pixels below the thumb's centre, in a track region of 148 pixels.
    const auto below = (float) fader.getPositionOfValue (0.75) + 50.0f;
    ASSERT_TRUE (fader.hitTest (14, (int) below));
    fader.mouseDown (mouseEventOn (fader, { 14.0f, below }, { 14.0f, below }, leftButton));
    // 50 / 148 is about 0.338, so the value lands near 0.412. The tolerance of 0.01 allows about a
    // pixel and a half of rounding.
    EXPECT_NEAR (fader.getValue(), 0.75 - 50.0 / 148.0, 0.01) << "the thumb jumps to the pointer";
    fader.mouseUp (mouseEventOn (fader, { 14.0f, below }, { 14.0f, below }, {}));
    fader.removeListener (&log);

    // The thumb (28 wide) shows beside the track (24 wide) only where the value puts it.
    const auto thumbAt = (int) fader.getPositionOfValue (fader.getValue());
    const auto picture = snapshotOf (fader, "fader");
    EXPECT_GT (picture.getPixelAt (26, thumbAt).getAlpha(), 0);
    // Looks near whichever end is farther from the thumb, row 10 or row 190, so the thumb cannot
    // cover the pixel that has to be transparent.
    EXPECT_EQ (picture.getPixelAt (26, thumbAt > 100 ? 10 : 190).getAlpha(), 0);
}

class InputStripControlsTest : public SessionMixerTest
{
};

TEST_F (InputStripControlsTest, InputFaderShowsTheChannelLevelAndOpensTheMenuOnRightClick)
{
    auto& input = child (loadMixer (0), kInput, 0);
    EXPECT_EQ (input.SetFloatValue (kPropFaderLevel, -12.34f, 0), kMxSuccess);
    MixerBlockComponent block (&input);

    InputFaderSlider fader ("Fader");
    EXPECT_EQ (fader.getTextFromValue (0.3), juce::String()) << "no owner, no text";
    fader.owner = &block;
    EXPECT_EQ (fader.getTextFromValue (0.3), "-12.3");
    EXPECT_EQ (fader.getTextFromValue (0.9), "-12.3") << "the value passed in is not used";

    InputPanKnob knob ("Pan");
    testAccess (knob).setKnobMode (juce::ImageKnob::absoluteCircular);
    knob.setSize (40, 40);
    fader.setSize (28, 200);

    // Both controls go through the same steps as plain sliders. The counter lives for one pass and
    // is captured by reference, so both callbacks are assigned anew in each pass.
    for (auto* control : { static_cast<juce::Slider*> (&fader), static_cast<juce::Slider*> (&knob) })
    {
        // Mid-range leaves room to move either way, so a drag that took effect would show in the
        // value.
        control->setValue (0.5, juce::dontSendNotification);
        int menus = 0;
        const auto show = [&] { ++menus; };
        fader.showCopyMixMenu = show;
        knob.showCopyMixMenu = show;

        const juce::Point<float> at (5.0f, 5.0f);
        pressDragRelease (*control, at, { { 30.0f, 150.0f } }, rightButton);
        EXPECT_EQ (menus, 1) << control->getName();
        EXPECT_DOUBLE_EQ (control->getValue(), 0.5) << control->getName() << " keeps its value";
    }
}

TEST (VexaKorvalaComboBoxTest, TextSitsRightOfTheInsetAndNothingShowsWithoutArtwork)
{
    VexaKorvalaComboBox box ("Output");
    box.setSize (60, 18);
    box.addItem ("Line 1", 1);
    box.setSelectedId (1, juce::dontSendNotification);
    EXPECT_EQ (box.getTextWhenNoChoicesAvailable(), "(no choices)");
    EXPECT_EQ (box.getTextWhenNothingSelected(), juce::String());

    // JUCE's combo box holds its text in a child label, which is reached here as the first child.
    auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
    ASSERT_NE (label, nullptr);
    EXPECT_TRUE (label->getBounds().isEmpty()) << "without artwork the text is not placed";
    const auto bare = snapshotOf (box, "combo_box_without_artwork");
    EXPECT_EQ (bare.getPixelAt (30, 9).getAlpha(), 0) << "nothing is drawn";

    const ColourStrip art (60, 18, { juce::Colours::darkred, juce::Colours::darkblue });
    // The box already has its size, so setting the artwork must itself place the label. With an
    // inset of 10 the text starts at 10 + 1 = 11 and takes the remaining 60 - 11 = 49 pixels.
    box.setFilmstrip (art.strip, 10);
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (11, 1, 49, 17));
    EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffce9d35));

    const auto picture = snapshotOf (box, "combo_box");
    // Dark blue is the second colour of the strip, so the frame at index 1 is the one drawn at
    // rest.
    EXPECT_EQ (picture.getPixelAt (2, 2), juce::Colours::darkblue) << "the normal frame fills the box";

    box.setTextXOffset (1);
    box.setTextTopInset (0);
    // The offset moves the label from 11 to 12 without narrowing it. Clearing the top inset raises
    // the height from 17 to 18 while the top edge stays at 1.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (12, 1, 49, 18));
}

namespace
{
/** An owner that offers a fixed menu and records what it was asked. */
struct ChooserOwner : VexaKorvalaPopupListener
{
    void fillPopupMenu (VexaKorvalaPopup*, juce::PopupMenu& menu) override
    {
        ++fills;
        menu.addItem (8, "Line 1", true, true);
        menu.addItem (9, "Line 2", false);
    }

    void popupMenuItemChosen (VexaKorvalaPopup*, int itemId) override { chosen.push_back (itemId); }

    int fills = 0;
    std::vector<int> chosen;
};

// Turns each top-level item into one line of id, text and state, so a whole menu compares as a
// list of strings.
juce::StringArray describe (const juce::PopupMenu& menu)
{
    juce::StringArray items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.add (juce::String (item.itemID) + " " + item.text + (item.isEnabled ? "" : " disabled")
                   + (item.isTicked ? " ticked" : ""));
    }

    return items;
}
} // namespace

TEST (VexaKorvalaPopupTest, OwnerFillsTheMenuOfAnEnabledChooser)
{
    VexaKorvalaPopup popup ("Output assign");
    popup.setSize (69, 18);
    EXPECT_TRUE (describe (popup.createMenu()).isEmpty()) << "no owner, no menu";

    ChooserOwner owner;
    popup.listener = &owner;
    EXPECT_EQ (describe (popup.createMenu()), juce::StringArray ({ "8 Line 1 ticked", "9 Line 2 disabled" }));
    // Returning false leaves the key unconsumed, so JUCE can offer it to the parent components.
    EXPECT_FALSE (popup.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));

    juce::Component parent;
    parent.addAndMakeVisible (popup);
    // The popup itself is never disabled; in JUCE a component counts as disabled when a parent is.
    parent.setEnabled (false);
    // Clears the calls made while enabled, so the zero below shows that neither createMenu nor the
    // press asked the owner.
    owner.fills = 0;
    EXPECT_TRUE (describe (popup.createMenu()).isEmpty());
    popup.mouseDown (mouseEventOn (popup, { 5.0f, 5.0f }, { 5.0f, 5.0f }, leftButton));
    EXPECT_EQ (owner.fills, 0) << "a disabled chooser opens nothing";
    EXPECT_TRUE (owner.chosen.empty());

    // Box height against item height: items follow the box but stay within 12 to 24, so 8 gives
    // 12, 18 stays 18 and 30 gives 24.
    const std::pair<int, int> heights[] = { { 8, 12 }, { 18, 18 }, { 30, 24 } };

    for (const auto& [boxHeight, itemHeight] : heights)
    {
        popup.setSize (69, boxHeight);
        const auto options = popup.createMenuOptions();
        EXPECT_EQ (options.getStandardItemHeight(), itemHeight) << boxHeight;
        EXPECT_EQ (options.getMinimumWidth(), 69);
        EXPECT_EQ (options.getMaximumNumColumns(), 1);
        EXPECT_EQ (options.getItemThatMustBeVisible(), 1);
        EXPECT_EQ (options.getTargetComponent(), &popup);
    }
}
