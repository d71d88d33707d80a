#pragma once

#include "platform/prompt/PromptService.h"
#include "rack/views/bridges/Rack_MeterBridge_OpenGL.h"
#include "rack/views/dialogs/Rack_DialogContent.h"
#include "rack/views/dialogs/Rack_DialogLabel.h"
#include "rack/views/framework/Rack_KeyboardFocus.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** What the rack's modal dialogs share: a borderless, always-on-top window laid over an owner component (the
    window's content) whose whole area is dimmed, a framed panel (Rack_DialogContent) in it with
    a title strip, a keyboard-focus overlay, and buttons that end the modal run.

    Where the desktop cannot show half-transparent windows, the dialog dims a picture of the owner taken when it
    opens, so the owner stays visible behind it; the meter and fader bridges in it go on moving there, as each
    bridge's change is drawn into the picture. A dialog asked from inside another one dims what that one shows.

    A dialog is made by its caller and shown with Show, through the prompt service like every question of the
    program, which returns at once: once the dialog ends, its completion reads its results and the dialog goes. No
    dialog runs a loop of its own: a caller goes on in the completion, which runs exactly once. Closing it by the
    framework's close or Escape ends it with 0; so does the owner going away (a rack window closing) and a close
    from outside (a quit), so a completion reads 0 as Cancel and runs no operation. Message thread only.
*/
class Rack_DialogWindow : public juce::DialogWindow,
                          public juce::Button::Listener,
                          private juce::ComponentListener,
                          private Rack_MeterBridge_OpenGL::ChangeWatcher
{
public:
    ~Rack_DialogWindow() override;

    /** Shows a dialog over its owner through the prompt service without a loop of its own and returns at once.
        Once it ends it hides, the keyboard focus goes where the user returns to (the field of the dialog it was
        opened from, or else the control that had it before), the completion hears the result (1 confirms, 0
        cancels for most dialogs) with the dialog still there to read, and the dialog is deleted. */
    template <typename Dialog>
    static void Show (std::unique_ptr<Dialog> dialog, std::function<void (Dialog& dialog, int result)> completion)
    {
        auto& shown = *dialog;
        Open (std::move (dialog),
              [&shown, completion = std::move (completion)] (int result)
              {
                  if (completion)
                      completion (shown, result);
              });
    }

    /** Shows the dialog modally for a prompt's reply, as the windowed prompt service does: the modal result, put
        through answerFor, answers the reply, and the reply answered in any other way ends the dialog. Keep holds
        the dialog until then (null: its caller holds it). */
    void RunFor (PromptService::ReplyPtr reply, std::function<int (int result)> answerFor,
                 std::shared_ptr<Rack_DialogWindow> keep);

    juce::Component& GetOwner() const noexcept { return owner; }
    /** Keeps a part of the owner up to date behind the dialog: where the dialog dims a picture of the owner, that
        part's picture is taken again, ten times a second, while the dialog is open. */
    void KeepLive (juce::Component& part);
    Rack_DialogContent& GetPanel() noexcept { return panel; }
    Rack_TextButton& GetTitleStrip() noexcept { return titleStrip; }

    /** True for a key without modifiers of the given code. */
    static bool IsPlainKey (const juce::KeyPress& key, int keyCode);
    /** True for a key of the given code with exactly Command (and Shift when asked). */
    static bool IsCommandKey (const juce::KeyPress& key, int keyCode, bool withShift);

    juce::BorderSize<int> getBorderThickness() override { return {}; }
    juce::BorderSize<int> getContentComponentBorder() override { return {}; }
    void closeButtonPressed() override;
    void paint (juce::Graphics& g) override;
    bool escapeKeyPressed() override;
    /** Return without modifiers confirms (Confirm) and Escape without modifiers ends the run with 0. Another key
        that reaches the dialog while none of its controls has the keyboard focus is typed into its field: the
        window system gives a new window the focus some time after it shows, and keys typed meanwhile reach the
        dialog through the owner's window. Other keys are left to the dialog. */
    bool keyPressed (const juce::KeyPress& key) override;
    /** The dialog's window taking the keyboard focus hands it on to the field. */
    void focusGained (FocusChangeType cause) override;

    /** The text field the dialog is typed into; null when it has none. */
    virtual Rack_DialogLabel* GetField() const { return nullptr; }
    /** Opens the field's editor when it is closed and gives it the keyboard focus. */
    void FocusField();

protected:
    /** A dialog over the owner with the title (shown in capitals) and a panel of the given size at the given place
        in the owner. */
    Rack_DialogWindow (juce::Component& owner, const juce::String& title, juce::Rectangle<int> panelBounds);

    /** Lays the panel's children out; called whenever the panel changes size and by Relayout. */
    virtual void LayoutPanel() = 0;
    /** Lays the panel out again. */
    void Relayout() { LayoutPanel(); }
    /** What Return does; the default ends the run with 1. */
    virtual void Confirm() { exitModalState (1); }

    /** Makes a dialog button: inset 6, reached by Tab but given no keyboard focus by a click, frame 12 when it
        confirms, this dialog as its listener, a child of the panel. */
    std::unique_ptr<Rack_TextButton> MakeButton (const juce::String& text, bool confirming);
    /** Lets Tab reach a control of the dialog that a click does not focus (a chooser). */
    static void TakeFocusByTab (juce::Component& control);
    /** Makes a panel label: rack font of the size, bold, with the justification. */
    std::unique_ptr<juce::Label> MakeLabel (const juce::String& text, Rack_LookAndFeel::TextSize textSize,
                                            juce::Justification justification);
    /** Gives a label the text and the look of MakeLabel's and puts it on the panel. */
    void SetUpLabel (juce::Label& label, const juce::String& text, Rack_LookAndFeel::TextSize textSize,
                     juce::Justification justification);

    /** The title strip at (4, 4, panel width - 8, 50) and the focus overlay shown. */
    void LayoutCommon();

    static constexpr int buttonWidth = 192; ///< width of a dialog button
    static constexpr int buttonHeight = 60; ///< height of a dialog button
    static constexpr int buttonMargin = 20; ///< space around and between the buttons along the panel's bottom

    static constexpr int firstRowY = 70;       ///< y of a dialog's first row, under the title strip
    static constexpr int rowStep = 70;         ///< distance from one row to the next
    static constexpr int rowHeight = 50;       ///< height of a row's caption and of a chooser
    static constexpr int captionWidth = 100;   ///< width of a row's caption
    static constexpr int textFieldInset = 6;   ///< a text field's distance below its row's top
    static constexpr int textFieldHeight = 38; ///< height of a text field

    /** The place of a button in the row along the panel's bottom: 0 is the rightmost, 1 the one left of it... */
    juce::Rectangle<int> ButtonPlace (int indexFromRight);
    /** The place of the one button at the panel's bottom left corner. */
    juce::Rectangle<int> LeftButtonPlace();

private:
    /** Asks the prompt service to show the dialog; the completion owns it and deletes it once it has heard the
        result, however the dialog ended. */
    static void Open (std::unique_ptr<Rack_DialogWindow> dialog, std::function<void (int result)> ended);
    /** Hides the dialog and puts the keyboard focus back. */
    void Finish();
    /** Ends the dialog when its owner goes. */
    void componentBeingDeleted (juce::Component& component) override;

    /** Takes the picture of the part kept live again, when it changed. */
    void RefreshLivePart();
    /** Draws the bridge's change into the picture of the owner. */
    void bridgeChanged (Rack_MeterBridge_OpenGL& bridge, juce::Rectangle<int> area) override;
    /** What the dialog shows without the dialogs opened from it: the dimmed owner and the panel. */
    void PaintFace (juce::Graphics& g);

    juce::Component& owner;
    juce::Component::SafePointer<juce::Component> ownerAlive;
    juce::Component content;
    Rack_DialogContent panel;
    Rack_TextButton titleStrip;
    Rack_KeyboardFocus focusOverlay;
    juce::Image backdrop; ///< the picture of the owner the dialog dims, where it dims one
    /** The dialog this one was opened from, over the same area, whose window holds this one. */
    juce::Component::SafePointer<Rack_DialogWindow> dialogBelow;
    juce::Component::SafePointer<juce::Component> livePart;
    juce::Image livePicture;
    /** The control that had the keyboard focus when the dialog showed. */
    juce::Component::SafePointer<juce::Component> focusedBefore;
    /** The prompt the dialog shows for, while it is open. */
    std::weak_ptr<PromptService::Reply> reply;

    struct LiveRefresh : juce::Timer
    {
        explicit LiveRefresh (Rack_DialogWindow& d)
            : dialog (d)
        {
        }
        void timerCallback() override { dialog.RefreshLivePart(); }
        Rack_DialogWindow& dialog;
    } liveRefresh { *this };

    JUCE_DECLARE_NON_COPYABLE (Rack_DialogWindow)
};
