#include "tests/rack/RackTestAccess.h"
#include "tests/rack/views/RackMixerTreeFixture.h"
#include "tests/rack/views/WhenModal.h"

#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/settings/Rack_Settings_Display.h"
#include "rack/views/settings/Rack_Settings_NetworkMIDI.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

namespace
{
/** A control that takes the keyboard focus. */
class FocusHolder : public juce::Component
{
public:
    FocusHolder() { setWantsKeyboardFocus (true); }
};

/** The MIDI settings page on screen, its number fields edited as a user types into them. */
class Rack_SettingsMIDIGuiTest : public RackMixerTreeFixture
{
protected:
    Rack_SettingsMIDIGuiTest()
    {
        setMixer (16, 8);
        page.setLookAndFeel (&lookAndFeel);
        page.setBounds (0, 0, 1280, 700);
        page.addToDesktop (0);
        page.setVisible (true);
    }

    ~Rack_SettingsMIDIGuiTest() override { page.removeFromDesktop(); }

    /** Opens the field's editor, types the text over what it holds and presses Return. */
    static void type (juce::Label& field, const juce::String& text)
    {
        field.showEditor();
        auto* editor = field.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->selectAll();
        editor->insertTextAtCaret (text);
        editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }

    Rack_LookAndFeel lookAndFeel;
    std::unique_ptr<Rack_Document> document = makeDocument();
    Rack_Settings_NetworkMIDI page { *document };
    ModalWatchdog watchdog;
};
} // namespace

TEST_F (Rack_SettingsMIDIGuiTest, TextThatIsNoNumberInRangeIsRefusedWithAMessageAndTheSettingStays)
{
    preferences.SetMIDIInputChannel (16);
    preferences.SetMIDITapTempoValue (64);

    struct Case
    {
        juce::Label& field;
        const char* typed;
        const char* message; ///< empty: taken
        int channel, tapValue;
    };

    const Case cases[] = {
        { testAccess (page).GetChannelField(), "abc",
          "\"abc\" is not a MIDI channel. Please enter a number from 1 to 16.", 16, 64 },
        { testAccess (page).GetChannelField(), "", "\"\" is not a MIDI channel. Please enter a number from 1 to 16.",
          16, 64 },
        { testAccess (page).GetChannelField(), "12abc",
          "\"12abc\" is not a MIDI channel. Please enter a number from 1 to 16.", 16, 64 },
        { testAccess (page).GetChannelField(), " 7 ", "", 7, 64 },
        // A number out of range is refused too, as the tempo dialog refuses one; so is one not written whole.
        { testAccess (page).GetChannelField(), "17",
          "\"17\" is not a MIDI channel. Please enter a number from 1 to 16.", 7, 64 },
        { testAccess (page).GetChannelField(), "-5",
          "\"-5\" is not a MIDI channel. Please enter a number from 1 to 16.", 7, 64 },
        { testAccess (page).GetChannelField(), "+5",
          "\"+5\" is not a MIDI channel. Please enter a number from 1 to 16.", 7, 64 },
        { testAccess (page).GetTapValueField(), "128",
          "\"128\" is not a note or controller number. Please enter a number from 0 to 127.", 7, 64 },
        { testAccess (page).GetTapValueField(), "C3",
          "\"C3\" is not a note or controller number. Please enter a number from 0 to 127.", 7, 64 },
        { testAccess (page).GetTapValueField(), "36", "", 7, 36 },
    };

    for (const auto& c : cases)
    {
        juce::String message;
        WhenModal<Rack_Question> refusal (
            [&message] (Rack_Question& question)
            {
                message = testAccess (question).GetMessageLabel().getText();
                testAccess (question).GetButton (question.GetNumButtons() - 1).triggerClick();
            });

        type (c.field, c.typed);

        if (juce::String (c.message).isNotEmpty())
            EXPECT_TRUE (pumpMessagesUntil ([&] { return refusal.hasRun(); })) << c.typed;
        else
            pumpPendingMessages();

        EXPECT_EQ (message, c.message) << c.typed;
        EXPECT_EQ (preferences.GetMIDIInputChannel(), c.channel) << c.typed;
        EXPECT_EQ (preferences.GetMIDITapTempoValue(), c.tapValue) << c.typed;
        EXPECT_EQ (testAccess (page).GetChannelField().getText(), juce::String (c.channel))
            << "the field shows the setting";
        EXPECT_EQ (testAccess (page).GetTapValueField().getText(), juce::String (c.tapValue));
    }
}

// After the message the field is edited again with its setting selected: what the user types next replaces it and
// arrives with Return, on every field that refuses. The keys come through the window as typed keys do, and the
// window system's focus event for the window comes after the editor opened, as when a message over it closes: the
// framework then gives the focus back to the control that had it when the window last lost it.
TEST_F (Rack_SettingsMIDIGuiTest, AfterARefusalWhatIsTypedNextArrives)
{
    Rack_Settings_Display display { *document };
    display.setLookAndFeel (&lookAndFeel);
    display.setBounds (0, 0, 1280, 700);
    display.addToDesktop (0);
    display.setVisible (true);

    struct Case
    {
        juce::Component& window;
        juce::Label& field;
        const char *refused, *typedNext;
        std::function<int()> setting;
        int expected;
    };

    const Case cases[] = {
        { page, testAccess (page).GetChannelField(), "abc", "5", [this] { return preferences.GetMIDIInputChannel(); },
          5 },
        { page, testAccess (page).GetTapValueField(), "200", "36",
          [this] { return preferences.GetMIDITapTempoValue(); }, 36 },
        { display, testAccess (display).GetTimeoutField(), "abc", "9",
          [this] { return preferences.GetTimeoutSeconds(); }, 9 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.refused);
        auto* peer = c.window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto typeKeys = [peer] (const juce::String& text)
        {
            for (auto character : text)
                peer->handleKeyPress (juce::KeyPress ((int) character, {}, character));

            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        };

        // A control of the window had the focus when the window last lost it.
        FocusHolder control;
        c.window.addAndMakeVisible (control);
        control.setBounds (1100, 600, 50, 50);
        control.grabKeyboardFocus();
        ASSERT_TRUE (control.hasKeyboardFocus (false));
        peer->handleFocusLoss();

        const auto before = c.setting();
        WhenModal<Rack_Question> refusal ([] (Rack_Question& question)
                                          { testAccess (question).GetButton (0).triggerClick(); });
        c.field.showEditor();
        ASSERT_TRUE (c.field.isBeingEdited());
        typeKeys (c.refused);
        ASSERT_TRUE (refusal.hasRunAndClosed());
        EXPECT_EQ (c.setting(), before);

        auto* editor = c.field.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr) << "the field is edited again";
        EXPECT_EQ (editor->getHighlightedText(), juce::String (before));

        peer->handleFocusGain();
        pumpPendingMessages();
        EXPECT_TRUE (editor->hasKeyboardFocus (false)) << "the caret shows";
        typeKeys (c.typedNext);
        pumpPendingMessages();

        if (c.field.isBeingEdited())
            c.field.hideEditor (true);

        ASSERT_EQ (c.setting(), c.expected) << "what was typed went nowhere";
        EXPECT_EQ (c.field.getText(), juce::String (c.expected));
    }

    display.removeFromDesktop();
    display.setLookAndFeel (nullptr);
}
