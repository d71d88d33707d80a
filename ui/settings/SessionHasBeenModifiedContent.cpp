/*
 * Lays out the question about a modified session and turns a click on one of its three buttons
 * into a dialog result. The constructor chooses the wording by whether the session has a name, and
 * buttonClicked passes the result to the enclosing DialogWindow, whose modal state it ends. The
 * buttons are public because the dialog also hands them to its key handling.
 */
#include "ui/settings/SessionHasBeenModifiedContent.h"

#include "ui/settings/SessionHasBeenModifiedDialog.h"

namespace
{
constexpr int contentWidth = 470, contentHeight = 130;

// The message fills the top; the three buttons stand in a row under it, 32 pixels apart.
const juce::Rectangle<int> bodyTextBounds { 5, 5, 460, 70 };
// The row fills the width exactly: 32 + 114 + 32 = 178, 178 + 114 + 32 = 324, and 324 + 114 + 32 =
// 470.
const juce::Rectangle<int> dontSaveButtonBounds { 32, 86, 114, 34 }, cancelButtonBounds { 178, 86, 114, 34 },
    promptSaveButtonBounds { 324, 86, 114, 34 };
} // namespace

DialogButton::DialogButton (const juce::String& text)
    : VexaTextButton (text)
{
}

juce::Font DialogButton::getFont()
{
    return VexaLookAndFeel::getLabelFont().withHeight (18.0f);
}

//==============================================================================
SessionHasBeenModifiedContent::SessionHasBeenModifiedContent (const juce::String& sessionName)
    : saveButton (sessionName.isEmpty() ? "Save..." : "Save")
{
    setLookAndFeel (&look);

    bodyText.setText (messageFor (sessionName), juce::dontSendNotification);
    bodyText.setFont (VexaLookAndFeel::getLabelFont().withHeight (20.0f));
    bodyText.setJustificationType (juce::Justification::centred);
    bodyText.setEditable (false);
    bodyText.setColour (juce::Label::textColourId, juce::Colour (0xffffffff));
    bodyText.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    addAndMakeVisible (bodyText);

    for (auto* button : { &dontSaveButton, &cancelButton, &saveButton })
    {
        addAndMakeVisible (*button);
        button->addListener (this);
        // The keyboard can move the focus to a button, while a mouse click leaves it where it is.
        button->setWantsKeyboardFocus (true);
        button->setMouseClickGrabsKeyboardFocus (false);
    }

    // With a notification this would count as a click and call buttonClicked.
    saveButton.setToggleState (true, juce::dontSendNotification);
    dontSaveButton.setExplicitFocusOrder (1);
    cancelButton.setExplicitFocusOrder (2);
    saveButton.setExplicitFocusOrder (3);
    // Comes last because it runs resized, which places the children; the dialog takes its own size
    // from this one.
    setSize (contentWidth, contentHeight);
}

SessionHasBeenModifiedContent::~SessionHasBeenModifiedContent()
{
    // The look is a member and is destroyed before the Component base, which must not keep
    // pointing to it.
    setLookAndFeel (nullptr);
}

juce::String SessionHasBeenModifiedContent::messageFor (const juce::String& sessionName)
{
    if (sessionName.isEmpty())
        return "The Korvala session has been modified.";

    return "Korvala session \"" + sessionName + "\" has been modified.";
}

void SessionHasBeenModifiedContent::buttonClicked (juce::Button* button)
{
    // Stays -1 for a button that is none of the three.
    int result = -1;

    if (button == &dontSaveButton)
        result = SessionHasBeenModifiedDialog::kDontSave;
    else if (button == &cancelButton)
        result = SessionHasBeenModifiedDialog::kCancel;
    else if (button == &saveButton)
        result = SessionHasBeenModifiedDialog::kSave;

    // Outside a DialogWindow a click has no effect.
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (result);
}

void SessionHasBeenModifiedContent::resized()
{
    bodyText.setBounds (bodyTextBounds);
    dontSaveButton.setBounds (dontSaveButtonBounds);
    cancelButton.setBounds (cancelButtonBounds);
    saveButton.setBounds (promptSaveButtonBounds);
}

void SessionHasBeenModifiedContent::paint (juce::Graphics& g)
{
    if (auto* look = dynamic_cast<VexaLookAndFeel*> (&getLookAndFeel()))
        look->drawDialogBackground (g, getWidth(), getHeight());
}
