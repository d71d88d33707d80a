/*
 * Asks for one line of text in a modal dialog and hands the answer to a callback. AskForString
 * calls CreateControls as a separate step after construction, because it is virtual and a
 * constructor would not reach a derived dialog's override. The buttons end the modal state with 1
 * or 0, and the completion turns that code into the text or nothing.
 */
#include "Rack_GetStringDialog.h"

#include "rack/views/widgets/Rack_LookAndFeel.h"

void Rack_GetStringDialog::AskForString (juce::Component& owner, const juce::String& title, const juce::String& message,
                                         const juce::String& text,
                                         std::function<void (std::optional<juce::String>)> answered)
{
    auto dialog = std::make_unique<Rack_GetStringDialog> (owner, title, message, text);
    dialog->CreateControls();
    Show (std::move (dialog),
          std::function<void (Rack_GetStringDialog&, int)> (
              [answered = std::move (answered)] (Rack_GetStringDialog& shown, int result)
              {
                  // Only 1 counts as an answer, so every other result gives std::nullopt. An empty
                  // text confirmed with OK still arrives as an empty string, distinct from a
                  // cancel.
                  if (answered)
                      answered (result == 1 ? std::optional<juce::String> (shown.GetText()) : std::nullopt);
              }));
}

Rack_GetStringDialog::Rack_GetStringDialog (juce::Component& owner, const juce::String& title,
                                            const juce::String& messageText, const juce::String& text)
    : Rack_DialogWindow (owner, title, {})
    , message (messageText)
    , initialText (text)
{
}

Rack_GetStringDialog::~Rack_GetStringDialog() = default;

void Rack_GetStringDialog::CreateControls()
{
    messageLabel = MakeLabel (message, Rack_LookAndFeel::TextSize::title, juce::Justification::centred);
    // A minimum scale of 1 keeps a long message from being squeezed narrower to fit.
    messageLabel->setMinimumHorizontalScale (1.0f);

    textLabel = std::make_unique<Rack_DialogLabel>();
    textLabel->setJustificationType (juce::Justification::centred);
    // A single click opens the editor, and losing focus keeps what was typed, so a click on a
    // button does not discard it.
    textLabel->setEditable (true, false, false);
    textLabel->setText (initialText, juce::dontSendNotification);
    Rack_LookAndFeel::ColourTextEditor (&GetPanel(), textLabel.get());
    GetPanel().addAndMakeVisible (*textLabel);

    cancelButton = MakeButton ("CANCEL", false);
    okButton = MakeButton ("OK", true);

    const auto& owner = GetOwner();
    const int height = GetContentHeight();
    GetPanel().setBounds (owner.getWidth() / 2 - panelWidth / 2, owner.getHeight() / 2 - height / 2, panelWidth,
                          height);
    Relayout();
}

void Rack_GetStringDialog::LayoutPanel()
{
    // Before CreateControls has run there is nothing to place.
    if (textLabel == nullptr)
        return;

    const int w = GetPanel().getWidth();
    LayoutCommon();
    int y = firstRowY;
    // Keeps the column centred if the panel is wider: at 600 x is 20, at 800 it is 120.
    const int x = (w - panelWidth) / 2 + textX;
    messageLabel->setBounds (x, y, textWidth, messageHeight);
    y += messageHeight;
    textLabel->setBounds (x, y + textFieldInset, textWidth, textFieldHeight);
    y += rowHeight;
    LayoutExtraRows (x, y);
    cancelButton->setBounds (ButtonPlace (1));
    okButton->setBounds (ButtonPlace (0));
}

juce::String Rack_GetStringDialog::GetText() const
{
    return textLabel != nullptr ? textLabel->getText (true) : initialText;
}

void Rack_GetStringDialog::buttonClicked (juce::Button* button)
{
    if (button == okButton.get())
        exitModalState (1);
    else if (button == cancelButton.get())
        exitModalState (0);
}

void Rack_GetStringDialog::visibilityChanged()
{
    Rack_DialogWindow::visibilityChanged();

    if (isVisible())
        Rack_DialogLabel::ShowEditorAsync (textLabel.get());
}
