#pragma once

#include "ui/look/VexaLookAndFeel.h"
#include "ui/settings/VexaTextButton.h"

/** A button of the session-modified dialog: the label face at height 18. */
class DialogButton : public VexaTextButton
{
public:
    explicit DialogButton (const juce::String& text);

    juce::Font getFont() override;
};

/** The content of the session-modified dialog (470 x 130): the message and the buttons "Don't Save", "Cancel" and
    "Save" ("Save..." for a session never saved), on the look-and-feel's texture. */
class SessionHasBeenModifiedContent : public juce::Component, public juce::Button::Listener
{
public:
    /** The content for a session of a name (empty for a session never saved). */
    explicit SessionHasBeenModifiedContent (const juce::String& sessionName);
    ~SessionHasBeenModifiedContent() override;

    /** Ends the enclosing dialog's modal state with the button's result. */
    void buttonClicked (juce::Button* button) override;
    void resized() override;
    void paint (juce::Graphics& g) override;

    /** The message of the question for a session name. */
    static juce::String messageFor (const juce::String& sessionName);

    VexaLookAndFeel look;
    juce::Label bodyText { "Body Text" };
    DialogButton dontSaveButton { "Don't Save" };
    DialogButton cancelButton { "Cancel" };
    DialogButton saveButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SessionHasBeenModifiedContent)
};
