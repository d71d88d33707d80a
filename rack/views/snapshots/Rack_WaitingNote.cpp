#include "Rack_WaitingNote.h"

#include "rack/views/widgets/Rack_LookAndFeel.h"
#include "rack/views/widgets/Rack_TextButton.h"
#include "rack/views/widgets/Rack_WrappedLabel.h"

namespace
{
constexpr int buttonWidth = 192, buttonHeight = 60;
} // namespace

Rack_WaitingNote::Rack_WaitingNote (std::function<void()> onGiveUp)
    : giveUp (std::move (onGiveUp))
{
    const auto textColour = Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::text);

    titleLabel = std::make_unique<juce::Label> ("Waiting", "WAITING FOR THE MIXER");
    titleLabel->setFont (
        Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::title, Rack_LookAndFeel::TextStyle::bold));
    titleLabel->setJustificationType (juce::Justification::centredLeft);
    titleLabel->setColour (juce::Label::textColourId, textColour);
    titleLabel->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*titleLabel);

    messageLabel = std::make_unique<Rack_WrappedLabel>();
    messageLabel->setFont (
        Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::header, Rack_LookAndFeel::TextStyle::light));
    messageLabel->setJustificationType (juce::Justification::topLeft);
    messageLabel->setColour (juce::Label::textColourId, textColour);
    messageLabel->setInterceptsMouseClicks (false, false);
    addAndMakeVisible (*messageLabel);

    giveUpButton = std::make_unique<Rack_TextButton> ("GIVE UP");
    giveUpButton->font =
        Rack_LookAndFeel::GetFont (Rack_LookAndFeel::TextSize::name, Rack_LookAndFeel::TextStyle::bold);
    giveUpButton->inset = 6;
    giveUpButton->frameNormal = 12;
    giveUpButton->frameOn = 19;
    giveUpButton->edgeMode = 2;
    giveUpButton->setWantsKeyboardFocus (false);
    giveUpButton->setMouseClickGrabsKeyboardFocus (false);
    giveUpButton->addListener (this);
    addAndMakeVisible (*giveUpButton);

    setVisible (false);
}

Rack_WaitingNote::~Rack_WaitingNote() = default;

void Rack_WaitingNote::Show (const std::vector<Rack_Snapshots::Waiting>& waiting)
{
    juce::String message;

    if (! waiting.empty())
    {
        // What the first operation waits for holds up those after it too.
        message = waiting.front().operation + " waits: " + waiting.front().waitsFor + ".";

        if (waiting.size() == 2)
            message << "\nOne more operation waits behind it.";
        else if (waiting.size() > 2)
            message << "\n" << (int) waiting.size() - 1 << " more operations wait behind it.";
    }

    if (message != messageLabel->getText())
    {
        messageLabel->setText (message, juce::dontSendNotification);
        giveUpButton->setEnabled (true);
    }

    setVisible (! waiting.empty());
}

juce::String Rack_WaitingNote::GetMessage() const
{
    return messageLabel->getText();
}

void Rack_WaitingNote::buttonClicked (juce::Button* button)
{
    if (button != giveUpButton.get())
        return;

    // Pressed once: the mixer answers each operation it drops, and the note goes with the last one.
    giveUpButton->setEnabled (false);

    if (giveUp)
        giveUp();
}

void Rack_WaitingNote::paint (juce::Graphics& g)
{
    g.fillAll (Rack_LookAndFeel::GetColour (Rack_LookAndFeel::Palette::sectionBackground));
    Rack_LookAndFeel::DrawFrameImage (g, 27, margin, margin, getWidth() - 2 * margin, getHeight() - 2 * margin);
}

void Rack_WaitingNote::resized()
{
    auto area = getLocalBounds().reduced (2 * margin);
    giveUpButton->setBounds (area.removeFromRight (buttonWidth).withSizeKeepingCentre (buttonWidth, buttonHeight));
    area.removeFromRight (margin);
    titleLabel->setBounds (area.removeFromTop (50));
    messageLabel->setBounds (area);
}
