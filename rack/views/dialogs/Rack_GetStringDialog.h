#pragma once

#include "rack/views/dialogs/Rack_DialogLabel.h"
#include "rack/views/dialogs/Rack_DialogWindow.h"

#include <functional>
#include <memory>
#include <optional>

/** The rack's modal dialog for one line of text: a title, a message, the text in a Rack_DialogLabel whose editor
    opens with the dialog, "CANCEL" and "OK". Return confirms and Escape cancels, also while typing. Derived
    dialogs add rows below the text through LayoutExtraRows. */
class Rack_GetStringDialog : public Rack_DialogWindow
{
public:
    /** Asks for a text over the owner, starting with the given text, and returns at once. On "OK" the completion
        hears the dialog's text (an open editor's contents included); on "CANCEL", Escape or the dialog closing
        without an answer it hears nothing (std::nullopt). */
    static void AskForString (juce::Component& owner, const juce::String& title, const juce::String& message,
                              const juce::String& text,
                              std::function<void (std::optional<juce::String> typed)> answered);

    Rack_GetStringDialog (juce::Component& owner, const juce::String& title, const juce::String& message,
                          const juce::String& initialText);
    ~Rack_GetStringDialog() override;

    /** Makes the controls and places the panel in the middle of the owner. */
    virtual void CreateControls();
    /** The panel's height. */
    virtual int GetContentHeight() { return 360; }
    /** Lays out rows of a derived dialog from (x, y) below the text; nothing here. */
    virtual void LayoutExtraRows (int /*x*/, int /*y*/) {}

    /** The text, an open editor's contents included. */
    juce::String GetText() const;

    Rack_DialogLabel* GetTextLabel() const noexcept { return textLabel.get(); }

    void buttonClicked (juce::Button* button) override;
    void visibilityChanged() override;
    Rack_DialogLabel* GetField() const override { return textLabel.get(); }

protected:
    void LayoutPanel() override;

private:
    // The message and, under it, the text field, centred in the panel.
    static constexpr int panelWidth = 600;    ///< width of the dialog's panel
    static constexpr int textX = 20;          ///< the message and the field, from the panel's left edge
    static constexpr int textWidth = 560;     ///< width of the message and of the field
    static constexpr int messageHeight = 100; ///< height of the message

    const juce::String message, initialText;
    std::unique_ptr<juce::Label> messageLabel;
    std::unique_ptr<Rack_DialogLabel> textLabel;
    std::unique_ptr<Rack_TextButton> cancelButton, okButton;

    JUCE_DECLARE_NON_COPYABLE (Rack_GetStringDialog)

public:
    /** Reaches the members below, which are kept for tests; only tests define it. */
    struct TestAccess;

private:
    juce::Label* GetMessageLabel() const noexcept { return messageLabel.get(); }
    Rack_TextButton* GetOkButton() const noexcept { return okButton.get(); }
    Rack_TextButton* GetCancelButton() const noexcept { return cancelButton.get(); }
};
