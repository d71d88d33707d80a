/*
 * Drives the rack's modal dialogs as a user would and checks their answers, layout, focus and
 * pictures. A test first arms a WhenModal with a callback and often a readiness condition, then
 * opens the dialog through ask, askForString or showAndAwait, which serve the message loop until
 * the result arrives. The callback runs inside that loop and ends the wait by pressing a key,
 * clicking or leaving the modal state. Keys go either straight to the window's peer through press,
 * or through the X server with XInput, in which case the rack has to be in front. Results are
 * carried out of the callbacks in captured locals and checked after the wait.
 */
#include "tests/rack/RackTestAccess.h"
#include "tests/platform/PlatformTestAccess.h"
#include "AwaitAnswer.h"
#include "QuestionByKeys.h"
#include "ScreenPixels.h"
#include "TestFolderList.h"
#include "XInput.h"
#include "tests/rack/views/RackViewsFixture.h"
#include "tests/rack/views/DialogLabelEditing.h"
#include "tests/rack/views/ShowAndAwait.h"
#include "tests/rack/views/TabCycle.h"
#include "tests/rack/views/WhenModal.h"

#include "rack/views/dialogs/Rack_GetStringDialog.h"
#include "rack/views/dialogs/Rack_Move.h"
#include "rack/views/dialogs/Rack_Question.h"
#include "rack/views/dialogs/Rack_SaveAs.h"
#include "rack/views/info/Rack_GetTempoDialog.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

#include <cstdlib>
#include <optional>
#include <set>

namespace
{
/** Types into a dialog label: into its open editor (replacing the selection), else into the label itself. */
void type (Rack_DialogLabel* label, const juce::String& text)
{
    // An open editor replaces only what is selected and otherwise inserts at the caret, so callers
    // that expect a replacement rely on the field having opened with its whole text selected.
    // Without an editor the whole text is set, which comes to the same result.
    if (auto* editor = label->getCurrentTextEditor())
        editor->insertTextAtCaret (text);
    else
        label->setText (text, juce::dontSendNotification);
}

/** Sends a key through the window's peer, so it reaches the focused component first as a typed key would. */
void press (juce::Component& window, const juce::KeyPress& key)
{
    // A component that has no native window has no peer, and the key is then dropped without a
    // failure being reported here.
    if (auto* peer = window.getPeer())
        peer->handleKeyPress (key);
}

const juce::KeyPress returnKey (juce::KeyPress::returnKey), escapeKey (juce::KeyPress::escapeKey);

/** Asks a question and serves the message loop until its completion heard the answer. */
int ask (juce::Component& owner, const juce::String& title, const juce::String& message,
         const juce::StringArray& buttons = {})
{
    // An empty list of buttons is passed on as it is. The question then shows "Cancel" and "OK",
    // so Return answers 1.
    return awaitAnswer<int> ([&] (std::function<void (int)> answered)
                             { Rack_Question::Ask (owner, title, message, buttons, answered); });
}

/** Asks for a string and serves the message loop until its completion heard the answer: true with the typed text
    in text on "OK", false with text as it was otherwise. */
bool askForString (juce::Component& owner, const juce::String& title, const juce::String& message, juce::String& text)
{
    // The optional tells a cancelled dialog from one confirmed with an empty text; a plain string
    // could not. The caller's string serves as the initial text and is written to only after the
    // wait has ended.
    const auto typed = awaitAnswer<std::optional<juce::String>> (
        [&] (std::function<void (std::optional<juce::String>)> answered)
        { Rack_GetStringDialog::AskForString (owner, title, message, text, answered); });

    if (typed)
        text = *typed;

    return typed.has_value();
}

/** The screen-sized component the dialogs are laid over, standing in for a rack window's content. */
class Backdrop : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        // The first row of text starts at 40, 40, so the corner stays plain colour. The check of
        // the dimmed backdrop samples the pixel at 5, 5 and depends on that.
        g.fillAll (Rack_LookAndFeel::GetColour (18));
        g.setColour (Rack_LookAndFeel::GetColour (47));
        g.setFont (Rack_LookAndFeel::GetFont (10, 1));

        for (int y = 40; y < getHeight(); y += 160)
            g.drawText ("RACK CONTENT BEHIND THE DIALOG", 40, y, getWidth() - 80, 80, juce::Justification::centred);
    }
};

// Gives each test a visible owner window with the rack's look for the dialogs to lie over, and
// helpers to picture a dialog and to tell whether its field is open or it is on top.
class Rack_DialogsGuiTest : public RackViewsFixture
{
protected:
    Rack_DialogsGuiTest()
    {
        Rack_LookAndFeel::SetColourScheme (lookAndFeel);
        owner.setLookAndFeel (&lookAndFeel);
        // Positions checked in the tests are worked out from this size: a panel 600 wide and 360
        // high, for instance, is centred at (1920 - 600) / 2 = 660 and (1080 - 360) / 2 = 360.
        owner.setBounds (0, 0, 1920, 1080);
        owner.addToDesktop (0);
        owner.setVisible (true);
    }

    ~Rack_DialogsGuiTest() override { owner.setLookAndFeel (nullptr); }

    /** The dialog over its owner as the user sees it; written as a PNG into $KORVALA_SNAPSHOT_DIR when set. */
    juce::Image render (juce::Component& dialog, const juce::String& name)
    {
        // The dialog is a window of its own and not a child of the owner, so the owner's snapshot
        // lacks it and it has to be painted on top.
        auto image = owner.createComponentSnapshot (owner.getLocalBounds());

        {
            // The origin moves by the distance between the two windows on the screen, so the
            // dialog lands in the picture where the user sees it. The block ends the drawing
            // before the image is written.
            juce::Graphics g (image);
            g.setOrigin (dialog.getScreenPosition() - owner.getScreenPosition());
            dialog.paintEntireComponent (g, true);
        }

        writeSnapshot (image, name);

        return image;
    }

    // A null label counts as not open, so this can be polled as a readiness condition before a
    // dialog has made its field.
    static bool editorOpen (Rack_DialogLabel* label) { return label != nullptr && label->isBeingEdited(); }

    /** True once the dialog is the topmost modal dialog again (its field may be modal above it while editing). */
    static bool isTopDialog (juce::Component& dialog)
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        // A modal child of the dialog, such as its open editor, counts as the dialog itself.
        // Another Rack_DialogWindow above it does not, and with nothing modal the result is false.
        return modal == &dialog
               || (modal != nullptr && dialog.isParentOf (modal)
                   && dynamic_cast<Rack_DialogWindow*> (modal) == nullptr);
    }

    // Declared before the owner and therefore destroyed after it, so the look outlives the window
    // that uses it.
    Rack_LookAndFeel lookAndFeel;
    Backdrop owner;
    ModalWatchdog watchdog;
};
} // namespace

TEST_F (Rack_DialogsGuiTest, QuestionsAnswerTheIndexOfTheButtonAndReturnPressesTheLast)
{
    struct Case
    {
        juce::StringArray buttons;
        bool useReturn;
        int width;
        int answer;
    };
    // Return answers the last index, 2 of three buttons or 1 of the default pair. Escape answers
    // "Cancel" at 0, or the only button where there is just one. Three buttons need the wider
    // panel.
    const Case cases[] = {
        { { "Cancel", "Discard", "Save" }, true, 656, 2 },
        { {}, true, 600, 1 },
        { { "Cancel", "Discard", "Save" }, false, 656, 0 },
        { { "OK" }, false, 600, 0 },
    };

    for (const auto& c : cases)
    {
        int width = 0;
        // Armed before the question is asked, because ask does not return until an answer has
        // come. The width is taken while the question exists and compared afterwards.
        WhenModal<Rack_Question> answer (
            [&] (Rack_Question& question)
            {
                width = question.GetPanel().getWidth();
                press (question, c.useReturn ? returnKey : escapeKey);
            });
        EXPECT_EQ (ask (owner, "Save Changes", "The session has changed.", c.buttons), c.answer)
            << c.buttons.joinIntoString (",");
        EXPECT_EQ (width, c.width);
    }

    // A click answers its button's index; the look is kept for review.
    juce::Image picture;
    WhenModal<Rack_Question> click (
        [&] (Rack_Question& question)
        {
            ASSERT_EQ (question.GetNumButtons(), 3);
            const int w = question.GetPanel().getWidth(), h = question.GetPanel().getHeight();
            // Each button takes 192 and a gap of 20, so the last starts at w - 212 and the first
            // of three at w - 3 * 212 = w - 636. With w = 656 that leaves 20 on the left, the same
            // as on the right. A height of 60 above a margin of 20 gives h - 80.
            EXPECT_EQ (testAccess (question).GetButton (2).getBounds(),
                       juce::Rectangle<int> (w - 212, h - 80, 192, 60));
            EXPECT_EQ (testAccess (question).GetButton (0).getBounds(),
                       juce::Rectangle<int> (w - 636, h - 80, 192, 60));
            EXPECT_EQ (testAccess (question).GetButton (2).frameNormal, 12) << "the last button confirms";
            // The panel is centred across, but its top lies a fixed 150 above the middle whatever
            // its height: for w = 656 it is at 960 - 328 = 632 and 540 - 150 = 390.
            EXPECT_EQ (question.GetPanel().getPosition(), juce::Point<int> (1920 / 2 - w / 2, 1080 / 2 - 150));
            picture = render (question, "rack-dialog-question");
            // The click is posted and not handled at once, so the callback can return before the
            // question closes.
            testAccess (question).GetButton (1).triggerClick();
        });
    EXPECT_EQ (ask (owner, "Save Changes", "The session has changed.  Would you like to save it?",
                    { "Cancel", "Discard", "Save" }),
               1);
    // An ASSERT that fails in the callback leaves only the callback, not the test. The picture
    // would then still be invalid, and reading its pixels would say nothing.
    ASSERT_TRUE (picture.isValid());
    // Half way to black halves a channel, so a red of 40 would read 20, with a tolerance of 2 for
    // rounding. The second check, for more than 0, rules out a backdrop that is simply black.
    const auto dimmed = Rack_LookAndFeel::GetColour (18).interpolatedWith (juce::Colours::black, 0.5f);
    EXPECT_NEAR (picture.getPixelAt (5, 5).getRed(), dimmed.getRed(), 2) << "the owner is dimmed, not hidden";
    EXPECT_GT (picture.getPixelAt (5, 5).getRed(), 0);
}

// Input the open question refuses (what the framework does with a click or key elsewhere) rings the display's
// bell: the program's standard output, which is its log, gets no BEL byte for it.
TEST_F (Rack_DialogsGuiTest, RefusedInputWritesNoBellToTheStandardOutput)
{
    std::string printed;
    WhenModal<Rack_Question> refuse (
        [&] (Rack_Question& question)
        {
            // The capture spans just the refused input, so that other output of the program does
            // not get into the string. Each capture has to be ended by fetching it before another
            // can start.
            testing::internal::CaptureStdout();
            question.inputAttemptWhenModal();
            printed = testing::internal::GetCapturedStdout();
            press (question, escapeKey);
        });
    EXPECT_EQ (ask (owner, "Delete Snapshot", "Are you sure?", { "Cancel", "OK" }), 0);
    // Had the callback not run, the string would be empty and the search for a BEL would succeed
    // without having tested anything.
    ASSERT_TRUE (refuse.hasRun());
    EXPECT_EQ (printed.find ('\a'), std::string::npos) << "a BEL byte in: " << printed;
}

TEST_F (Rack_DialogsGuiTest, ReturnPressesTheLastButtonUnlessTheUserMovedTheFocusToAnother)
{
    const juce::StringArray buttons { "Don't Save", "Cancel", "Save" };
    const juce::KeyPress tabKey (juce::KeyPress::tabKey);

    // The focus put on the first button by something other than the user (the window system's late focus event,
    // the framework's choice of a default component): Return still saves, and the outline leaves the button.
    bool outlineLeft = false;
    WhenModal<Rack_Question> given (
        [&] (Rack_Question& question)
        {
            // Focus taken by a call counts as not chosen by the user. The question gives it up
            // again from the message queue, which is why the callback has to pump messages to see
            // it leave.
            testAccess (question).GetButton (0).grabKeyboardFocus();
            ASSERT_TRUE (testAccess (question).GetButton (0).hasKeyboardFocus (false));
            outlineLeft =
                pumpMessagesUntil ([&] { return ! testAccess (question).GetButton (0).hasKeyboardFocus (false); });
            // The focus is put back and Return follows without any messages served in between, so
            // the key arrives while the first button still has the focus. The answer must be 2,
            // "Save", all the same.
            testAccess (question).GetButton (0).grabKeyboardFocus();
            press (question, returnKey);
        });
    EXPECT_EQ (ask (owner, "Modified Snapshot", "Do you want to save the changes?", buttons), 2);
    EXPECT_TRUE (outlineLeft);

    // The user's Tab moves the focus on to "Cancel": Return presses that one.
    WhenModal<Rack_Question> moved (
        [&] (Rack_Question& question)
        {
            testAccess (question).GetButton (0).grabKeyboardFocus();
            press (question, tabKey);
            ASSERT_TRUE (testAccess (question).GetButton (1).hasKeyboardFocus (false));
            // Gives the question the same chance to take the focus away as in the first half.
            // After a Tab it must leave it where it is, so Return answers 1, "Cancel".
            pumpPendingMessages();
            press (question, returnKey);
        });
    EXPECT_EQ (ask (owner, "Modified Snapshot", "Do you want to save the changes?", buttons), 1);
}

// Every question the rack asks, with its buttons as the rack gives them.
TEST_F (Rack_DialogsGuiTest, EveryQuestionIsAnsweredByKeyboardWithEscapeAsCancel)
{
    // Keys sent through the X server go to the window that has the focus, so the owner has to be
    // in front before the first question.
    owner.toFront (true);
    XInput input;
    ASSERT_TRUE (input.isOpen());

    const auto asked = [this] (const juce::String& title, const juce::StringArray& buttons)
    {
        // The question is asked later, when the check calls this function, so the title and
        // buttons are copied into it. It turns the answered index back into the button's text,
        // using the default pair where no buttons were given, and yields an empty text for a
        // negative answer.
        return [this, title, buttons]
        {
            const auto answer = ask (owner, title, "The question's message.", buttons);
            const auto texts = buttons.isEmpty() ? juce::StringArray { "Cancel", "OK" } : buttons;
            return answer >= 0 ? texts[answer] : juce::String();
        };
    };

    const juce::StringArray cancelOk { "Cancel", "OK" };
    // The two texts after the buttons are in each row the last button and the "Cancel" button, or
    // the single button twice. Under "unsaved-changes" both are "Cancel", since that button is
    // also the last.
    const QuestionByKeys::Question questions[] = {
        { "message", { "OK" }, "OK", "OK", asked ("Recall Snapshot", { "OK" }) },
        { "quit", cancelOk, "OK", "Cancel", asked ("QUIT", {}) },
        { "delete-snapshot", cancelOk, "OK", "Cancel", asked ("Delete Snapshot", {}) },
        { "unsaved-changes",
          { "Don't Save", "Cancel" },
          "Cancel",
          "Cancel",
          asked ("Unsaved Changes", { "Don't Save", "Cancel" }) },
        { "modified-snapshot",
          { "Don't Save", "Cancel", "Save" },
          "Save",
          "Cancel",
          asked ("Modified Snapshot", { "Don't Save", "Cancel", "Save" }) },
        { "import-snapshots",
          { "Cancel", "Replace", "Append" },
          "Append",
          "Cancel",
          asked ("Import Snapshots", { "Cancel", "Replace", "Append" }) },
        { "snapshot-exists",
          { "Cancel", "Overwrite", "Shuffle" },
          "Shuffle",
          "Cancel",
          asked ("Snapshot Exists", { "Cancel", "Overwrite", "Shuffle" }) },
    };

    for (const auto& question : questions)
        QuestionByKeys::check (input, owner, question, "rack-question-");
}

TEST_F (Rack_DialogsGuiTest, EveryQuestionReadsInFullOnTheSmallestScreen)
{
    // Set before any question opens, because a dialog is laid out over the size its owner has.
    owner.setBounds (0, 0, 1366, 768);

    /** The rows of the picture that hold text (bright pixels) between two heights, across a column: each run of
        such rows is one line of text. */
    const auto linesDrawn = [] (const juce::Image& picture, juce::Range<int> xs, juce::Range<int> ys)
    {
        // A line is counted where a row with bright pixels follows one without: rows dark, bright,
        // bright, dark, bright give 2. Lines therefore need at least one dark row between them to
        // be told apart.
        int lines = 0;
        bool inLine = false;

        for (int y = ys.getStart(); y < ys.getEnd(); ++y)
        {
            bool text = false;

            for (int x = xs.getStart(); x < xs.getEnd() && ! text; ++x)
                text = picture.getPixelAt (x, y).getBrightness() > 0.6f;

            lines += text && ! inLine ? 1 : 0;
            inLine = text;
        }

        return lines;
    };

    // After the prefix of 6 characters come 20 * 6 = 120 letters without a space, so wrapping
    // between words is not enough for this name.
    const juce::String longName ("002 - " + juce::String::repeatedString ("Encore", 20));
    const juce::String messages[] = {
        "The session has changed.",
        "\"001 - Verse A\" exists at the new location.  Would you like to Overwrite it with \"001 - Opener\" or "
        "Shuffle the snapshots to make room?",
        "\"" + longName + "\" exists at the new location.  Would you like to Overwrite it with \"" + longName
            + "\" or Shuffle the snapshots to make room?",
    };

    for (const auto& message : messages)
    {
        // The lines the message needs at the width of its place, words kept whole where they fit.
        juce::GlyphArrangement wrapped;
        wrapped.addJustifiedText (Rack_LookAndFeel::GetFont (9, 1), message, 0.0f, 0.0f, 550.0f,
                                  juce::Justification::left);
        // Glyphs on one line share a baseline, so the number of different baselines is the number
        // of lines. The set drops the repeats, and rounding keeps tiny differences from counting
        // twice.
        std::set<int> baselines;

        for (int i = 0; i < wrapped.getNumGlyphs(); ++i)
            baselines.insert (juce::roundToInt (wrapped.getGlyph (i).getBaselineY()));

        const int needed = (int) baselines.size();

        int drawn = 0;
        juce::Rectangle<int> panel;
        WhenModal<Rack_Question> look (
            [&] (Rack_Question& question)
            {
                const auto picture = render (question, "rack-dialog-question-" + juce::String (needed) + "-lines");
                panel = question.GetPanel().getBounds();
                // The picture starts at the owner's top left corner, so the panel's screen
                // position is made relative to it before pixels are looked up.
                const auto origin = question.GetPanel().getScreenPosition() - owner.getScreenPosition();
                const int top = origin.y + question.GetTitleStrip().getBottom();
                // Above the focus ring that lies around the focused button.
                const int bottom = origin.y + testAccess (question).GetButton (0).getY() - 4;
                // Leaving out 40 on either side keeps the panel's edges from being taken for text,
                // just as top and bottom keep out the title and the buttons.
                drawn = linesDrawn (picture, { origin.x + 40, origin.x + panel.getWidth() - 40 }, { top, bottom });
                press (question, returnKey);
            });
        EXPECT_EQ (ask (owner, "Snapshot Exists", message, { "Cancel", "Overwrite", "Shuffle" }), 2);
        EXPECT_EQ (drawn, needed) << message;
        // A message with more lines must not push the panel beyond the small owner, even where all
        // its lines are drawn.
        EXPECT_TRUE (owner.getLocalBounds().contains (panel)) << message;
    }
}

TEST_F (Rack_DialogsGuiTest, GetStringReplacesTheSelectedTextAndEscapeLeavesTheCallersText)
{
    juce::String text ("Untitled");
    // The field already reads "Changed" when Escape is pressed, so the caller's "Untitled" shows
    // that typed text is dropped on a cancel.
    WhenModal<Rack_GetStringDialog> cancel (
        [] (Rack_GetStringDialog& dialog)
        {
            type (dialog.GetTextLabel(), "Changed");
            press (dialog, escapeKey);
        },
        [] (Rack_GetStringDialog& dialog) { return editorOpen (dialog.GetTextLabel()); });
    EXPECT_FALSE (askForString (owner, "NEW FOLDER", "Enter a new folder name:", text));
    EXPECT_EQ (text, "Untitled");

    WhenModal<Rack_GetStringDialog> typing (
        [this] (Rack_GetStringDialog& dialog)
        {
            if (auto* editor = dialog.GetTextLabel()->getCurrentTextEditor())
                EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 8)) << "the initial text is selected";
            else
                dialog.GetTextLabel()->setText ({}, juce::dontSendNotification); // focus taken by another program

            type (dialog.GetTextLabel(), "Verse");
            // The label leaves a margin of 20 on both sides of the panel: 600 - 2 * 20 = 560.
            EXPECT_EQ (dialog.GetPanel().getBounds(), juce::Rectangle<int> (660, 360, 600, 360));
            EXPECT_EQ (dialog.GetTextLabel()->getBounds(), juce::Rectangle<int> (20, 176, 560, 38));
            render (dialog, "rack-dialog-get-string");
            press (dialog, returnKey);
        },
        [] (Rack_GetStringDialog& dialog) { return editorOpen (dialog.GetTextLabel()); });
    EXPECT_TRUE (askForString (owner, "NEW FOLDER", "Enter a new folder name:", text));
    EXPECT_TRUE (typing.hasRun());
    EXPECT_EQ (text, "Verse") << "the open editor's text, no line break from Return";
}

TEST_F (Rack_DialogsGuiTest, SaveAsNumbersNamesInTheChosenFolderAndRefusesNamesThatAreNoPlainComponent)
{
    // Each entry has a name, a flag that is true for a folder, and the names inside it. The second
    // folder is empty on purpose, so that a folder without contents is listed too.
    TestFolderList snapshots ("Snapshots",
                              { { "001 - Live", true, { "001 - Intro", "002 - Verse", "003 - Bridge", "004 - Outro" } },
                                { "002 - Rehearsal", true, {} } });
    auto made = std::make_unique<Rack_SaveAs> (owner, "Save Snapshot As", snapshots, 0, true, true);
    auto& dialog = *made;
    auto& chooser = testAccess (dialog).GetFolderChooser();
    EXPECT_EQ (chooser.indexOfItemId (Rack_SaveAs::kTopLevelItemId), -1) << "folders only: no top level";
    EXPECT_EQ (chooser.getNumItems(), 2);
    // A folder's item id is 100 plus its index in the list, so the first folder has 100 and the
    // second 101.
    EXPECT_EQ (chooser.getSelectedId(), 100);
    EXPECT_EQ (testAccess (dialog).GetShownNames().size(), 4);
    // The panel takes the owner's full height and is centred across: (1920 - 820) / 2 = 550.
    EXPECT_EQ (dialog.GetPanel().getBounds(), juce::Rectangle<int> (550, 0, 820, 1080));
    EXPECT_EQ (testAccess (dialog).GetNameList().getBounds(), juce::Rectangle<int> (120, 210, 600, 770));

    // A refused name keeps the dialog open and says why; then a plain name is saved with the next number.
    WhenModal<Rack_Question> refusal (
        [this] (Rack_Question& question)
        {
            EXPECT_TRUE (testAccess (question).GetMessageLabel().getText().contains ("\"/\""));
            render (question, "rack-dialog-save-as-refused");
            press (question, escapeKey);
        });
    WhenModal<Rack_SaveAs> save (
        [&] (Rack_SaveAs& saveAs)
        {
            replace (testAccess (saveAs).GetNameEditor(), "Set/Mix");
            testAccess (saveAs).GetSaveButton().triggerClick();
            // Two things have to happen before going on: the refusal has been answered and the
            // Save As dialog is modal again. A key pressed earlier could meet the question
            // instead.
            ASSERT_TRUE (pumpMessagesUntil ([&] { return refusal.hasRun() && saveAs.isCurrentlyModal (false); }));
            EXPECT_TRUE (saveAs.isVisible()) << "still open after the refusal";
            // The field is opened again through the message queue, so it is waited for before the
            // refused name is replaced.
            pumpMessagesUntil ([&] { return editorOpen (testAccess (saveAs).GetNameEditor()); });
            replace (testAccess (saveAs).GetNameEditor(), "Mix");
            render (saveAs, "rack-dialog-save-as");
            press (saveAs, returnKey);
        },
        [] (Rack_SaveAs& saveAs) { return editorOpen (testAccess (saveAs).GetNameEditor()); });
    // The function passed along reads the dialog after it has answered but before it is destroyed.
    // The result is 1 for a confirmed dialog and 0 for a cancelled one.
    ASSERT_EQ (showAndAwait<Rack_SaveAs> (std::move (made),
                                          [] (Rack_SaveAs& saved)
                                          {
                                              // The folder holds 001 to 004, so a name without a
                                              // number gets 005.
                                              EXPECT_EQ (saved.GetFileName(), "005 - Mix");
                                              EXPECT_EQ (saved.GetFolder(), "001 - Live");
                                              testAccess (saved).GetNameEditor()->setText ("007 - Mix",
                                                                                           juce::dontSendNotification);
                                              EXPECT_EQ (saved.GetFileName(), "007 - Mix")
                                                  << "a numbered name keeps its number";
                                          }),
               1);

    // Command+Up returns to the top level; Command+Shift+N makes a numbered folder and opens it.
    WhenModal<Rack_GetStringDialog> folderName (
        [] (Rack_GetStringDialog& ask)
        {
            type (ask.GetTextLabel(), "Gig");
            press (ask, returnKey);
        },
        [] (Rack_GetStringDialog& ask) { return editorOpen (ask.GetTextLabel()); });
    WhenModal<Rack_SaveAs> keys (
        [&] (Rack_SaveAs& saveAs)
        {
            press (saveAs, juce::KeyPress (juce::KeyPress::upKey, juce::ModifierKeys::commandModifier, 0));
            // An index of -1 stands for the top level, where the list shows the folders instead of
            // a folder's contents.
            EXPECT_EQ (testAccess (saveAs).GetCurrentFolder(), -1);
            EXPECT_EQ (testAccess (saveAs).GetShownNames(), juce::StringArray ({ "001 - Live", "002 - Rehearsal" }));
            press (saveAs,
                   juce::KeyPress ('N', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 'N'));
            ASSERT_TRUE (folderName.hasRunAndClosed());
            // Two numbered folders exist, so "Gig" becomes "003 - Gig", and it is already the open
            // folder when the dialog below comes back.
            EXPECT_EQ (saveAs.GetFolder(), "003 - Gig");
            press (saveAs, escapeKey);
        });
    EXPECT_EQ (showAndAwait (std::make_unique<Rack_SaveAs> (owner, "Save Snapshot As", snapshots, 0, true, true)), 0);
    EXPECT_TRUE (keys.hasRun());
    // Cancelling the save does not take back the folder made on the way: 2 entries and the new one
    // make 3.
    EXPECT_EQ (snapshots.GetNumEntries(), 3);
}

TEST_F (Rack_DialogsGuiTest, SaveAsOffersTheTopLevelByNameAndDoubleClicksOpenFoldersOrTakeNames)
{
    TestFolderList presets ("Reverb", { { "Halls", true, { "Large", "Small" } }, { "Plate", false, {} } });
    Rack_SaveAs dialog (owner, "Save Preset As", presets, -1, false, false);
    auto& chooser = testAccess (dialog).GetFolderChooser();
    // The chooser offers the top level and the folder "Halls". "Plate" is a file and appears only
    // in the list of names.
    ASSERT_EQ (chooser.getNumItems(), 2);
    EXPECT_EQ (chooser.getItemText (0), "Reverb");
    EXPECT_EQ (chooser.getSelectedId(), Rack_SaveAs::kTopLevelItemId);

    auto& list = testAccess (dialog).GetNameList();
    // A double click made by hand, with 2 as its number of clicks, because the dialog is not run
    // here and gets no mouse input. The row number passed with it says what was clicked.
    const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0, 0, 0, 0, &list,
                                  &list, juce::Time(), {}, juce::Time(), 2, false);
    list.listBoxItemDoubleClicked (1, click);
    EXPECT_EQ (dialog.GetFileName(), "Plate") << "a file row's name is taken";
    list.listBoxItemDoubleClicked (0, click);
    EXPECT_EQ (dialog.GetFolder(), "Halls") << "a folder row opens";
    EXPECT_EQ (testAccess (dialog).GetShownNames(), juce::StringArray ({ "Large", "Small" }));
    EXPECT_EQ (chooser.getSelectedId(), 100);

    // The synchronous notification makes the dialog react before the call returns, so the folder
    // can be checked on the next line without pumping messages.
    chooser.setSelectedId (Rack_SaveAs::kTopLevelItemId, juce::sendNotificationSync);
    EXPECT_EQ (testAccess (dialog).GetCurrentFolder(), -1) << "choosing the top level opens it";
    // Selecting a row only changes the selected name; it takes a double click to open a folder or
    // put a name in the field.
    list.selectRow (1);
    EXPECT_EQ (dialog.GetSelectedName(), "Plate");
}

TEST_F (Rack_DialogsGuiTest, MoveOffersFoldersAndAPositionOrOnlyAPositionForAFolder)
{
    TestFolderList snapshots ("Snapshots", { { "001 - Live", true, { "001 - Intro", "002 - Verse" } },
                                             { "002 - Rehearsal", true, { "001 - Warm Up" } } });
    {
        auto made = std::make_unique<Rack_Move> (owner, "Move Snapshot", snapshots, 0, "002 - Verse", true, false);
        // Stays valid after the pointer is moved below, for as long as the dialog itself exists,
        // but is used only before that.
        auto& move = *made;
        ASSERT_NE (testAccess (move).GetFolderChooser(), nullptr);
        EXPECT_NE (testAccess (move).GetNewFolderButton(), nullptr);
        EXPECT_EQ (testAccess (move).GetPositionLabel()->getText(), "AT");
        EXPECT_EQ (move.GetIndex(), 2) << "the item's own number, as the field shows it: 002";
        EXPECT_EQ (move.GetFolder(), "001 - Live");
        // 101 is 100 plus index 1, the second folder.
        testAccess (move).GetFolderChooser()->setSelectedId (101, juce::sendNotificationSync);
        EXPECT_EQ (move.GetFolder(), "002 - Rehearsal");

        WhenModal<Rack_Move> type (
            [this] (Rack_Move& dialog)
            {
                replace (testAccess (dialog).GetPositionEditor(), "x7");
                render (dialog, "rack-dialog-move");
                press (dialog, returnKey);
            },
            [] (Rack_Move& dialog) { return editorOpen (testAccess (dialog).GetPositionEditor()); });
        EXPECT_EQ (showAndAwait<Rack_Move> (std::move (made),
                                            [] (Rack_Move& moved)
                                            {
                                                EXPECT_EQ (moved.GetIndexText(), "x7");
                                                // 0 is a usable position, since the first number in
                                                // an empty folder is 000. Text that is no number
                                                // therefore has to come back as an empty optional.
                                                EXPECT_FALSE (moved.GetIndex())
                                                    << "a position that is no number reads as none, not as 0";
                                            }),
                   1);
    }

    // "Loose" carries no number of its own, and the folder holds 001 and 002, so 3 is offered.
    Rack_Move unnumbered (owner, "Move Snapshot", snapshots, 0, "Loose", true, false);
    EXPECT_EQ (unnumbered.GetIndex(), 3) << "the folder's next number";

    // With the last argument true the item moved is a folder. It can change only its position, so
    // the chooser and the button for a new folder are null and must not be used, and the folder it
    // names is empty.
    Rack_Move folder (owner, "Move Snapshot Folder", snapshots, 1, "002 - Rehearsal", true, true);
    EXPECT_EQ (testAccess (folder).GetFolderChooser(), nullptr);
    EXPECT_EQ (testAccess (folder).GetNewFolderButton(), nullptr);
    EXPECT_EQ (testAccess (folder).GetPositionLabel()->getText(), "TO");
    EXPECT_EQ (folder.GetFolder(), "");
    render (folder, "rack-dialog-move-folder");
}

TEST_F (Rack_DialogsGuiTest, AnOpenEditorSurvivesItsWindowTakingTheFocusAndKeepsWhatIsTyped)
{
    juce::String text ("Untitled");
    // Both start with the value that fails, so the checks at the end also catch a callback that
    // did not run.
    bool closed = true, refocused = false;
    WhenModal<Rack_GetStringDialog> typing (
        [&] (Rack_GetStringDialog& dialog)
        {
            auto* label = dialog.GetTextLabel();

            // What the X server's late focus event for the new window does: the window itself takes the focus.
            dialog.grabKeyboardFocus();
            // This wait is meant to run out: it gives the editor time to close wrongly, and has a
            // limit of its own, 300, to keep the test short.
            closed = pumpMessagesUntil ([&] { return ! editorOpen (label); }, 300);
            refocused =
                label->getCurrentTextEditor() != nullptr && label->getCurrentTextEditor()->hasKeyboardFocus (false);
            type (label, "Verse");
            press (dialog, returnKey);
        },
        [] (Rack_GetStringDialog& dialog) { return editorOpen (dialog.GetTextLabel()); });
    EXPECT_TRUE (askForString (owner, "NEW FOLDER", "Enter a new folder name:", text));
    EXPECT_FALSE (closed) << "the editor stays open";
    EXPECT_TRUE (refocused) << "and has the keyboard focus again";
    EXPECT_EQ (text, "Verse");
}

TEST_F (Rack_DialogsGuiTest, ANewFolderAskedFromTheMoveDialogStaysInFrontOfIt)
{
    TestFolderList snapshots ("Snapshots", { { "001 - Live", true, { "001 - Intro", "002 - Verse" } } });
    auto made = std::make_unique<Rack_Move> (owner, "Move Snapshot", snapshots, 0, "002 - Verse", true, false);
    // The dialog's ownership passes to showAndAwait, so it may be gone when the queued function
    // below looks at it. This pointer turns null in that case.
    const juce::Component::SafePointer<Rack_Move> move (made.get());
    // Starts as if every pixel differed, so the check fails unless a comparison has been made.
    double differing = 1.0;
    bool shownAgain = false;
    WhenModal<Rack_GetStringDialog> newFolder (
        [&] (Rack_GetStringDialog& dialog)
        {
            // The editor gives its modal state back from the message queue, which restacks the modal windows; the
            // screen shows the dialog once the window system has done it.
            pumpPendingMessages();
            const auto area = dialog.GetPanel().getScreenBounds();
            const auto screenShowsTheDialog = [&]
            {
                // Compares what the screen really shows in the panel's area with the dialog's
                // picture of itself. Another window lying in front would make the two differ,
                // which asking the component alone could not reveal.
                const auto shown = grabScreenArea (area);
                const auto own = dialog.createComponentSnapshot (area - dialog.getScreenPosition());
                writeSnapshot (shown, "rack-dialog-move-new-folder-screen");
                int count = 0;

                for (int y = 0; y < area.getHeight(); ++y)
                    for (int x = 0; x < area.getWidth(); ++x)
                    {
                        const auto a = shown.getPixelAt (x, y), b = own.getPixelAt (x, y);
                        // The comparison is made before the addition, so each pixel adds 1 or 0.
                        // Channel differences of 10, 10 and 10 make 30 and do not count, while 31
                        // does.
                        count += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                                     + std::abs (a.getBlue() - b.getBlue())
                                 > 30;
                    }

                // For a panel of 600 by 360 there are 216000 pixels, and fewer than 4320 of them
                // may differ.
                differing = count / (double) (area.getWidth() * area.getHeight());
                return differing < 0.02;
            };
            pumpMessagesUntil (screenShowsTheDialog);
            press (dialog, escapeKey);
            // Queued and not done here, so that the dialog above can close first. It then ends the
            // move dialog with 0, without which the wait in showAndAwait would go on.
            juce::MessageManager::callAsync (
                [&]
                {
                    shownAgain = move != nullptr && move->isVisible();

                    if (move != nullptr)
                        move->exitModalState (0);
                });
        },
        [] (Rack_GetStringDialog& dialog) { return editorOpen (dialog.GetTextLabel()); });
    // The click opens the second dialog from the message queue, so the callback for it has to be
    // armed already. Waiting for the position field makes sure the move dialog is fully open
    // first.
    WhenModal<Rack_Move> askFolder (
        [] (Rack_Move& dialog) { testAccess (dialog).GetNewFolderButton()->triggerClick(); },
        [] (Rack_Move& dialog) { return editorOpen (testAccess (dialog).GetPositionEditor()); });
    EXPECT_EQ (showAndAwait (std::move (made)), 0);
    ASSERT_TRUE (newFolder.hasRun());
    EXPECT_LT (differing, 0.02) << "the screen shows the new-folder dialog where its panel is";
    EXPECT_TRUE (shownAgain) << "the move dialog is back once the new-folder dialog closed";
}

TEST_F (Rack_DialogsGuiTest, KeysTypedRightAfterTheClickThatOpensADialogReachItsField)
{
    owner.toFront (true);
    // The typed keys go to the window that has the focus, and bringing a window to the front takes
    // effect only after the window system has answered.
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
    XInput input;
    TestFolderList snapshots ("Snapshots", { { "001 - Live", true, { "001 - Intro", "002 - Verse" } } });

    // The keys are on their way through the X server before the dialog's window exists, as when a user taps
    // RENAME and types at once: they reach the owner's window, and from there the dialog's field.
    juce::String text ("Verse");
    input.type ("Line Check");
    input.key ("Return");
    EXPECT_TRUE (askForString (owner, "RENAME SNAPSHOT", "Renaming snapshot \"Verse\".", text));
    EXPECT_EQ (text, "Line Check");

    // The dialog object exists when the keys are sent, but it is shown only by showAndAwait below,
    // so these keys too are under way before its window.
    auto saveAs = std::make_unique<Rack_SaveAs> (owner, "Save Snapshot As", snapshots, 0, true, true);
    input.type ("Mix");
    input.key ("Return");
    juce::String saved;
    EXPECT_EQ (
        showAndAwait<Rack_SaveAs> (std::move (saveAs), [&] (Rack_SaveAs& dialog) { saved = dialog.GetFileName(); }), 1);
    // The folder's last number is 002, so the typed name becomes "003 - Mix".
    EXPECT_EQ (saved, "003 - Mix");

    // The first key typed, then the window system's focus event for the new window: the keys after it go on
    // after the first instead of replacing it.
    WhenModal<Rack_GetStringDialog> lateFocus (
        [&] (Rack_GetStringDialog& dialog)
        {
            input.type ("L");
            ASSERT_TRUE (pumpMessagesUntil ([&] { return dialog.GetText() == "L"; }));
            // If this focus event selected the text again, the next letter would replace the "L"
            // and the field would end up as "ine Check".
            dialog.getPeer()->handleFocusGain();
            input.type ("ine Check");
            input.key ("Return");
        },
        [] (Rack_GetStringDialog& dialog) { return editorOpen (dialog.GetTextLabel()); });
    text = "Verse";
    EXPECT_TRUE (askForString (owner, "RENAME SNAPSHOT", "Renaming snapshot \"Verse\".", text));
    EXPECT_EQ (text, "Line Check");
}

TEST_F (Rack_DialogsGuiTest, AfterADialogOverADialogTypingGoesOnInTheFieldBelow)
{
    owner.toFront (true);
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
    XInput input;
    // The three parts below share this list, so a folder made in one of them is there in the next
    // and counts towards its numbers.
    TestFolderList snapshots ("Snapshots", { { "001 - Live", true, { "001 - Intro", "002 - Verse" } } });

    // Save As, Command+Shift+N for a new folder, then the name: it lands in the new folder.
    {
        // Each part has a block of its own, so its armed callbacks are gone before the next part
        // opens the same kinds of dialog.
        WhenModal<Rack_SaveAs> typing (
            [&] (Rack_SaveAs& dialog)
            {
                WhenModal<Rack_GetStringDialog> folder (
                    [&] (Rack_GetStringDialog&)
                    {
                        input.type ("Rehearsal");
                        input.key ("Return");
                    });
                input.key ("n", true, true);
                // The name may be typed only once the new-folder dialog has been answered and the
                // Save As dialog is on top again. No field is clicked or focused here: finding its
                // own way back is what the dialog has to do.
                ASSERT_TRUE (pumpMessagesUntil ([&] { return folder.hasRun() && isTopDialog (dialog); }));
                input.type ("Mix");
                input.key ("Return");
            },
            [] (Rack_SaveAs& dialog) { return editorOpen (testAccess (dialog).GetNameEditor()); });
        juce::String folder, name;
        ASSERT_EQ (showAndAwait<Rack_SaveAs> (
                       std::make_unique<Rack_SaveAs> (owner, "Save Snapshot As", snapshots, 0, true, true),
                       [&] (Rack_SaveAs& saveAs)
                       {
                           folder = saveAs.GetFolder();
                           name = saveAs.GetFileName();
                       }),
                   1);
        // One folder, "001 - Live", was there before, so the new one gets 002.
        EXPECT_EQ (folder, "002 - Rehearsal");
        EXPECT_EQ (name, "000 - Mix") << "the first number of an empty folder";
    }

    // Move, a new folder, then the position.
    {
        WhenModal<Rack_Move> typing (
            [&] (Rack_Move& dialog)
            {
                WhenModal<Rack_GetStringDialog> folder (
                    [&] (Rack_GetStringDialog&)
                    {
                        input.type ("Encore");
                        input.key ("Return");
                    });
                input.key ("n", true, true);
                // The same wait as for Save As, here before the position is typed.
                ASSERT_TRUE (pumpMessagesUntil ([&] { return folder.hasRun() && isTopDialog (dialog); }));
                input.type ("7");
                input.key ("Return");
            },
            [] (Rack_Move& dialog) { return editorOpen (testAccess (dialog).GetPositionEditor()); });
        juce::String folder;
        std::optional<int> index;
        ASSERT_EQ (showAndAwait<Rack_Move> (
                       std::make_unique<Rack_Move> (owner, "Move Snapshot", snapshots, 0, "002 - Verse", true, false),
                       [&] (Rack_Move& move)
                       {
                           folder = move.GetFolder();
                           index = move.GetIndex();
                       }),
                   1);
        // "002 - Rehearsal" from the first part is still in the list, which makes this folder 003.
        EXPECT_EQ (folder, "003 - Encore");
        EXPECT_EQ (index, 7);
    }

    // A refused name, the message answered with Return, then the name typed again.
    {
        auto saveAs = std::make_unique<Rack_SaveAs> (owner, "Save Snapshot As", snapshots, 0, true, true);
        // Armed before the refused name is typed; Return then presses the message's button through
        // the X server like the other keys.
        WhenModal<Rack_Question> refusal ([&] (Rack_Question&) { input.key ("Return"); });
        input.type ("a/b");
        input.key ("Return");
        // The condition holds this callback back while the dialog is open for the first time.
        // Without the check that the refusal has run, "Mix" could be typed before "a/b" had been
        // refused.
        WhenModal<Rack_SaveAs> again (
            [&] (Rack_SaveAs&)
            {
                input.type ("Mix");
                input.key ("Return");
            },
            [&] (Rack_SaveAs& dialog) { return refusal.hasRun() && isTopDialog (dialog); });
        juce::String name;
        ASSERT_EQ (
            showAndAwait<Rack_SaveAs> (std::move (saveAs), [&] (Rack_SaveAs& dialog) { name = dialog.GetFileName(); }),
            1);
        EXPECT_TRUE (refusal.hasRun());
        // "Mix" has replaced "a/b" instead of being added to it, and it gets 003 because the
        // refused name used up no number.
        EXPECT_EQ (name, "003 - Mix");
    }
}

TEST_F (Rack_DialogsGuiTest, APartKeptLiveBehindADialogShowsItsChangesThere)
{
    if (juce::Desktop::canUseSemiTransparentWindows())
        GTEST_SKIP() << "the owner itself shows through the dialog";

    // The info strip under a tempo dialog stands in for the part.
    struct Part : juce::Component
    {
        juce::Colour colour { juce::Colours::red };
        void paint (juce::Graphics& g) override { g.fillAll (colour); }
    } part;
    // The strip covers the heights from 1030 to 1080, well below the dialog's panel, so only the
    // backdrop lies over it.
    part.setBounds (0, 1030, 1920, 50);
    owner.addAndMakeVisible (part);

    juce::Colour before, after;
    WhenModal<Rack_GetStringDialog> change (
        [&] (Rack_GetStringDialog& dialog)
        {
            // Draws a single pixel of the dialog, 10 below the top edge of the strip, so the
            // colour read is the dialog's dimmed copy of the part and not the part itself.
            const auto shown = [&] { return dialog.createComponentSnapshot ({ 10, 1040, 1, 1 }).getPixelAt (0, 0); };
            before = shown();
            part.colour = juce::Colours::blue;
            part.repaint();
            // The copy is renewed through the message queue some time after the repaint. If it
            // never changes, the wait ends and the two colours compare equal below.
            pumpMessagesUntil ([&] { return shown() != before; });
            after = shown();
            dialog.exitModalState (0);
        });

    auto dialog = std::make_unique<Rack_GetStringDialog> (owner, "TEMPO", "Please enter a new tempo:", "120.00");
    dialog->CreateControls();
    // The part is handed over before the dialog is shown, so it is followed from the time the
    // window opens.
    dialog->KeepLive (part);
    showAndAwait (std::move (dialog));
    EXPECT_TRUE (change.hasRun());
    EXPECT_NE (after, before) << "the dimmed picture behind the dialog follows the part";
}

// Tab walks the focus through every control of a dialog in the order they are laid out and comes back to the
// first; Return then presses the button the focus is on, CANCEL included.
TEST_F (Rack_DialogsGuiTest, TabReachesEveryControlOfEachDialogAndReturnPressesTheFocusedButton)
{
    TestFolderList snapshots ("Snapshots", { { "001 - Live", true, { "001 - Intro", "002 - Verse" } } });

    struct Case
    {
        const char* name;
        // Builds the dialog only when its turn comes in the loop, so no two of them exist at the
        // same time.
        std::function<std::unique_ptr<Rack_DialogWindow>()> make;
        juce::StringArray order; // from the control that has the focus when the dialog opens
    };

    // The walk starts at the field. In the move dialog the chooser is therefore reached last, when
    // the focus wraps round.
    const Case cases[] = {
        { "save as",
          [&] { return std::make_unique<Rack_SaveAs> (owner, "Save Snapshot As", snapshots, 0, true, false); },
          { "field", "chooser", "list", "NEW FOLDER", "CANCEL", "SAVE" } },
        { "move",
          [&]
          { return std::make_unique<Rack_Move> (owner, "Move Snapshot", snapshots, 0, "002 - Verse", true, false); },
          { "field", "NEW FOLDER", "CANCEL", "MOVE", "chooser" } },
        { "rename",
          [&]
          {
              auto dialog = std::make_unique<Rack_GetStringDialog> (owner, "RENAME", "Renaming \"Live\".", "Live");
              dialog->CreateControls();
              return dialog;
          },
          { "field", "CANCEL", "OK" } },
        { "tempo",
          [&]
          {
              auto dialog = std::make_unique<Rack_GetTempoDialog> (client, session, owner, "Tempo", "Tempo:", "120");
              dialog->CreateControls();
              return dialog;
          },
          { "field", "TAP", "CANCEL", "OK" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::StringArray forwards, backwards;
        // Armed for the common base class, so one callback serves all four kinds of dialog.
        WhenModal<Rack_DialogWindow> walk (
            [&] (Rack_DialogWindow& dialog)
            {
                // Walking as many steps as there are controls ends where it began, on the field.
                // The backward walk and the steps to CANCEL both count on starting there.
                forwards = tabThrough (dialog, c.order.size());
                backwards = tabThrough (dialog, c.order.size(), true);
                render (dialog, juce::String ("rack-dialog-tab-") + c.name);

                // Back to CANCEL, whose Return cancels though Return confirms elsewhere in the dialog.
                const auto toCancel = tabThrough (dialog, c.order.size() - c.order.indexOf ("CANCEL"), true);
                // The steps back are the number of controls less CANCEL's index: 6 - 4 = 2 for
                // "save as", from the field over SAVE to CANCEL. The last name returned is the
                // control that now has the focus.
                EXPECT_EQ (toCancel[toCancel.size() - 1], "CANCEL");
                press (dialog, returnKey);
            },
            [] (Rack_DialogWindow& dialog)
            { return dialog.GetField() != nullptr && dialog.GetField()->isBeingEdited(); });

        // The walk reports its starting control as well, so the first name is added once more at
        // the end: field, CANCEL, OK, field for "rename". Backwards the same list is read from its
        // end.
        auto expected = c.order;
        expected.add (c.order[0]);
        auto reversed = expected;
        std::reverse (reversed.begin(), reversed.end());

        EXPECT_EQ (showAndAwait<Rack_DialogWindow> (c.make()), 0) << "Return pressed CANCEL, which has the focus";
        EXPECT_TRUE (walk.hasRun());
        EXPECT_EQ (forwards.joinIntoString (", "), expected.joinIntoString (", "));
        EXPECT_EQ (backwards.joinIntoString (", "), reversed.joinIntoString (", "));
    }
}

// The window system tells a window that it lost the focus to a question only after the question took it, and that
// it got it back only after the question closed. The window then gives the focus to the control that had it before
// the question, never to its first control, also when a text field it remembered from before has gone meanwhile.
TEST_F (Rack_DialogsGuiTest, AnAnsweredQuestionGivesTheFocusBackToTheControlThatHadItWhenTheWindowSystemTellsLate)
{
    struct Page : public juce::Component
    {
        Page()
        {
            for (auto* control : { &first, &list })
            {
                control->setWantsKeyboardFocus (true);
                addAndMakeVisible (control);
            }

            addAndMakeVisible (*field);
            first.setBounds (20, 20, 200, 40);
            list.setBounds (20, 80, 200, 40);
            field->setBounds (20, 140, 200, 40);
        }

        juce::TextButton first { "NAVIGATOR" }, list { "SNAPSHOTS" };
        // Held by a pointer so that the test can delete the field while the window still remembers
        // it as the control that had the focus.
        std::unique_ptr<juce::TextEditor> field = std::make_unique<juce::TextEditor>();
    } page;

    page.setBounds (0, 0, 800, 600);
    page.addToDesktop (0);
    page.setVisible (true);
    page.toFront (true);
    ASSERT_TRUE (pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); }));
    // Focus events are given to the peer by hand, which fixes their order against the question's
    // opening and closing instead of leaving it to the window system.
    auto* peer = page.getPeer();

    // A text field typed into while the window went to the background and came back: the window remembers it. Then
    // the field closes and the user goes on in the list.
    page.field->grabKeyboardFocus();
    peer->handleFocusLoss();
    peer->handleFocusGain();
    // Deleted only after the window has seen the focus leave and return, so that what it remembers
    // is a control that no longer exists.
    page.field.reset();
    page.list.grabKeyboardFocus();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return page.list.hasKeyboardFocus (false); }));

    // No button has this index, so the wait for 1 below cannot end before the completion has run.
    int answer = -2;
    // Asked directly and not through ask, which would wait for the answer and leave no room for
    // the focus events in between.
    Rack_Question::Ask (page, "Recall Snapshot", "Recall it?", { "Cancel", "OK" },
                        [&] (int button) { answer = button; });
    Rack_Question* question = nullptr;
    ASSERT_TRUE (pumpMessagesUntil (
        [&]
        {
            question = dynamic_cast<Rack_Question*> (juce::Component::getCurrentlyModalComponent());
            return question != nullptr;
        }));

    // The loss is reported when the question already has the focus. The window must not conclude
    // from this that none of its controls had it.
    peer->handleFocusLoss();
    testAccess (*question).GetButton (1).triggerClick();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return answer == 1; }));
    // The return of the focus is likewise reported only after the answer, and the messages pumped
    // next let a queued change of focus take place before the check.
    peer->handleFocusGain();
    pumpPendingMessages();
    EXPECT_TRUE (page.list.hasKeyboardFocus (false)) << focusedControl (page);
}

// The rack asks through the prompt service like the mixer window: a script answers its questions and dialogs, and a
// quit closes those still open as Cancel, each completion hearing it once and at once.
TEST_F (Rack_DialogsGuiTest, TheRacksQuestionsAndDialogsGoThroughThePromptService)
{
    // With its own windows off, the prompt service answers from the script, so each answer has to
    // be set before the question or dialog it is for.
    testAccess (*prompts).showOwnWindows (false);
    testAccess (*prompts).answerQuestion (2);
    EXPECT_EQ (ask (owner, "Unsaved Changes", "Save the changes?", { "Don't Save", "Cancel", "Save" }), 2);
    testAccess (*prompts).answerDialog (1);
    juce::String text ("Live");
    // Confirmed without anyone typing, the dialog gives back its initial text. The scripted result
    // is used up by this, and the next call finds none.
    EXPECT_TRUE (askForString (owner, "RENAME", "Renaming \"Live\".", text));
    EXPECT_EQ (text, "Live");
    EXPECT_FALSE (askForString (owner, "RENAME", "Renaming \"Live\".", text)) << "no result scripted: cancelled";

    const auto& records = testAccess (*prompts).getRecords();
    // One question and two dialogs were asked for; the cancelled dialog is recorded as well.
    ASSERT_EQ (records.size(), 3u);
    EXPECT_EQ (records[0].kind, ScriptedPromptService::Kind::question);
    EXPECT_EQ (records[0].buttons, juce::StringArray ({ "Don't Save", "Cancel", "Save" }));
    EXPECT_EQ (records[1].kind, ScriptedPromptService::Kind::dialog);
    EXPECT_EQ (records[1].title, "RENAME");
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "nothing was shown";

    testAccess (*prompts).showOwnWindows (true);
    std::vector<juce::String> heard;
    // Called directly because both prompts must be open at the same time, and the helper would
    // wait for the first to be answered.
    Rack_GetStringDialog::AskForString (owner, "RENAME", "Renaming \"Live\".", "Live",
                                        [&] (std::optional<juce::String> typed)
                                        { heard.push_back (typed ? "rename " + *typed : "rename cancelled"); });
    Rack_Question::Ask (owner, "Unsaved Changes", "Save the changes?", { "Don't Save", "Cancel", "Save" },
                        [&] (int button) { heard.push_back ("question " + juce::String (button)); });
    ASSERT_TRUE (pumpMessagesUntil (
        [] { return dynamic_cast<Rack_Question*> (juce::Component::getCurrentlyModalComponent()) != nullptr; }));

    PromptService::closeOpenPrompts();
    // The question, opened last, is closed first and answers 1, the index of "Cancel" among its
    // buttons; the dialog below it then hears an empty optional. No messages are pumped before
    // this check, so both completions must have run within the call.
    EXPECT_EQ (heard, (std::vector<juce::String> { "question 1", "rename cancelled" }));
    EXPECT_FALSE (PromptService::isShowingPrompt());
    EXPECT_TRUE (pumpMessagesUntil ([] { return juce::Component::getCurrentlyModalComponent() == nullptr; }));
    // Counted again after the windows have gone, since their closing must not call a completion a
    // second time.
    EXPECT_EQ (heard.size(), 2u);
}
