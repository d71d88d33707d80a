/*
 * Asks for a tempo as text and lets the user tap it instead. Show builds the dialog, creates its
 * controls and hands it over to be shown. A click on the tap button goes to the client's MIDI
 * object, while tempo changes come back from the session through tempoChanged, which writes them
 * into the text field.
 */
#include "Rack_GetTempoDialog.h"

#include "rack/client/Rack_Client.h"
#include "rack/client/Rack_Session.h"
#include "rack/views/info/Rack_TapButton.h"
#include "rack/views/widgets/Rack_LookAndFeel.h"

void Rack_GetTempoDialog::Show (Rack_Client& client, Rack_Session& session, juce::Component& owner,
                                const juce::String& title, const juce::String& message, const juce::String& text,
                                juce::Component* keptLive,
                                std::function<void (std::optional<juce::String> typed)> answered)
{
    auto dialog = std::make_unique<Rack_GetTempoDialog> (client, session, owner, title, message, text);
    dialog->CreateControls();

    if (keptLive != nullptr)
        dialog->KeepLive (*keptLive);

    Rack_DialogWindow::Show<Rack_GetTempoDialog> (
        std::move (dialog),
        [answered = std::move (answered)] (Rack_GetTempoDialog& shown, int result)
        {
            // Result 0 answers with no value; any other result passes on the text, even when it is
            // empty.
            if (answered)
                answered (result == 0 ? std::nullopt : std::optional<juce::String> (shown.GetText()));
        });
}

Rack_GetTempoDialog::Rack_GetTempoDialog (Rack_Client& rackClient, Rack_Session& rackSession, juce::Component& owner,
                                          const juce::String& title, const juce::String& message,
                                          const juce::String& text)
    : Rack_GetStringDialog (owner, title, message, text)
    , client (rackClient)
    , session (rackSession)
{
}

Rack_GetTempoDialog::~Rack_GetTempoDialog()
{
    Rack_Session_Listener::SetBroadcaster (nullptr);

    // The button is null if CreateControls never ran.
    if (tapButton != nullptr)
        tapButton->removeListener (this);
}

void Rack_GetTempoDialog::CreateControls()
{
    Rack_GetStringDialog::CreateControls();

    tapButton = std::make_unique<Rack_TapButton> (client.GetMIDI());
    tapButton->setWantsKeyboardFocus (true);
    tapButton->setMouseClickGrabsKeyboardFocus (true);
    tapButton->addListener (this);
    GetPanel().addAndMakeVisible (*tapButton);
    // Needs the button in place, since LayoutExtraRows skips the row without it. The session is
    // joined last, so tempo callbacks start once the controls exist.
    Relayout();
    session.AddListener (static_cast<Rack_Session_Listener*> (this));
}

void Rack_GetTempoDialog::LayoutExtraRows (int x, int y)
{
    if (tapButton != nullptr)
        tapButton->setBounds (x, y + 6, 560, 88);
}

void Rack_GetTempoDialog::buttonClicked (juce::Button* button)
{
    // Only the tap button is handled here; the base dialog's own buttons must still reach the
    // base.
    if (button == tapButton.get())
        client.GetMIDI().TapNow (Rack_MIDI::kTapClick);
    else
        Rack_GetStringDialog::buttonClicked (button);
}

void Rack_GetTempoDialog::tempoChanged()
{
    auto* label = GetTextLabel();

    if (label == nullptr)
        return;

    // Two decimals: a tempo of 120 shows as 120.00.
    const auto text = juce::String (session.tempo.Get(), 2);

    // While the user is editing, the text goes into the open editor, because setting the label's
    // text would close it. Selecting everything lets the next key typed replace the value.
    if (auto* editor = label->getCurrentTextEditor())
    {
        editor->setText (text, false);
        editor->selectAll();
    }
    else
    {
        label->setText (text, juce::dontSendNotification);
    }
}
