#include "ui/settings/SessionHasBeenModifiedContent.h"

#include "ui/settings/SessionHasBeenModifiedDialog.h"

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

        // The dialog takes the keys; a focused button would take Return for itself.
        button->setWantsKeyboardFocus (false);
    }

    saveButton.setToggleState (true, juce::dontSendNotification);
    dontSaveButton.setExplicitFocusOrder (1);
    cancelButton.setExplicitFocusOrder (2);
    saveButton.setExplicitFocusOrder (3);
    setSize (470, 130);
}

SessionHasBeenModifiedContent::~SessionHasBeenModifiedContent()
{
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
    int result = -1;

    if (button == &dontSaveButton)
        result = SessionHasBeenModifiedDialog::kDontSave;
    else if (button == &cancelButton)
        result = SessionHasBeenModifiedDialog::kCancel;
    else if (button == &saveButton)
        result = SessionHasBeenModifiedDialog::kSave;

    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState (result);
}

void SessionHasBeenModifiedContent::resized()
{
    bodyText.setBounds (5, 5, 460, 70);
    dontSaveButton.setBounds (32, 86, 114, 34);
    cancelButton.setBounds (178, 86, 114, 34);
    saveButton.setBounds (324, 86, 114, 34);
}

void SessionHasBeenModifiedContent::paint (juce::Graphics& g)
{
    auto* vexaLook = dynamic_cast<VexaLookAndFeel*> (&getLookAndFeel());

    if (vexaLook == nullptr)
        return;

    g.setTiledImageFill (vexaLook->getBackgroundImage(), 0, 0, 1.0f);
    g.fillAll();
    juce::LookAndFeel_V2::drawBevel (g, 0, 0, getWidth(), getHeight(), 1,
                                     vexaLook->findColour (VexaLookAndFeel::titleLightEdgeColourId),
                                     vexaLook->findColour (VexaLookAndFeel::titleDarkEdgeColourId), true, true);
}
