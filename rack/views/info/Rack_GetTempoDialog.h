#pragma once

#include "rack/client/Rack_Session_Listener.h"
#include "rack/views/dialogs/Rack_GetStringDialog.h"

#include <functional>
#include <optional>

class Rack_Client;
class Rack_Session;
class Rack_TapButton;

/** The rack's text dialog for a new tempo, with a large "TAP" button below the text: clicks on it (and the key
    "t" while it has the focus) tap the tempo through the rack's MIDI tap counter. While it is open the text
    follows the mixer's tempo, so each tempo the taps give replaces what is typed. Message thread only. */
class Rack_GetTempoDialog : public Rack_GetStringDialog, public Rack_Session_Listener
{
public:
    /** Asks for a tempo over the owner and returns at once; the completion hears the dialog's text on "OK", or
        nothing when it was cancelled. A part of the owner given as kept live stays up to date behind the dialog
        (Rack_DialogWindow::KeepLive). */
    static void Show (Rack_Client& client, Rack_Session& session, juce::Component& owner, const juce::String& title,
                      const juce::String& message, const juce::String& text, juce::Component* keptLive,
                      std::function<void (std::optional<juce::String> typed)> answered);

    Rack_GetTempoDialog (Rack_Client& client, Rack_Session& session, juce::Component& owner, const juce::String& title,
                         const juce::String& message, const juce::String& text);
    ~Rack_GetTempoDialog() override;

    void CreateControls() override;
    int GetContentHeight() override { return Rack_GetStringDialog::GetContentHeight() + 120; }
    void LayoutExtraRows (int x, int y) override;
    void buttonClicked (juce::Button* button) override;
    void tempoChanged() override;

private:
    Rack_Client& client;
    Rack_Session& session;
    std::unique_ptr<Rack_TapButton> tapButton;

    JUCE_DECLARE_NON_COPYABLE (Rack_GetTempoDialog)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    Rack_TapButton* GetTapButton() const noexcept { return tapButton.get(); }
};
